#include "EngineLib/Properties/SceneSerializer.h"

#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UidClass.h"
#include "EngineLib/Properties/ComponentRecordReader.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/RecordLookup.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

namespace Serializer {

namespace {

using Output::Print;

// Where the reader is, for a message: " (file line N, record: what)"; without a file, the record alone.
std::string Detail(const std::string &what) {
    std::string where = ReadContext::Where();
    if (where.empty()) {
        where = ReadContext::Record();
    }
    return " (" + where + (where.empty() ? "" : ": ") + what + ")";
}

// A header or a "}": the line belongs to the record after the one being read, or closes it.
bool EndsRecord(const std::string &line) {
    return !line.empty() && (line[0] == '$' || line[0] == '}');
}

// Puts the stream back to a position taken before a line was read, so that the reading loop gets that line
// again. False when the stream cannot go back.
bool PutBack(std::istream &in, std::streampos mark) {
    if (mark == std::streampos(-1)) {
        return false;
    }
    in.clear();
    in.seekg(mark);
    return static_cast<bool>(in);
}

// Puts back the line read last, which took that many bytes (platform::GetLine counts them): the position is asked
// for only here, since asking a file stream for it costs a system call and most lines are never put back. False,
// with the stream's state as it was, when the stream cannot tell its position.
bool PutBackLine(std::istream &in, std::size_t consumed) {
    const std::ios::iostate state = in.rdstate();
    in.clear();
    const std::streampos end = in.tellg();
    if (end == std::streampos(-1)) {
        in.clear(state);
        return false;
    }
    return PutBack(in, end - static_cast<std::streamoff>(consumed));
}

// Collects one record's text apart from the file being written: the output is swapped out while the record is
// written and put back afterwards.
class RecordText {
public:
    RecordText() { std::swap(saved_, Output()); }
    ~RecordText() { std::swap(saved_, Output()); }
    RecordText(const RecordText &) = delete;
    RecordText &operator=(const RecordText &) = delete;

    std::string Take() {
        std::string text;
        std::swap(text, Output());
        return text;
    }

private:
    std::string saved_;
};

// The first object below the template root (each child first itself, then its subtree) with the uid.
GameObject *FindTemplateObject(GameObject *templateRoot, std::uint64_t uid) {
    if (!templateRoot) {
        return nullptr;
    }
    Transform *found = templateRoot->transform_.FindChildByUid(uid);
    return found ? found->GetGameObject() : nullptr;
}

// Whether an object just made from a record is in its parent's tree. In a prefab file a parent uid of 0 names no
// object; in a scene file it names the scene root, and an object that did not reach it (a record claiming the
// root's own uid 0 finds itself as its parent) belongs to no tree either.
bool HasResolvedParent(GameObject *object, std::uint64_t parentUid, bool standalone) {
    if (parentUid == 0 && standalone) {
        return true;
    }
    return object->transform_.parent_.IsSet() && object->transform_.parent_.Get() != nullptr;
}

// What an object record read from a file holds: the object's fields and the prefab it is an instance of.
struct RecordRead : ObjectRecord {
    bool hasPrefab = false;
    std::uint64_t prefabUid = 0;
};

// A record as it starts before its keys are read. A record without a "Local Scale" line keeps a zero scale.
RecordRead EmptyRecord() {
    RecordRead record;
    record.tag = GameObject::DefaultTagName();
    record.localScale = Vector3D{0.0f, 0.0f, 0.0f};
    return record;
}

GameObject *MakeRecordObject(const RecordRead &record, bool standalone) {
    return MemoryPool::New<GameObject>(static_cast<const ObjectRecord &>(record), standalone);
}

// A plain object that did not reach its parent belongs to no tree: it is dropped. So is a scene object holding the
// root's uid 0 (a record without a "UID" line): it would answer for the root in later "Parent" look-ups, whichever
// tag it has.
GameObject *KeepIfInTree(GameObject *object, std::uint64_t parentUid, bool standalone) {
    if (object && (!HasResolvedParent(object, parentUid, standalone) || (!standalone && object->uid_ == 0))) {
        // In a scene file a parent uid of 0 is the root, which only an object holding the root's own uid misses.
        Print("Warning: a GameObject was left out" +
              Detail(object->uid_ == 0 && !standalone
                         ? std::string("its uid 0 is the scene root's")
                         : "its parent " + std::to_string(parentUid) + " is not read before it; its children go too"));
        GameObject::Destroy(object);
        return nullptr;
    }
    return object;
}

// An instance that would make a prefab part of itself: of the prefab whose file is being read, of a prefab whose
// template holds an instance of that one, or of a prefab whose template holds an instance of itself. It is refused
// with a message naming the prefab, and the record is then read as one whose prefab is missing.
bool RefusedAsOwnInstance(const Prefab *prefab) {
    const Prefab *reading = PrefabBeingRead();
    const Prefab *itself = nullptr;
    if (reading && (prefab == reading || prefab->HoldsInstanceOf(reading))) {
        itself = reading;
    } else if (prefab->HoldsInstanceOf(prefab)) {
        itself = prefab;
    }
    if (!itself) {
        return false;
    }
    Print("Prefab cannot hold an instance of itself : " + itself->GetName() + " (" + std::to_string(itself->uid_) +
          ")");
    return true;
}

GameObject *CreateObject(const RecordRead &record, bool standalone) {
    if (record.hasPrefab) {
        const auto found = AssetManager::PrefabMap.find(record.prefabUid);
        Prefab *prefab = found == AssetManager::PrefabMap.end() ? nullptr : found->second;
        const bool missing = prefab == nullptr;
        if (prefab && RefusedAsOwnInstance(prefab)) {
            prefab = nullptr;
        }
        if (GameObject *root = prefab ? prefab->Instantiate(record.uid) : nullptr) {
            root->SetName(record.name);
            root->tag_ = record.tag;
            root->SetActive(record.isActive, true);
            // In a prefab file a parent uid of 0 names no object; in a scene file it names the scene root.
            GameObject *parent =
                record.parentUid != 0 || !standalone ? ObjectRegistry::FindByUid(record.parentUid) : nullptr;
            if (parent && parent != root) {
                parent->transform_.AddChild(&root->transform_);
            } else if (record.parentUid != 0 || !standalone) {
                // An instance whose parent is not there would float outside every tree.
                Print("Warning: a prefab instance was left out" +
                      Detail("its parent " + std::to_string(record.parentUid) + " is not read before it"));
                GameObject::Destroy(root);
                return nullptr;
            }
            root->transform_.RebuildLocalMatrices();
            root->transform_.SetLocalScale(record.localScale);
            root->transform_.SetLocalRotation(record.localRotation);
            root->transform_.SetLocalPosition(record.localPosition);
            return root;
        }
        // The prefab is missing or refused: a plain object with the recorded fields, marked corrupted. In a prefab file
        // it is a standalone object like the rest of the template, so that its children still find it. A missing
        // prefab is named once per file, however many objects use it; a refused one was named when it was refused.
        if (missing && ReadContext::FirstMissingPrefab(record.prefabUid)) {
            // The prefab files that gave no prefab are where a missing one most likely went.
            std::string unread;
            for (const std::string &file : Prefab::UnreadFiles()) {
                unread += (unread.empty() ? "" : ", ") + file;
            }
            const std::string what = "objects using it load without its parts and are marked corrupted" +
                                     (unread.empty() ? std::string() : "; prefab files that gave no prefab: " + unread);
            Print("Warning: prefab " + std::to_string(record.prefabUid) + " is missing" + Detail(what));
            ErrorLog::NoteDamagedFile(ReadContext::Where() + ": prefab " + std::to_string(record.prefabUid) +
                                      " is missing" + (unread.empty() ? "" : " (" + unread + " gave no prefab)"));
        }
        GameObject *object = KeepIfInTree(MakeRecordObject(record, standalone), record.parentUid, standalone);
        if (object) {
            object->isCorrupted = true;
        }
        SceneManager::HasCorruptedObjects = 1;
        return object;
    }
    return KeepIfInTree(MakeRecordObject(record, standalone), record.parentUid, standalone);
}

struct AwaitedKey {
    const char *key;
    const char *message;
};

// The keys of an object record in the order they are awaited; index 1 ("Prefab") is optional.
constexpr std::array<AwaitedKey, 10> kObjectKeys{{
    {"Name", "Deserializing GameObject failed : Name"},
    {"Prefab", nullptr},
    {"Tag", "Deserializing GameObject failed : Tag"},
    {"UID", "Deserializing GameObject failed : UID"},
    {"isActive", "Deserializing GameObject failed : IsActive"},
    {"isActiveSelf", "Deserializing GameObject failed : IsActiveSelf"},
    {"Parent", "Deserializing GameObject failed : Parent"},
    {"Local Position", "Deserializing GameObject failed : Position"},
    {"Local Rotation", "Deserializing GameObject failed : Rotation"},
    {"Local Scale", "Deserializing GameObject failed : Scale"},
}};

void StoreObjectKey(RecordRead &record, std::size_t step, std::string_view value) {
    switch (step) {
    case 0:
        record.name = value;
        break;
    case 1:
        record.hasPrefab = true;
        record.prefabUid = ParseUInt64(value);
        break;
    case 2: {
        std::string tag(value);
        const std::uint64_t id = TagRegistry::GetTagId(tag);
        record.tag = Tag{std::move(tag), id};
        break;
    }
    case 3:
        record.uid = ParseUInt64(value);
        break;
    case 4:
        record.isActive = ParseBool(value);
        break;
    case 5:
        record.isActiveSelf = ParseBool(value);
        break;
    case 6:
        record.parentUid = ParseUInt64(value);
        break;
    case 7:
        record.localPosition = ParseVector3D(value);
        break;
    case 8:
        record.localRotation = ParseVector3D(value);
        break;
    default:
        record.localScale = ParseVector3D(value);
        break;
    }
}

// Whether the key is the key of one of the object record's steps.
bool IsObjectKey(std::string_view key) {
    return std::any_of(kObjectKeys.begin(), kObjectKeys.end(),
                       [&key](const AwaitedKey &awaited) { return key == awaited.key; });
}

// Whether a line further on in the same record holds the key. The stream is put back where it was; a stream that
// cannot go back gives false.
bool KeyAheadInRecord(std::istream &in, const std::string &key) {
    const std::streampos mark = in.tellg();
    if (mark == std::streampos(-1)) {
        return false;
    }
    bool found = false;
    std::string line;
    while (!found && platform::GetLine(in, line)) {
        TrimLeadingSpaces(line);
        if (EndsRecord(line)) {
            break;
        }
        found = GetLineKey(line) == key;
    }
    PutBack(in, mark);
    return found;
}

GameObject *ReadObjectRecord(std::istream &in, bool standalone) {
    RecordRead record = EmptyRecord();
    std::size_t step = 0;
    // Each awaited key is named once for its record, however many lines are tested for it.
    std::array<bool, kObjectKeys.size()> named{};
    const auto nameMissing = [&named](std::size_t missing, const char *what) {
        if (kObjectKeys[missing].message && !named[missing]) {
            named[missing] = true;
            Print(kObjectKeys[missing].message +
                  Detail(std::string("no \"") + kObjectKeys[missing].key + "\" line " + what));
        }
    };
    // A scene object's uid is of the scene class: one of another class (a negative number read modulo 2^64, say)
    // would leave the object where no "Parent" look-up finds it, so it is read as a bad number.
    const auto store = [&record, standalone](std::size_t step, std::string_view value) {
        StoreObjectKey(record, step, value);
        if (step == 3 && !standalone && UidClassOf(record.uid) != UidClass::Scene) {
            ReadContext::ReportBadNumber(value, "is not the uid of a scene object");
            record.uid = 0;
        }
    };
    bool complete = false;
    std::string line;
    bool retest = false;      // the line read last is tested again for the next key
    std::size_t consumed = 0; // the bytes the line read last took
    while (step < kObjectKeys.size()) {
        if (!retest) {
            if (!platform::GetLine(in, line, consumed)) {
                break;
            }
            TrimLeadingSpaces(line);
        }
        retest = false;
        const std::string_view key = LineKey(line);
        if (step == 1) {
            step = 2;
            if (key == kObjectKeys[1].key) {
                store(1, LineValue(line));
                continue;
            }
        }
        if (key == kObjectKeys[step].key) {
            store(step, LineValue(line));
            if (step == 0) {
                ReadContext::SetQuotedRecord("GameObject", record.name);
            }
            ++step;
            continue;
        }
        // The record ends (or the next one begins) before its keys do: the line is left to the reading loop, and
        // the object is made from what the record holds.
        if (EndsRecord(line) && PutBackLine(in, consumed)) {
            nameMissing(step, "before the record ends; the default is kept");
            complete = true;
            break;
        }
        // A line out of order: the awaited key comes later in the record, and this line is passed over.
        if (KeyAheadInRecord(in, kObjectKeys[step].key)) {
            nameMissing(step, "where it was awaited; the lines before it are passed over");
            continue;
        }
        // The awaited key is missing from the record: it keeps its default, and a line holding another of the
        // record's keys is tested for the next one.
        nameMissing(step, "in the record; the default is kept");
        ++step;
        retest = IsObjectKey(key) && step < kObjectKeys.size();
    }
    complete = complete || step == kObjectKeys.size();
    try {
        if (!complete) {
            Print("Component : An error occured!");
            record.hasPrefab = false;
            return KeepIfInTree(MakeRecordObject(record, standalone), record.parentUid, standalone);
        }
        return CreateObject(record, standalone);
    } catch (...) {
        Print("Deserializing GameObject failed : Create");
        return nullptr;
    }
}

constexpr std::array<AwaitedKey, 3> kUpdateTransformKeys{{
    {"Local Position", "Deserializing GameObject failed : Position"},
    {"Local Rotation", "Deserializing GameObject failed : Rotation"},
    {"Local Scale", "Deserializing GameObject failed : Scale"},
}};

GameObject *ReadUpdateRecord(std::istream &in) {
    std::string line;
    std::uint64_t uid = 0;
    bool found = false;
    bool named = false; // a missing key is named once for its record
    while (!found) {
        std::size_t consumed = 0;
        if (!platform::GetLine(in, line, consumed)) {
            break;
        }
        TrimLeadingSpaces(line);
        if (GetLineKey(line) == "UID") {
            uid = ParseUInt64(GetLineValue(line));
            ReadContext::SetRecord("UpdateGameObject " + std::to_string(uid));
            found = true;
            continue;
        }
        if (!named) {
            named = true;
            Print("Deserializing Update GameObject failed : UID" + Detail("no \"UID\" line; the record is skipped"));
        }
        if (EndsRecord(line) && PutBackLine(in, consumed)) {
            return nullptr;
        }
    }
    // The line after the uid is the "Parent" key: an update never moves an object to another parent.
    if (!found || !platform::GetLine(in, line)) {
        return nullptr;
    }
    // Uid 0 is the scene root, which no update record may move.
    GameObject *object = uid != 0 ? ObjectRegistry::FindByUid(uid) : nullptr;
    std::array<Vector3D, 3> values{};
    std::array<bool, 3> read{};
    if (object) {
        values = {object->transform_.localPosition_, object->transform_.localRotation_, object->transform_.localScale_};
    }
    std::array<bool, 3> namedKeys{};
    for (std::size_t step = 0; step < kUpdateTransformKeys.size();) {
        std::size_t consumed = 0;
        if (!platform::GetLine(in, line, consumed)) {
            return nullptr;
        }
        TrimLeadingSpaces(line);
        const std::string_view key = LineKey(line);
        std::size_t match = step;
        while (match < kUpdateTransformKeys.size() && key != kUpdateTransformKeys[match].key) {
            ++match;
        }
        if (match < kUpdateTransformKeys.size()) {
            // Keys skipped on the way to this one are missing: the object keeps those values.
            for (std::size_t missing = step; missing < match; ++missing) {
                if (!namedKeys[missing]) {
                    namedKeys[missing] = true;
                    Print(kUpdateTransformKeys[missing].message +
                          Detail(std::string("no \"") + kUpdateTransformKeys[missing].key + "\" line"));
                }
            }
            values[match] = ParseVector3D(LineValue(line));
            read[match] = true;
            step = match + 1;
            continue;
        }
        if (!namedKeys[step]) {
            namedKeys[step] = true;
            Print(kUpdateTransformKeys[step].message +
                  Detail(std::string("no \"") + kUpdateTransformKeys[step].key + "\" line"));
        }
        // The record ends before its keys do: the line is left to the reading loop and what was read is applied.
        if (EndsRecord(line) && PutBackLine(in, consumed)) {
            break;
        }
    }
    if (object) {
        object->transform_.SetLocalScale(values[2]);
        object->transform_.SetLocalRotation(values[1]);
        object->transform_.SetLocalPosition(values[0]);
    }
    return object;
}

// The actions of the scene reader on the lines of the generic reading loop.
class SceneReader : public RecordHandler {
public:
    Scene *scene = nullptr;

    void OnHeader(ScopeType type, const std::string &line, std::istream &in) override {
        if (components_.OnHeader(type, in, object_)) {
            return;
        }
        switch (type) {
        case ScopeType::Scene:
            // A file holds one scene; a second Scene record is read as no record at all.
            if (!scene) {
                scene = ReadSceneHeader(in);
                if (scene) {
                    SceneManager::PendingSceneName = scene->sceneName_;
                }
            }
            break;
        case ScopeType::GameObject:
            // Objects read before the Scene record have no scene to hang in.
            object_ = scene ? ReadGameObject(in, false, false) : nullptr;
            break;
        case ScopeType::UpdateGameObject:
            object_ = scene ? ReadGameObject(in, false, true) : nullptr;
            break;
        case ScopeType::PrefabInstance:
            queue_ << line;
            break;
        default:
            break;
        }
    }

    void OnScopeEnd(ScopeType type) override {
        components_.OnScopeEnd(type);
        if (type == ScopeType::PrefabInstance) {
            ReadInstance(queue_, object_);
            queue_.clear();
        }
    }

    void OnKeyLine(ScopeType top, const std::string &line) override {
        if (!components_.OnKeyLine(top, line) && top == ScopeType::PrefabInstance) {
            queue_ << line << '\n';
        }
    }

private:
    GameObject *object_ = nullptr;
    ComponentRecordReader components_{true};
    std::stringstream queue_;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------

bool WriteScene(Scene *scene, const std::string &path) {
    if (!scene) {
        Print("scene is empty!");
        return false;
    }
    BeginFile(ScopeType::Scene);
    OpenScope(ScopeHeader(ScopeType::Scene));
    WriteKey<std::string>("Name", scene->root_ ? scene->root_->name_ : scene->sceneName_);
    if (scene->root_) {
        const std::string objects = WriteObjects(scene->root_);
        Append(objects);
    }
    CloseScope();
    return WriteFile(path);
}

std::string WriteObjects(GameObject *parent) {
    std::string text;
    if (!parent) {
        return text;
    }
    // Each object before its children, the children in order; the objects still to write are kept on a list, not
    // on the stack, since a scene nests as deep as its file says.
    std::vector<GameObject *> pending;
    const auto pushChildren = [&pending](const GameObject &object) {
        const auto &children = object.transform_.children_;
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (GameObject *below = (*child)->GetGameObject()) {
                pending.push_back(below);
            }
        }
    };
    pushChildren(*parent);
    while (!pending.empty()) {
        GameObject *object = pending.back();
        pending.pop_back();
        int kind = kObjectRecord;
        if (object->prefab_.Get()) {
            GameObject *instanceRoot = object->prefabRoot_.Get();
            const bool isRoot = instanceRoot && instanceRoot->prefabRoot_.uid == object->uid_;
            kind = isRoot ? kObjectRecord : kUpdateRecord;
        }
        text += WriteGameObject(object, kind);
        pushChildren(*object);
    }
    return text;
}

std::string WriteGameObject(GameObject *object, int kind) {
    RecordText record;
    if (kind == kUpdateRecord) {
        SetScope(ScopeType::UpdateGameObject);
        OpenScope(ScopeHeader(ScopeType::UpdateGameObject));
        WriteKey<std::uint64_t>("UID", object->uid_);
    } else {
        SetScope(ScopeType::GameObject);
        OpenScope(ScopeHeader(ScopeType::GameObject));
        WriteKey<std::string>("Name", object->name_);
        if (object->prefab_.IsSet()) {
            WriteKey<std::uint64_t>("Prefab", object->prefab_.uid);
        }
        WriteKey<std::string>("Tag", object->tag_.name);
        WriteKey<std::uint64_t>("UID", object->uid_);
        WriteKey<bool>("isActive", object->isActive);
        WriteKey<bool>("isActiveSelf", object->isActiveSelf);
    }
    Append(WriteTransformKeys(&object->transform_));

    // The template object this object was copied from; without one the components are written in full.
    GameObject *templateObject = nullptr;
    if (object->prefab_.IsSet()) {
        if (Prefab *prefab = object->prefab_.Get()) {
            templateObject =
                kind == kUpdateRecord ? FindTemplateObject(prefab->root_, object->prefabChildId_) : prefab->root_;
        }
    }
    if (templateObject && kind == kObjectRecord) {
        SetScope(ScopeType::PrefabInstance);
        OpenScope(ScopeHeader(ScopeType::PrefabInstance));
        Append(WriteInstance(&object->transform_));
        CloseScope();
    }
    if (templateObject) {
        std::vector<std::pair<Component *, bool>> listed;
        for (Component *component : templateObject->components_) {
            listed.emplace_back(component, false);
        }
        for (Component *component : object->components_) {
            const std::string typeName = component->GetName();
            auto match = std::find_if(listed.begin(), listed.end(),
                                      [&typeName](const auto &entry) { return entry.first->GetName() == typeName; });
            if (match != listed.end()) {
                match->second = true;
                Append(WriteComponent(component, kUpdateComponentRecord));
            } else {
                Append(WriteComponent(component, kComponentRecord));
            }
        }
        for (const auto &[component, used] : listed) {
            if (!used) {
                Append(WriteComponent(component, kRemoveComponentRecord));
            }
        }
    } else {
        for (Component *component : object->components_) {
            Append(WriteComponent(component, kComponentRecord));
        }
    }
    CloseScope();
    return record.Take();
}

std::string WriteTransformKeys(Transform *transform) {
    RecordText record;
    std::uint64_t parentUid = 0;
    if (transform->parent_.IsSet()) {
        Transform *parent = transform->parent_.Get();
        GameObject *parentObject = parent ? parent->GetGameObject() : nullptr;
        parentUid = parentObject ? parentObject->uid_ : transform->parent_.uid;
    }
    WriteKey<std::uint64_t>("Parent", parentUid);
    WriteKey<Vector3D>("Local Position", transform->localPosition_);
    WriteKey<Vector3D>("Local Rotation", transform->localRotation_);
    WriteKey<Vector3D>("Local Scale", transform->localScale_);
    return record.Take();
}

std::string WriteInstance(Transform *transform) {
    RecordText record;
    // The instance's transforms, each before its children, walked on a list.
    std::vector<Transform *> pending{transform};
    while (!pending.empty()) {
        Transform *at = pending.back();
        pending.pop_back();
        GameObject *owner = at->GetGameObject();
        if (owner && owner->prefab_.Get()) {
            WriteKey<UidPair>("Instance", UidPair{at->uid_, owner->prefabChildId_});
        }
        for (auto child = at->children_.rbegin(); child != at->children_.rend(); ++child) {
            // An instance nested below is read after this one and carries its own list.
            GameObject *below = (*child)->GetGameObject();
            if (below && below->prefab_.Get() && below->prefabRoot_.Get() == below) {
                continue;
            }
            pending.push_back(*child);
        }
    }
    return record.Take();
}

std::string WriteComponent(Component *component, int kind) {
    RecordText record;
    switch (kind) {
    case kComponentRecord:
        SetScope(ScopeType::Component);
        OpenScope(ScopeHeader(ScopeType::Component));
        WriteKey<std::string>("Name", component->GetName());
        component->RebuildPropertyRecords();
        for (const PropertyRecord &property : component->propertyRecords_) {
            Append(WriteVariable(property));
        }
        CloseScope();
        break;
    case kUpdateComponentRecord: {
        const auto &records = component->propertyRecords_;
        const bool anyDiffers = std::any_of(records.begin(), records.end(), [](const PropertyRecord &property) {
            return (property.flags & property::flags::kDiffersFromPrefab) != 0;
        });
        if (!anyDiffers) {
            return {};
        }
        SetScope(ScopeType::UpdateComponent);
        OpenScope(ScopeHeader(ScopeType::UpdateComponent));
        WriteKey<std::string>("Name", component->GetName());
        for (const PropertyRecord &property : records) {
            if ((property.flags & property::flags::kDiffersFromPrefab) != 0) {
                Append(WriteVariable(property));
            }
        }
        CloseScope();
        break;
    }
    case kRemoveComponentRecord:
        SetScope(ScopeType::RemoveComponent);
        OpenScope(ScopeHeader(ScopeType::RemoveComponent));
        WriteKey<std::string>("Name", component->GetName());
        CloseScope();
        break;
    default:
        return {};
    }
    return record.Take();
}

// ---------------------------------------------------------------------------------------------------------------

Scene *ReadScene(std::istream &in) {
    SceneReader reader;
    ReadRules rules;
    rules.versionLine = true;
    rules.afterHeaderFailure = "the scene keeps the objects read before, and nothing more is read";
    // A scene file cut short is told by its records' own messages (a record that lacks its keys).
    rules.afterCut = nullptr;
    ReadRecords(in, reader, rules);
    return reader.scene;
}

Scene *ReadSceneHeader(std::istream &in) {
    std::string line;
    while (true) {
        std::size_t consumed = 0;
        if (!platform::GetLine(in, line, consumed)) {
            break;
        }
        TrimLeadingSpaces(line);
        // The Scene record ends without a name: the name of an object record further on is not the scene's.
        if (EndsRecord(line) && PutBackLine(in, consumed)) {
            break;
        }
        if (GetLineKey(line) != "Name") {
            continue;
        }
        const std::string name = GetLineValue(line);
        try {
            Scene *scene = MemoryPool::New<Scene>(name);
            if (!scene) {
                Print("Failed to create scene : " + name);
            }
            return scene;
        } catch (...) {
            Print("Failed to create scene : " + name);
            return nullptr;
        }
    }
    Print("Scene : An error occured!" + Detail("the Scene record has no \"Name\" line"));
    return nullptr;
}

GameObject *ReadGameObject(std::istream &in, bool standalone, bool update) {
    // Making or finding an object may run code on components that the reader does not follow.
    RecordLookup::Forget();
    return update ? ReadUpdateRecord(in) : ReadObjectRecord(in, standalone);
}

Component *ReadComponent(std::istream &in, GameObject *object, int kind) {
    // The current component changes, and adding or removing one runs the component's own code.
    RecordLookup::Forget();
    std::string line;
    bool found = false;
    while (true) {
        std::size_t consumed = 0;
        if (!platform::GetLine(in, line, consumed)) {
            break;
        }
        TrimLeadingSpaces(line);
        if (LineKey(line) == "Name") {
            found = true;
            break;
        }
        // A component record without a name ends here; the records after it are not its.
        if (EndsRecord(line) && PutBackLine(in, consumed)) {
            break;
        }
    }
    if (!found) {
        Print("Component : An error occured!" + Detail("the record has no \"Name\" line"));
        return nullptr;
    }
    if (!object) {
        Print("Object is nullptr!!!");
        return nullptr;
    }
    const std::string typeName = GetLineValue(line);
    ReadContext::SetQuotedRecord("Component", typeName);
    try {
        switch (kind) {
        case kComponentRecord:
            return ComponentRegistry::AddComponent(ReaderComponentTypes(), typeName, object);
        case kUpdateComponentRecord:
            return ComponentRegistry::GetComponent(ReaderComponentTypes(), typeName, object);
        case kRemoveComponentRecord:
            ComponentRegistry::RemoveComponent(ReaderComponentTypes(), typeName, object);
            return nullptr;
        default:
            return nullptr;
        }
    } catch (...) {
        Print("Failed to get component by name!");
        return nullptr;
    }
}

void ReadInstance(std::istream &queue, GameObject *object) {
    if (!object) {
        return;
    }
    std::unordered_map<std::uint64_t, std::uint64_t> uids; // template uid -> recorded uid
    std::string line;
    while (platform::GetLine(queue, line)) {
        TrimLeadingSpaces(line);
        const UidPair pair = ParseUidPair(GetLineValue(line));
        uids[pair.second] = pair.first;
    }
    ApplyInstanceUids(&object->transform_, uids);
}

void ApplyInstanceUids(Transform *transform, const std::unordered_map<std::uint64_t, std::uint64_t> &map) {
    if (map.empty() || !transform) {
        return;
    }
    // Each transform before its children, walked on a list.
    std::vector<Transform *> pending{transform};
    while (!pending.empty()) {
        Transform *at = pending.back();
        pending.pop_back();
        GameObject *owner = at->GetGameObject();
        if (owner && owner->prefab_.Get()) {
            const auto found = map.find(owner->prefabChildId_);
            if (found != map.end() && found->second != 0) {
                owner->SetUid(found->second);
            }
        }
        pending.insert(pending.end(), at->children_.rbegin(), at->children_.rend());
    }
}

ComponentRegistry::TypeList &ReaderComponentTypes() {
    static ComponentRegistry::TypeList types = ComponentRegistry::ComponentTypeList();
    return types;
}

} // namespace Serializer

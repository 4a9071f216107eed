/*
 * Simulates strings of prefab-made segments stretched between this object and named anchor
 * objects. OnInit spawns the segments and spreads them out; after that the fixed step lowers the
 * inner ones by gravity, the late update pins both ends and pulls neighbours towards their rest
 * distance, and the frame update draws the first string as a line and moves travellers along it.
 * The settings, the segment lists and the anchor references share one string index, so a string
 * that spawns nothing still gets an empty list. Shape lives in the segments' positions alone; no
 * velocity is stored.
 */
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Matrix3x3.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/PhysicsVariables.h"

#include <algorithm>
#include <cmath>

// clang-format off
PROPERTY_TABLE(StringPhysicsManager::StringSet,
    PROPERTY(numSegments).Text("Number to generate"),
    PROPERTY(anchorObjectName).Text("End point object"),
    PROPERTY(tolerableDistance).Text("Distance which segments will not act on each other"),
    PROPERTY(gravityFactor).Text("Gravity factor"));

PROPERTY_TABLE(StringPhysicsManager,
    PROPERTY_BASE(Component),
    PROPERTY(prefabName).Text("Prefab name"),
    PROPERTY(strings).Text("Set of strings"),
    PROPERTY(traversalSpeed).Text("Traversal speed"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(StringPhysicsManager)

namespace {

// The unit vector from a towards b with the distance between them; the zero vector when they coincide.
Vector3D Towards(const Vector3D &from, const Vector3D &to, float &distance) {
    const Vector3D d = to - from;
    distance = d.Length();
    // Neighbours that coincide give no direction, so they add nothing to the correction in
    // OnLateUpdate; dividing by a zero distance would spoil the position.
    return distance > 0.0f ? d / distance : Vector3D(0.0f, 0.0f, 0.0f);
}

} // namespace

// Takes over the settings but not the spawned segments, the anchor references or the travellers,
// so a copy spawns strings of its own in OnInit.
StringPhysicsManager::StringPhysicsManager(const StringPhysicsManager &source)
    : Component(source), prefabName(source.prefabName), strings(source.strings), traversalSpeed(source.traversalSpeed) {
    // The active count sits inside the copied settings, so it has to be reset here: the copy has
    // no segments yet.
    for (StringSet &string : strings) {
        string.activeSegments = 0;
    }
}

void StringPhysicsManager::OnLoad() {
    // Cleared first, so that an object without a line leaves null here and OnInit can look again.
    lineRenderer = nullptr;
    if (GameObject *owner = owner_.Get()) {
        lineRenderer = owner->GetComponent<LineRenderer>();
    }
}

void StringPhysicsManager::OnInstantiate() {
    OnLoad();
}

Vector3D StringPhysicsManager::OwnPosition() {
    Transform *own = GetTransform();
    return own != nullptr ? own->GetPosition() : Vector3D(0.0f, 0.0f, 0.0f);
}

// Resolves the anchor's reference afresh on each call and stores the result in the string's
// settings, so the pointer kept there turns null once the reference yields nothing. Callers must
// expect null.
Transform *StringPhysicsManager::Anchor(std::size_t string) {
    Transform *anchor = nullptr;
    if (string < anchorObjects_.size()) {
        if (GameObject *object = anchorObjects_[string].Get()) {
            anchor = &object->transform_;
        }
    }
    if (string < strings.size()) {
        strings[string].anchor = anchor;
    }
    return anchor;
}

// Null stands both for an index out of range and for a reference that yields no object, so callers
// need just one test.
GameObject *StringPhysicsManager::Segment(std::size_t string, std::size_t k) {
    if (string >= segmentObjects.size() || k >= segmentObjects[string].size()) {
        return nullptr;
    }
    return segmentObjects[string][k].Get();
}

std::size_t StringPhysicsManager::ActiveCount(std::size_t string) const {
    if (string >= strings.size() || string >= segmentObjects.size()) {
        return 0;
    }
    // The smaller of the two counts keeps loops inside the list: 10 active with 7 spawned gives 7.
    return std::min<std::size_t>(strings[string].activeSegments, segmentObjects[string].size());
}

// Appends exactly one list, even when nothing can be spawned, because the list's place is the
// string's index. If an instantiation fails the list simply ends there, so callers go by its size
// and not by the count they asked for.
void StringPhysicsManager::SpawnSegments(std::uint32_t count, Prefab *prefab) {
    std::vector<ObjectRef<GameObject>> list;
    Transform *root = SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->rootTransform_ : nullptr;
    for (std::uint32_t i = 0; prefab != nullptr && root != nullptr && i < count; ++i) {
        GameObject *segment = prefab->Instantiate(0);
        if (segment == nullptr) {
            break;
        }
        segment->SetName("object " + std::to_string(i));
        // Segments hang under the scene's root rather than under this object, and they join it
        // before the two broadcasts run.
        root->AddChild(&segment->transform_);
        segment->BroadcastOnInstantiate();
        segment->BroadcastOnInit();
        list.push_back(characters::WatchedRef(segment));
        // Left inactive until OnInit has placed them.
        characters::Deactivate(segment);
    }
    segmentObjects.push_back(std::move(list));
}

void StringPhysicsManager::BindSegmentComponents() {
    for (std::vector<ObjectRef<GameObject>> &list : segmentObjects) {
        std::vector<ObjectRef<Component>> colliders;
        for (ObjectRef<GameObject> &reference : list) {
            if (GameObject *segment = reference.Get()) {
                // Segments without a collider are left out, so places in this list can differ from
                // segment indices: if segment 1 has none, entry 1 belongs to segment 2.
                if (Collider *collider = segment->GetComponent<Collider>()) {
                    colliders.push_back(characters::RefTo<Component>(collider));
                }
            }
        }
        segmentColliders.push_back(std::move(colliders));
    }
}

void StringPhysicsManager::PlaceEvenly(std::size_t string, std::size_t count) {
    Transform *anchor = Anchor(string);
    if (count == 0 || anchor == nullptr) {
        return;
    }
    const Vector3D o = OwnPosition();
    const Vector3D a = anchor->GetPosition();
    for (std::size_t k = 0; k < count; ++k) {
        if (GameObject *segment = Segment(string, k)) {
            // Dividing by the count leaves the last segment short of the anchor: four segments sit
            // at 0, 1/4, 1/2 and 3/4 of the way. OnLateUpdate then pins the last one to the anchor
            // itself.
            segment->transform_.SetPosition(o + (a - o) * (static_cast<float>(k) / static_cast<float>(count)));
        }
    }
}

void StringPhysicsManager::OnInit() {
    // A line added to the object after it was loaded (the player's set-up adds a missing one) is drawn too.
    if (lineRenderer == nullptr) {
        OnLoad();
    }
    // The strings are spawned once: a set-up broadcast that reaches the manager again changes nothing.
    if (spawned_) {
        return;
    }
    spawned_ = true;
    const std::string objectName = owner_.Get() != nullptr ? owner_.Get()->GetName() : std::string();
    // Sized for all strings up front, so a skipped string keeps an empty reference at its own
    // index.
    anchorObjects_.assign(strings.size(), ObjectRef<GameObject>());
    for (std::size_t i = 0; i < strings.size(); ++i) {
        StringSet &string = strings[i];
        string.activeSegments = 0;
        string.anchor = nullptr;
        if (string.numSegments == 0) {
            // An empty list keeps the lists of the later strings at their strings' places.
            segmentObjects.emplace_back();
            continue;
        }
        Prefab *prefab = AssetManager::FindPrefab(prefabName);
        GameObject *anchorObject = ObjectRegistry::FindByName(string.anchorObjectName);
        if (prefab == nullptr || anchorObject == nullptr || SceneManager::CurrentScene == nullptr) {
            Output::Stream() << "WARNING: StringPhysicsManager on \"" << objectName << "\": string " << i
                             << " is not spawned: "
                             << (prefab == nullptr         ? "no segment prefab \"" + prefabName + "\""
                                 : anchorObject == nullptr ? "no anchor object \"" + string.anchorObjectName + "\""
                                                           : std::string("no scene is selected"))
                             << std::endl;
            segmentObjects.emplace_back();
            continue;
        }
        SpawnSegments(string.numSegments, prefab);
        anchorObjects_[i] = characters::WatchedRef(anchorObject);
        // The active count follows what was really spawned, which may be less than numSegments.
        const std::size_t spawned = segmentObjects.back().size();
        string.activeSegments = static_cast<std::uint32_t>(spawned);
        // Placing comes before activating, so the segments become active already spread along the
        // string.
        PlaceEvenly(i, spawned);
        for (std::size_t k = 0; k < spawned; ++k) {
            if (GameObject *segment = Segment(i, k)) {
                segment->SetActive(true, true);
            }
        }
    }
    BindSegmentComponents();
}

// Shortens or lengthens the first string without spawning or destroying anything: surplus segments
// are deactivated but stay in the list for a later, larger count. An unchanged count returns early
// and leaves the string's present shape alone, while a changed one spreads the active segments
// evenly again.
void StringPhysicsManager::SetSegmentCount(std::uint32_t count) {
    if (strings.empty() || segmentObjects.empty()) {
        return;
    }
    StringSet &string = strings[0];
    // Never more than the first string spawned.
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(segmentObjects[0].size()));
    if (count == string.activeSegments) {
        return;
    }
    string.activeSegments = count;
    for (std::size_t k = 0; k < segmentObjects[0].size(); ++k) {
        if (GameObject *segment = Segment(0, k)) {
            if (k < count) {
                segment->SetActive(true, true);
            } else {
                characters::Deactivate(segment);
            }
        }
    }
    PlaceEvenly(0, count);
}

void StringPhysicsManager::OnFixedUpdate() {
    const float step = TimeScale * FixedTimeStep;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::size_t a = ActiveCount(i);
        // With two segments or fewer there are just ends, which OnLateUpdate pins, and nothing in
        // between to fall.
        if (a <= 2) {
            continue;
        }
        // A displacement per step, not a speed that builds up: a step of 0.02, gravity 10 and
        // factor 1 lower a segment by 0.004. The time scale enters squared, so half speed gives a
        // quarter of the drop.
        const float drop = step * step * PhysicsVariables::Gravity * strings[i].gravityFactor;
        for (std::size_t k = 1; k + 1 < a; ++k) {
            if (GameObject *segment = Segment(i, k)) {
                Vector3D position = segment->transform_.GetPosition();
                position.y -= drop;
                segment->transform_.SetPosition(position);
            }
        }
    }
}

void StringPhysicsManager::OnLateUpdate() {
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::size_t a = ActiveCount(i);
        if (a == 0) {
            continue;
        }
        if (GameObject *first = Segment(i, 0)) {
            first->transform_.SetPosition(OwnPosition());
        }
        // Runs after the first segment is pinned, so a string with a single active segment ends up
        // at the anchor.
        if (Transform *anchor = Anchor(i)) {
            if (GameObject *last = Segment(i, a - 1)) {
                last->transform_.SetPosition(anchor->GetPosition());
            }
        }
        if (a <= 2) {
            continue;
        }
        // One pass from this end to the anchor's: each inner segment moves by the whole excess (or shortfall) of
        // both neighbour distances over the rest distance, against the already moved previous segment.
        const float t = strings[i].tolerableDistance;
        for (std::size_t k = 1; k + 1 < a; ++k) {
            GameObject *previous = Segment(i, k - 1);
            GameObject *current = Segment(i, k);
            GameObject *next = Segment(i, k + 1);
            if (previous == nullptr || current == nullptr || next == nullptr) {
                continue;
            }
            const Vector3D cur = current->transform_.GetPosition();
            float dp = 0.0f;
            float dn = 0.0f;
            const Vector3D up = Towards(cur, previous->transform_.GetPosition(), dp);
            const Vector3D un = Towards(cur, next->transform_.GetPosition(), dn);
            // Both distances are measured from the position before the move. With a rest distance
            // of 1, the previous segment 3 to the left and the next 2 to the right, the segment
            // goes 2 left and 1 right, so it ends 1 to the left. A distance below the rest
            // distance gives a negative factor and pushes away.
            current->transform_.SetPosition(cur + up * (dp - t) + un * (dn - t));
        }
    }
}

void StringPhysicsManager::OnUpdate() {
    if (lineRenderer != nullptr) {
        // A line holds at most its 64 points: a longer string shows its first 64 segments.
        const std::size_t a = std::min(ActiveCount(0), LineRenderer::kMaxPoints);
        if (a > 0) {
            lineRenderer->isEnabled = true;
            // The points are rebuilt from the segments' current positions; a segment that yields
            // null is left out of the line.
            lineRenderer->points.clear();
            for (std::size_t k = 0; k < a; ++k) {
                if (GameObject *segment = Segment(0, k)) {
                    lineRenderer->points.push_back(segment->transform_.GetPosition());
                }
            }
        } else {
            lineRenderer->isEnabled = false;
        }
    }
    if (!travellers.empty()) {
        MoveTravellers();
    }
}

// Advances each traveller by its distance along the first string and places it on the piece that
// distance falls on. The loop header has no increment: erasing moves the next traveller into place
// n, so n grows just when an entry is kept.
void StringPhysicsManager::MoveTravellers() {
    const float s = TimeScale * DeltaTime * traversalSpeed;
    const std::size_t a = ActiveCount(0);
    for (std::size_t n = 0; n < travellers.size();) {
        Traveller &traveller = travellers[n];
        traveller.distance += s;
        // Close to zero the traveller stays in the list and keeps gaining distance, but its object
        // is not moved yet.
        if (std::fabs(traveller.distance) < kRestingDistance) {
            ++n;
            continue;
        }
        // A traveller behind this end leaves the list without a DeactivatePulse call, unlike one
        // that runs past the anchor's end.
        if (traveller.distance < 0.0f) {
            travellers.erase(travellers.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        // Walk the pieces from this end; a string of fewer than two segments has none, so a traveller on it has
        // nowhere to go and ends at once.
        bool passedEnd = a < 2;
        float r = traveller.distance;
        std::size_t j = 0;
        Vector3D from;
        Vector3D to;
        float m = 0.0f;
        // The variable r is what remains of the distance after the pieces already passed. With
        // four segments 2 apart and a distance of 5, r goes 5, 3, 1 and the walk stops at j = 2,
        // halfway along the last piece. A missing segment counts as the end of the string.
        while (!passedEnd) {
            GameObject *start = Segment(0, j);
            GameObject *end = Segment(0, j + 1);
            if (start == nullptr || end == nullptr) {
                passedEnd = true;
                break;
            }
            from = start->transform_.GetPosition();
            to = end->transform_.GetPosition();
            m = (to - from).Length();
            if (r <= m) {
                break;
            }
            r -= m;
            ++j;
            passedEnd = j + 1 >= a;
        }
        if (passedEnd) {
            PlayerCharacter::DeactivatePulse(traveller.object);
            travellers.erase(travellers.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        if (GameObject *object = traveller.object) {
            // A piece is passed when it is shorter than r, so a positive r stays positive and a
            // piece of zero length is walked over; m is therefore not zero here.
            const float f = r / m;
            object->transform_.SetPosition(to * f + from * (1.0f - f));
            const Vector3D forward = (to - from).Normalized();
            Vector3D right = Vector3D(0.0f, 1.0f, 0.0f).Cross(forward);
            // On a nearly vertical piece, within about 0.18 degrees, the cross product with the
            // world's up is too short to normalise. The other axis then gives a usable right: for
            // a forward of (0, 1, 0) it is (1, 0, 0).
            if (right.LengthSquared() < 0.00001f) {
                right = Vector3D(0.0f, 0.0f, -1.0f).Cross(forward);
            }
            right.Normalize();
            const Vector3D up = forward.Cross(right);
            Matrix3x3 rotation;
            // The axes fill the columns, so the rotation turns the object's local z along the
            // string, towards the anchor's end.
            const Vector3D columns[3] = {right, up, forward};
            for (int c = 0; c < 3; ++c) {
                rotation.m[0][c] = columns[c].x;
                rotation.m[1][c] = columns[c].y;
                rotation.m[2][c] = columns[c].z;
            }
            const Vector3D degrees = Matrix4x4::ToEuler(rotation);
            object->transform_.SetRotation(degrees.x, degrees.y, degrees.z);
        }
        ++n;
    }
}

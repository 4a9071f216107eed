/*
 * Turns the text of a single value into the typed alternative that a property holds. ParseValue
 * maps a run-time type index to a compile-time type, whose parser reads the text either directly
 * or field by field through FieldList. The number readers at the bottom return false for bad text
 * and leave their target alone, and the public parsers turn that into a default value. A bad
 * number therefore seldom makes ParseValue fail; it mostly shows up as a 0 or a default object.
 * How much survives a bad field differs by type: some keep the fields before it, others drop the
 * whole value.
 */
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <type_traits>
#include <utility>

namespace Serializer {

namespace {

// Accepts the same six characters whatever the locale, and takes negative char values too.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The number at the start of a field as the file holds it, for messages: up to the next "," or the end, without
// the blanks around it.
std::string_view NumberText(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) {
        ++first;
    }
    // Without a comma find gives npos, which min brings down to the length of the text. For " 12 ,
    // 5" the result is "12"; for text of blanks alone it is empty.
    std::size_t last = std::min(text.find(',', first), text.size());
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// Signed 32-bit: blanks, a sign, digits; out of range is bad.
bool ReadInt(std::string_view text, std::int32_t &out) {
    // Read into a wider type so that a value just out of range can still be seen and reported:
    // 2147483648 fits here and is then refused, as it is above 2147483647. On failure `out` keeps
    // its old value.
    long long v = 0;
    if (!platform::ParseInteger(text, v)) {
        return false;
    }
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        ReadContext::ReportBadNumber(NumberText(text), "is outside the range of a 32-bit integer");
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

// Unsigned with the given largest value: blanks, a sign, digits; a magnitude beyond the largest value is bad; a
// leading "-" negates modulo the field's range.
bool ReadUnsigned(std::string_view text, std::uint64_t largest, std::uint64_t &out) {
    platform::IntegerText scanned;
    if (!platform::ScanInteger(text, largest, scanned)) {
        return false;
    }
    if (scanned.overflow) {
        ReadContext::ReportBadNumber(NumberText(text), largest == std::numeric_limits<std::uint64_t>::max()
                                                           ? "is outside the range of an unsigned 64-bit integer"
                                                           : "is outside the range of an unsigned 32-bit integer");
        return false;
    }
    const bool negative = scanned.negative;
    const std::uint64_t magnitude = scanned.magnitude;
    // In the 32-bit case "-1" gives 4294967296 - 1 = 4294967295, and the mask turns the 4294967296
    // of "-0" back into 0. For 64 bits `largest + 1` would itself wrap to 0, so the negation is
    // written as complement plus one.
    out = negative ? (largest == std::numeric_limits<std::uint64_t>::max() ? (~magnitude + 1)
                                                                           : ((largest + 1 - magnitude) & largest))
                   : magnitude;
    return true;
}

bool ReadUInt64(std::string_view text, std::uint64_t &out) {
    return ReadUnsigned(text, std::numeric_limits<std::uint64_t>::max(), out);
}

bool ReadUInt32(std::string_view text, std::uint32_t &out) {
    std::uint64_t v = 0;
    if (!ReadUnsigned(text, std::numeric_limits<std::uint32_t>::max(), v)) {
        return false;
    }
    // The limit passed above guarantees that the value fits, so the cast loses nothing.
    out = static_cast<std::uint32_t>(v);
    return true;
}

// A float: an optional sign, digits with an optional point, an optional exponent. No number is bad; so are the
// infinity and NaN spellings and a number too large for a float, which no field can use (a NaN or infinite
// transform breaks everything it touches). A number too small reads as zero.
bool ReadFloat(std::string_view text, float &out) {
    // Reads the text twice. The double tells where the number ends and how large it is; the float
    // read from the same characters gives the result.
    double wide = 0.0;
    std::size_t end = 0;
    if (!platform::ParseDouble(text, wide, &end)) {
        return false;
    }
    if (!std::isfinite(wide)) {
        ReadContext::ReportBadNumber(NumberText(text), "is not a finite number");
        return false;
    }
    // std::from_chars accepts neither leading blanks nor a "+", so both are stepped over by hand.
    // The sign is remembered and applied at the end.
    std::size_t start = 0;
    while (start < end && IsBlank(text[start])) {
        ++start;
    }
    bool negative = false;
    if (start < end && (text[start] == '+' || text[start] == '-')) {
        negative = text[start] == '-';
        ++start;
    }
    // Read the digits again as a float so that the value is the float nearest to the text.
    float narrow = 0.0f;
    const auto result = std::from_chars(text.data() + start, text.data() + end, narrow, std::chars_format::general);
    // The same error code stands for too large and too small, and the double tells them apart:
    // 1e39 is refused, 1e-50 becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        if (std::fabs(wide) > 1.0) {
            ReadContext::ReportBadNumber(NumberText(text), "is too large for a float");
            return false;
        }
        narrow = 0.0f;
    } else if (result.ec != std::errc()) {
        return false;
    }
    out = negative ? -narrow : narrow;
    return true;
}

// Reads the fields of a list joined by ", ". The first field is read from the start of the text; before each
// further field the text is cut two characters after its first "," (one character when it has none). A cut
// beyond the end of the text, or a field that is not a number, is a bad field.
class FieldList {
public:
    // Keeps only a view, so the text has to outlive the list.
    explicit FieldList(std::string_view text) : text_(text) {}

    // The text up to the first "," (the whole text when there is none); the next field comes after the cut.
    std::string Name() {
        // The name counts as the first field, so the next read has to cut. For "Intro, 2, 0, 1"
        // this returns "Intro" and the following Int reads 2.
        first_ = false;
        return std::string(text_.substr(0, text_.find(',')));
    }

    // Each of these four moves to its field first and then reads the number at the start of the
    // remaining text, where the later fields still follow. If either step fails, `out` is
    // unchanged.
    bool Int(std::int32_t &out) { return Next() && ReadInt(text_, out); }
    bool UInt32(std::uint32_t &out) { return Next() && ReadUInt32(text_, out); }
    bool UInt64(std::uint64_t &out) { return Next() && ReadUInt64(text_, out); }
    bool Float(float &out) { return Next() && ReadFloat(text_, out); }

private:
    bool Next() {
        if (first_) {
            first_ = false;
            return true;
        }
        // For "1, 2" the comma is at 1 and the cut at 3, which leaves "2". For "1," the cut of 3
        // is beyond the length of 2, and the check stops it, because remove_prefix must not go
        // past the end.
        const std::size_t comma = text_.find(',');
        const std::size_t cut = comma == std::string_view::npos ? 1 : comma + 2;
        if (cut > text_.size()) {
            return false;
        }
        text_.remove_prefix(cut);
        return true;
    }

    std::string_view text_;
    bool first_ = true;
};

// Reads floats into the targets in order until one is bad; the targets before it keep their new values.
bool ReadFloatFields(FieldList &fields, std::initializer_list<float *> targets) {
    for (float *target : targets) {
        if (!fields.Float(*target)) {
            return false;
        }
    }
    return true;
}

// The order of these seven floats is the text format that camera states and camera shots share;
// changing it here changes how both are read.
bool ReadStateFields(FieldList &fields, CameraState &state) {
    return ReadFloatFields(fields, {&state.position.x, &state.position.y, &state.position.z, &state.rotation.x,
                                    &state.rotation.y, &state.rotation.z, &state.fieldOfView});
}

// A count followed by that many indices. The indices are only those the text holds: reading stops at the first
// bad field, so a count larger than the text never allocates. A negative count ends the reading.
bool ReadIndexList(FieldList &fields, std::vector<std::int32_t> &indices) {
    std::int32_t count = 0;
    if (!fields.Int(count) || count < 0) {
        return false;
    }
    // Indices read before a bad field stay in the list: "3, 5, 7" ends with 5 and 7 and the result
    // false.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t index = 0;
        if (!fields.Int(index)) {
            return false;
        }
        indices.push_back(index);
    }
    return true;
}

// Picks the parser for one alternative at compile time. The types are compared exactly, so the
// order of the branches does not matter. The small data types wrap a number or a name, and get it
// from the matching basic parser.
template <class T> T ParseAlternative(std::string_view text) {
    if constexpr (std::is_same_v<T, int>) {
        return ParseInt(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        return ParseBool(text);
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseFloat(text);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ParseName(text);
    } else if constexpr (std::is_same_v<T, Vector2D>) {
        return ParseVector2D(text);
    } else if constexpr (std::is_same_v<T, Vector3D>) {
        return ParseVector3D(text);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return ParseUInt64(text);
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        return ParseUInt(text);
    } else if constexpr (std::is_same_v<T, VulkanMeshData>) {
        return VulkanMeshData{ParseUInt(text)};
    } else if constexpr (std::is_same_v<T, VulkanTextureData>) {
        return VulkanTextureData{ParseUInt(text)};
    } else if constexpr (std::is_same_v<T, Tag>) {
        return ParseTag(text);
    } else if constexpr (std::is_same_v<T, Color>) {
        return ParseColor(text);
    } else if constexpr (std::is_same_v<T, AssetID>) {
        return ParseUid(text);
    } else if constexpr (std::is_same_v<T, VulkanMaterialData>) {
        return VulkanMaterialData{ParseUInt64(text)};
    } else if constexpr (std::is_same_v<T, BehaviourTreeData>) {
        return ParseBehaviourTreeData(text);
    } else if constexpr (std::is_same_v<T, SoundType> || std::is_same_v<T, ParticleSystemType> ||
                         std::is_same_v<T, AnimationType> || std::is_same_v<T, ParticleSystemBillboardType> ||
                         std::is_same_v<T, ParticleSystemDirectionType> || std::is_same_v<T, ParticleSystemFillType> ||
                         std::is_same_v<T, ParticleSystemRandomType> || std::is_same_v<T, ButtonFunction>) {
        return ParseEnum<T>(text);
    } else if constexpr (std::is_same_v<T, AnimatorClip>) {
        return AnimatorClip{ParseName(text)};
    } else if constexpr (std::is_same_v<T, VulkanFontData>) {
        return VulkanFontData{ParseUInt(text)};
    } else if constexpr (std::is_same_v<T, VulkanMaterialGraphData>) {
        return VulkanMaterialGraphData{ParseUInt64(text)};
    } else if constexpr (std::is_same_v<T, SoundAssetData>) {
        return SoundAssetData{ParseName(text)};
    } else if constexpr (std::is_same_v<T, AvatarMaskData>) {
        return AvatarMaskData{ParseUInt64(text)};
    } else if constexpr (std::is_same_v<T, GameObjectData>) {
        return GameObjectData{ParseUInt64(text)};
    } else if constexpr (std::is_same_v<T, WaypointEdge>) {
        return ParseWaypointEdge(text);
    } else if constexpr (std::is_same_v<T, WaypointNode>) {
        return ParseWaypointNode(text);
    } else if constexpr (std::is_same_v<T, SpriteAnimatorClip>) {
        return SpriteAnimatorClip{ParseName(text)};
    } else if constexpr (std::is_same_v<T, VulkanCubemapData>) {
        return VulkanCubemapData{ParseUInt(text)};
    } else if constexpr (std::is_same_v<T, DialogueLines>) {
        return ParseDialogueLines(text);
    } else if constexpr (std::is_same_v<T, ReverbZoneData>) {
        return ParseReverbZoneData(text);
    } else if constexpr (std::is_same_v<T, CameraState>) {
        return ParseCameraState(text);
    } else if constexpr (std::is_same_v<T, CameraShot>) {
        return ParseCameraShot(text);
    } else if constexpr (std::is_same_v<T, CameraTransition>) {
        return ParseCameraTransition(text);
    } else if constexpr (std::is_same_v<T, FontString>) {
        return ParseFontString(text);
    } else if constexpr (std::is_same_v<T, CameraSequence>) {
        return ParseCameraSequence(text);
    } else {
        // The condition depends on T, so it is checked only when this branch is instantiated. An
        // alternative added without a reader stops the build here.
        static_assert(!std::is_same_v<T, T>, "every value alternative needs a reader");
    }
}

// Parses the text as alternative K and stores it. The result is complete before the value is
// touched, so an exception during the parsing leaves the old content in place.
template <std::size_t K> bool ParseInto(std::string_view text, property::value &value) {
    using T = property::value_type_t<K>;
    T result{};
    // An object pointer is looked up in the registry now, whereas GameObjectData merely keeps the
    // uid. This is also the one type for which a bad number is a failure and not a default.
    if constexpr (std::is_same_v<T, GameObject *>) {
        std::uint64_t uid = 0;
        if (!ReadUInt64(text, uid)) {
            return false;
        }
        result = ObjectRegistry::FindByUid(uid);
    } else {
        result = ParseAlternative<T>(text);
    }
    // A value that already holds this alternative is assigned to in place; any other alternative
    // is destroyed and replaced.
    if (value.index() == K) {
        std::get<K>(value) = std::move(result);
    } else {
        value.template emplace<K>(std::move(result));
    }
    return true;
}

template <std::size_t... K>
bool ParseByIndex(std::size_t typeIndex, std::string_view text, property::value &value, std::index_sequence<K...>) {
    // The fold below compares the run-time index with each K in turn and stops at the match: for
    // index 2 it passes over 0 and 1, runs ParseInto<2> and evaluates no more. The matching term
    // is true even if the parsing failed, so the outcome has to be carried in this variable.
    bool parsed = false;
    ((typeIndex == K ? (parsed = ParseInto<K>(text, value), true) : false) || ...);
    return parsed;
}

} // namespace

// False means an unknown type index, a bad uid for an object pointer, or an exception; the value
// is then not set. True does not mean that the text was good: "abc" for a float stores 0 and
// returns true.
bool ParseValue(std::size_t typeIndex, std::string text, property::value &value) {
    if (typeIndex >= property::kValueTypeCount) {
        return false;
    }
    try {
        return ParseByIndex(typeIndex, text, value, std::make_index_sequence<property::kValueTypeCount>{});
    } catch (const std::exception &) {
        // Only an allocation failure (or a failure inside the tag registry) gets here.
        return false;
    }
}

// A bad number gives 0, which the caller cannot tell from a written 0. The float and unsigned
// parsers below do the same.
std::int32_t ParseInt(std::string_view text) {
    std::int32_t v = 0;
    return ReadInt(text, v) ? v : 0;
}

// Booleans are numbers in the text: any value other than 0 is true, and a word such as "true" has
// no digits and reads as false.
bool ParseBool(std::string_view text) {
    return ParseInt(text) != 0;
}

float ParseFloat(std::string_view text) {
    float v = 0.0f;
    return ReadFloat(text, v) ? v : 0.0f;
}

std::uint64_t ParseUInt64(std::string_view text) {
    std::uint64_t v = 0;
    return ReadUInt64(text, v) ? v : 0;
}

std::uint32_t ParseUInt(std::string_view text) {
    std::uint32_t v = 0;
    return ReadUInt32(text, v) ? v : 0;
}

AssetID ParseUid(std::string_view text) {
    return AssetID{ParseUInt64(text)};
}

// The text is taken whole, including commas and blanks.
std::string ParseName(std::string_view text) {
    return std::string(text);
}

BehaviourTreeData ParseBehaviourTreeData(std::string_view text) {
    return BehaviourTreeData{std::string(text)};
}

Tag ParseTag(std::string_view text) {
    std::string name(text);
    // The id is looked up before the name is moved into the tag, since the string can no longer be
    // relied on afterwards.
    const std::uint64_t id = TagRegistry::GetTagId(name);
    return Tag(std::move(name), id);
}

// Components before a bad field are kept and the rest stay 0: "2.5, x" gives 2.5 and 0.
Vector2D ParseVector2D(std::string_view text) {
    Vector2D v{0.0f, 0.0f};
    FieldList fields(text);
    ReadFloatFields(fields, {&v.x, &v.y});
    return v;
}

Vector3D ParseVector3D(std::string_view text) {
    Vector3D v{0.0f, 0.0f, 0.0f};
    FieldList fields(text);
    ReadFloatFields(fields, {&v.x, &v.y, &v.z});
    return v;
}

// Starts from opaque white, so "0.2, x" gives 0.2, 1, 1, 1.
Color ParseColor(std::string_view text) {
    Color c{1.0f, 1.0f, 1.0f, 1.0f};
    FieldList fields(text);
    ReadFloatFields(fields, {&c.r, &c.g, &c.b, &c.a});
    return c;
}

// Differs from ParseColor only in its defaults: "0.2, x" gives 0.2, 0, 0, 1 here. The value of a
// material node is read this way.
Color ParseFloat4(std::string_view text) {
    Color c{0.0f, 0.0f, 0.0f, 1.0f};
    FieldList fields(text);
    ReadFloatFields(fields, {&c.r, &c.g, &c.b, &c.a});
    return c;
}

// The list has no count in front; it runs to the last comma. It is all or nothing: "3, -1, 7"
// gives three values, while "3, x" and "3," give an empty list.
std::vector<std::int32_t> ParseIntList(std::string_view text) {
    std::vector<std::int32_t> values;
    if (text.empty()) {
        return values;
    }
    while (true) {
        std::int32_t v = 0;
        if (!ReadInt(text, v)) {
            return {};
        }
        values.push_back(v);
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            return values;
        }
        if (comma + 2 > text.size()) {
            return {};
        }
        text.remove_prefix(comma + 2);
    }
}

// The node numbers are read as unsigned and then converted, so "-1" becomes 4294967295 and ends as
// -1 again. One bad field drops the whole edge, not just the part after it.
WaypointEdge ParseWaypointEdge(std::string_view text) {
    FieldList fields(text);
    std::uint32_t nodeA = 0;
    std::uint32_t nodeB = 0;
    std::int32_t flip = 0;
    if (!fields.UInt32(nodeA) || !fields.UInt32(nodeB) || !fields.Int(flip)) {
        return WaypointEdge{};
    }
    WaypointEdge edge{};
    edge.nodeA = static_cast<std::int32_t>(nodeA);
    edge.nodeB = static_cast<std::int32_t>(nodeB);
    edge.flip = flip != 0;
    return edge;
}

WaypointNode ParseWaypointNode(std::string_view text) {
    WaypointNode node{};
    FieldList fields(text);
    if (!ReadFloatFields(fields, {&node.position.x, &node.position.y, &node.position.z})) {
        // A fresh node is returned because the failed read may already have changed some
        // coordinates.
        return WaypointNode{};
    }
    return node;
}

DialogueLines ParseDialogueLines(std::string_view text) {
    return DialogueLines(std::string(text));
}

// "Hi{NL}there" becomes two lines of text.
FontString ParseFontString(std::string_view text) {
    return FontString{ReplaceAll(text, "{NL}", "\n")};
}

// The first field decides what follows. "1, 4" selects preset 4 and ignores further text; a 0 is
// followed by twelve floats in the order listed below. A bad field in either form gives a default
// object.
ReverbZoneData ParseReverbZoneData(std::string_view text) {
    FieldList fields(text);
    std::int32_t usePreset = 0;
    if (!fields.Int(usePreset)) {
        return ReverbZoneData{};
    }
    ReverbZoneData result{};
    if (usePreset != 0) {
        std::int32_t index = 0;
        if (!fields.Int(index)) {
            return ReverbZoneData{};
        }
        result.usePreset = true;
        result.presetIndex = index;
        result.ApplyPreset(index);
        return result;
    }
    // The floats go into a separate object first, so `result` never holds a half-read set.
    audio::ReverbProperties p{};
    if (!ReadFloatFields(fields, {&p.decayTime, &p.earlyDelay, &p.lateDelay, &p.hfReference, &p.hfDecayRatio,
                                  &p.diffusion, &p.density, &p.lowShelfFrequency, &p.lowShelfGain, &p.highCut,
                                  &p.earlyLateMix, &p.wetLevel})) {
        return ReverbZoneData{};
    }
    result.usePreset = false;
    result.presetIndex = 0;
    result.properties = p;
    return result;
}

CameraState ParseCameraState(std::string_view text) {
    CameraState state{};
    FieldList fields(text);
    // The outcome is ignored on purpose of the format: fields before a bad one are kept, and the
    // others stay at their initial values.
    ReadStateFields(fields, state);
    return state;
}

// The name comes first and so cannot contain a comma. "Wide, 0, 2, -5, 0, 0, 0, 60" gives position
// 0, 2, -5, rotation 0, 0, 0 and field of view 60.
CameraShot ParseCameraShot(std::string_view text) {
    CameraShot shot{};
    FieldList fields(text);
    shot.name = fields.Name();
    ReadStateFields(fields, shot.state);
    return shot;
}

CameraTransition ParseCameraTransition(std::string_view text) {
    CameraTransition transition{};
    FieldList fields(text);
    transition.name = fields.Name();
    // The count tells where the indices end: "Cut, 2, 0, 1, 1.5, 3" gives shots 0 and 1, duration
    // 1.5 and easing 3. After a bad index the place of the duration is unknown, so both later
    // fields keep their initial values.
    if (ReadIndexList(fields, transition.shots) && fields.Float(transition.duration)) {
        fields.Int(transition.easing);
    }
    return transition;
}

// The same layout as a transition, but it ends after the indices. Those read before a bad field
// are kept.
CameraSequence ParseCameraSequence(std::string_view text) {
    CameraSequence sequence{};
    FieldList fields(text);
    sequence.name = fields.Name();
    ReadIndexList(fields, sequence.transitions);
    return sequence;
}

UidPair ParseUidPair(std::string_view text) {
    FieldList fields(text);
    UidPair pair{0, 0};
    // Either both uids are good or the pair is 0, 0; a first uid that was read is dropped when the
    // second is bad.
    if (!fields.UInt64(pair.first) || !fields.UInt64(pair.second)) {
        return UidPair{0, 0};
    }
    return pair;
}

} // namespace Serializer

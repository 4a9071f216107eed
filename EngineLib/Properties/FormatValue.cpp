/*
 * Turns property values into the text form used for serialized records. FormatValue visits the
 * variant, and AppendText picks the branch for the held type at compile time, writing simple
 * values itself and handing composite ones to the Format functions below. Those build their own
 * strings from the same float helpers and separator, so a vector or camera pose reads alike
 * wherever it occurs. No state is kept between calls.
 */
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/NumberText.h"

#include <string>
#include <type_traits>
#include <variant>

namespace Serializer {

namespace {

constexpr std::string_view kSeparator = ", ";

void AppendFloat(std::string &out, float value) {
    out += platform::FormatFloat(static_cast<double>(value));
}

// The separator goes between numbers only, never before the first or after the last, so callers
// that add further fields must append their own. An empty list adds nothing.
void AppendFloats(std::string &out, std::initializer_list<float> values) {
    bool first = true;
    for (const float v : values) {
        if (!first) {
            out += kSeparator;
        }
        first = false;
        AppendFloat(out, v);
    }
}

// Fixes the order of a pose's seven numbers in one place, as both FormatCameraState and
// FormatCameraShot use it: position, then rotation, then field of view.
void AppendStateFloats(std::string &out, const CameraState &state) {
    AppendFloats(out, {state.position.x, state.position.y, state.position.z, state.rotation.x, state.rotation.y,
                       state.rotation.z, state.fieldOfView});
}

// Types are compared exactly, with no conversions, so a bool cannot slip into the int branch. Only
// the matching branch is compiled for a given T, which lets each one use members that other types
// lack.
template <class T> void AppendText(std::string &out, const T &v) {
    if constexpr (std::is_same_v<T, int>) {
        out += std::to_string(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += v ? "1" : "0";
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out += v;
    } else if constexpr (std::is_same_v<T, Vector2D>) {
        out += FormatVector2D(v);
    } else if constexpr (std::is_same_v<T, Vector3D>) {
        out += FormatVector3D(v);
    } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, unsigned int>) {
        out += std::to_string(v);
    } else if constexpr (std::is_same_v<T, GameObject *>) {
        // A null pointer is written as uid 0.
        out += std::to_string(v != nullptr ? v->uid_ : std::uint64_t{0});
    } else if constexpr (std::is_same_v<T, VulkanMeshData>) {
        out += std::to_string(v.meshIndex);
    } else if constexpr (std::is_same_v<T, VulkanTextureData>) {
        out += std::to_string(v.textureIndex);
    } else if constexpr (std::is_same_v<T, Tag>) {
        out += v.name;
    } else if constexpr (std::is_same_v<T, Color>) {
        out += FormatColor(v);
    } else if constexpr (std::is_same_v<T, AssetID>) {
        out += std::to_string(v.uid);
    } else if constexpr (std::is_same_v<T, VulkanMaterialData>) {
        out += std::to_string(v.materialUid);
    } else if constexpr (std::is_same_v<T, BehaviourTreeData>) {
        out += v.treeName;
    } else if constexpr (std::is_same_v<T, SoundType> || std::is_same_v<T, ParticleSystemType> ||
                         std::is_same_v<T, AnimationType> || std::is_same_v<T, ParticleSystemBillboardType> ||
                         std::is_same_v<T, ParticleSystemDirectionType> || std::is_same_v<T, ParticleSystemFillType> ||
                         std::is_same_v<T, ParticleSystemRandomType> || std::is_same_v<T, ButtonFunction>) {
        // The types grouped here need no branches of their own because each keeps its number in a
        // member called value.
        out += std::to_string(v.value);
    } else if constexpr (std::is_same_v<T, AnimatorClip>) {
        out += v.animationName;
    } else if constexpr (std::is_same_v<T, VulkanFontData>) {
        out += std::to_string(v.fontIndex);
    } else if constexpr (std::is_same_v<T, VulkanMaterialGraphData>) {
        out += std::to_string(v.graphUid);
    } else if constexpr (std::is_same_v<T, SoundAssetData>) {
        out += v.soundName;
    } else if constexpr (std::is_same_v<T, AvatarMaskData>) {
        out += std::to_string(v.maskUid);
    } else if constexpr (std::is_same_v<T, GameObjectData>) {
        out += std::to_string(v.objectUid);
    } else if constexpr (std::is_same_v<T, WaypointEdge>) {
        // An edge from node 4 to node 7 with flip set gives "4, 7, 1".
        out += std::to_string(v.nodeA);
        out += kSeparator;
        out += std::to_string(v.nodeB);
        out += kSeparator;
        out += v.flip ? "1" : "0";
    } else if constexpr (std::is_same_v<T, WaypointNode>) {
        out += FormatVector3D(v.position);
    } else if constexpr (std::is_same_v<T, SpriteAnimatorClip>) {
        out += v.spriteAnimationName;
    } else if constexpr (std::is_same_v<T, VulkanCubemapData>) {
        out += std::to_string(v.cubemapIndex);
    } else if constexpr (std::is_same_v<T, DialogueLines>) {
        out += FormatDialogueLines(v);
    } else if constexpr (std::is_same_v<T, ReverbZoneData>) {
        out += FormatReverbZoneData(v);
    } else if constexpr (std::is_same_v<T, CameraState>) {
        out += FormatCameraState(v);
    } else if constexpr (std::is_same_v<T, CameraShot>) {
        out += FormatCameraShot(v);
    } else if constexpr (std::is_same_v<T, CameraTransition>) {
        out += FormatCameraTransition(v);
    } else if constexpr (std::is_same_v<T, FontString>) {
        out += FormatFontString(v);
    } else if constexpr (std::is_same_v<T, CameraSequence>) {
        out += FormatCameraSequence(v);
    } else {
        // The condition depends on T, so it fails only when this branch is instantiated. Adding an
        // alternative to property::value without a branch above therefore stops the build instead
        // of silently writing nothing.
        static_assert(!std::is_same_v<T, T>, "every value alternative needs a text form");
    }
}

} // namespace

// Scans left to right and never looks again at text it has inserted, so a replacement may itself
// contain the searched text. The searched text must not be empty: an empty match would leave start
// where it is and the loop would not end.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(what, start);
        if (at == std::string_view::npos) {
            // Copies what follows the last match, which is the whole text when nothing matched.
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, at - start));
        out.append(with);
        start = at + what.size();
    }
}

// Appends to output without clearing it, so a caller can put a key or prefix there first.
void FormatValue(const property::value &value, std::string &output) {
    std::visit([&output](const auto &v) { AppendText(output, v); }, value);
}

std::string FormatVector2D(const Vector2D &value) {
    std::string out;
    AppendFloats(out, {value.x, value.y});
    return out;
}

std::string FormatVector3D(const Vector3D &value) {
    std::string out;
    AppendFloats(out, {value.x, value.y, value.z});
    return out;
}

std::string FormatColor(const Color &value) {
    std::string out;
    AppendFloats(out, {value.r, value.g, value.b, value.a});
    return out;
}

// The leading flag decides what follows. With a preset, only its index is written, so preset 3
// gives "1, 3" and the custom properties are left out; otherwise "0" is followed by twelve numbers
// whose order is the format.
std::string FormatReverbZoneData(const ReverbZoneData &value) {
    std::string out = value.usePreset ? "1" : "0";
    out += kSeparator;
    if (value.usePreset) {
        out += std::to_string(value.presetIndex);
        return out;
    }
    const audio::ReverbProperties &p = value.properties;
    AppendFloats(out, {p.decayTime, p.earlyDelay, p.lateDelay, p.hfReference, p.hfDecayRatio, p.diffusion, p.density,
                       p.lowShelfFrequency, p.lowShelfGain, p.highCut, p.earlyLateMix, p.wetLevel});
    return out;
}

std::string FormatCameraState(const CameraState &value) {
    std::string out;
    AppendStateFloats(out, value);
    return out;
}

std::string FormatCameraShot(const CameraShot &value) {
    std::string out = value.name;
    out += kSeparator;
    AppendStateFloats(out, value.state);
    return out;
}

// The number of shots comes before the list, since the duration and easing follow it with nothing
// else to mark the boundary. A transition "Pan" through shots 2 and 5 starts "Pan, 2, 2, 5, " and
// without shots it starts "Pan, 0, ", with the duration next in both cases.
std::string FormatCameraTransition(const CameraTransition &value) {
    std::string out = value.name;
    out += kSeparator;
    out += std::to_string(value.shots.size());
    out += kSeparator;
    for (const std::int32_t index : value.shots) {
        out += std::to_string(index);
        out += kSeparator;
    }
    AppendFloat(out, value.duration);
    out += kSeparator;
    out += std::to_string(value.easing);
    return out;
}

// Unlike a transition, nothing follows the list, so the text ends in a separator: "Intro" with
// transitions 0 and 3 gives "Intro, 2, 0, 3, ", and an empty one gives "Intro, 0, ".
std::string FormatCameraSequence(const CameraSequence &value) {
    std::string out = value.name;
    out += kSeparator;
    out += std::to_string(value.transitions.size());
    out += kSeparator;
    for (const std::int32_t index : value.transitions) {
        out += std::to_string(index);
        out += kSeparator;
    }
    return out;
}

std::string FormatUidPair(const UidPair &value) {
    std::string out = std::to_string(value.first);
    out += kSeparator;
    out += std::to_string(value.second);
    return out;
}

// Line breaks are replaced so that the value stays on one line of the file.
std::string FormatFontString(const FontString &value) {
    return ReplaceAll(value.text, "\n", "{NL}");
}

// Built from the display text, not from source, so a change made to text alone is what gets
// written. It reverses the constructor's replacement, a break between "Hi" and "there" becoming
// "Hi~there". Neither counter is written.
std::string FormatDialogueLines(const DialogueLines &value) {
    return ReplaceAll(value.text, "\n", "~");
}

// Carries no count and no trailing separator, unlike the lists inside camera transitions and
// sequences; an empty list gives an empty string.
std::string FormatIntList(const std::vector<std::int32_t> &values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) {
            out += kSeparator;
        }
        out += std::to_string(values[i]);
    }
    return out;
}

} // namespace Serializer

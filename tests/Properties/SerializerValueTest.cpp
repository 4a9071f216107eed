/*
 * Checks how each alternative of property::value turns into text and back, and what a reader gets
 * from text the writer would not produce. FormatValue picks the text form by the alternative held,
 * and ParseValue is told the alternative by number, because the text alone does not show it.
 * Tables of cases drive both directions, and the field readers behind them are then called
 * directly where their rules differ. Tags and object pointers depend on state outside the text,
 * the tag registry and the living objects, so they have tests of their own.
 */
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// FormatValue writes into a string the caller provides. Handing it an empty one makes the result
// the text of this value alone.
std::string Format(const property::value &value) {
    std::string text;
    Serializer::FormatValue(value, text);
    return text;
}

// Builds the zone expected from a text such as "1, 3". The index is stored as given even if no
// preset has it, as with 40 in the fallback cases, and ApplyPreset then fills in the parameters.
ReverbZoneData PresetReverb(std::int32_t index) {
    ReverbZoneData reverb{};
    reverb.usePreset = true;
    reverb.presetIndex = index;
    reverb.ApplyPreset(index);
    return reverb;
}

// Only the position is part of a node's text, so the other members keep their initial values, as
// they do in a node that was read.
WaypointNode NodeAt(Vector3D position) {
    WaypointNode node{};
    node.position = position;
    return node;
}

// A zone with its own parameters is written as "0" and twelve numbers, without an index. The index
// must be 0 here because the text could not carry another one. The numbers have at most two
// decimals and are exact as floats, so six written decimals lose nothing.
ReverbZoneData OwnReverb() {
    ReverbZoneData reverb{};
    reverb.usePreset = false;
    reverb.presetIndex = 0;
    reverb.properties = {1200.0f, 5.0f, 10.5f, 4000.0f, 50.0f, 90.0f, 80.0f, 250.0f, -1.5f, 8000.0f, 75.0f, -6.25f};
    return reverb;
}

struct RoundTripCase {
    const char *name;
    property::value value;
    std::string text;
};

// One value of every alternative, its exact text, and the value read back from that text.
std::vector<RoundTripCase> RoundTripCases() {
    // The seven numbers are written flat, without any mark between the two vectors and the last
    // value, so a reader can tell them apart only by their order.
    const CameraState state{{1.0f, 2.0f, -3.5f}, {10.0f, 20.0f, 30.0f}, 60.0f};
    const std::string stateText = "1.000000, 2.000000, -3.500000, 10.000000, 20.000000, 30.000000, 60.000000";
    // The number in in_place_index is the one stored as Type in files, so moving an alternative
    // within the variant changes what existing files mean. Lists carry their length in front: the
    // shots {0, 1} of "Intro" become "2, 0, 1". A CameraSequence ends in ", " even when it is
    // empty. A WaypointEdge writes its two nodes and its flag; its other members are not in the
    // text.
    std::vector<RoundTripCase> cases = {
        {"int", property::value(std::in_place_index<0>, -42), "-42"},
        {"int lowest", property::value(std::in_place_index<0>, INT_MIN), "-2147483648"},
        {"bool", property::value(std::in_place_index<1>, true), "1"},
        {"bool false", property::value(std::in_place_index<1>, false), "0"},
        {"float", property::value(std::in_place_index<2>, 1.5f), "1.500000"},
        {"negative float", property::value(std::in_place_index<2>, -1234.25f), "-1234.250000"},
        {"string with braces", property::value(std::in_place_index<3>, "a } { b}"), "a } { b}"},
        {"empty string", property::value(std::in_place_index<3>, ""), ""},
        {"Vector2D", property::value(std::in_place_index<4>, Vector2D{1.5f, -2.0f}), "1.500000, -2.000000"},
        {"Vector3D", property::value(std::in_place_index<5>, Vector3D{0.25f, 0.0f, 100.0f}),
         "0.250000, 0.000000, 100.000000"},
        {"uint64", property::value(std::in_place_index<6>, std::numeric_limits<std::uint64_t>::max()),
         "18446744073709551615"},
        {"null GameObject pointer", property::value(std::in_place_index<7>, nullptr), "0"},
        {"unsigned int", property::value(std::in_place_index<8>, 4294967295u), "4294967295"},
        {"VulkanMeshData", property::value(std::in_place_index<9>, VulkanMeshData{17}), "17"},
        {"VulkanTextureData", property::value(std::in_place_index<10>, VulkanTextureData{3}), "3"},
        {"Tag", property::value(std::in_place_index<11>, Tag("Player", TagRegistry::GetTagId("Player"))), "Player"},
        {"Color", property::value(std::in_place_index<12>, Color{0.5f, 0.25f, 0.125f, 1.0f}),
         "0.500000, 0.250000, 0.125000, 1.000000"},
        {"AssetID", property::value(std::in_place_index<13>, AssetID{4611686018427388001ull}), "4611686018427388001"},
        {"VulkanMaterialData", property::value(std::in_place_index<14>, VulkanMaterialData{900001}), "900001"},
        {"BehaviourTreeData", property::value(std::in_place_index<15>, BehaviourTreeData{"Turret Tree"}),
         "Turret Tree"},
        {"SoundType", property::value(std::in_place_index<16>, SoundType{2}), "2"},
        {"ParticleSystemType", property::value(std::in_place_index<17>, ParticleSystemType{1}), "1"},
        {"AnimationType", property::value(std::in_place_index<18>, AnimationType{-1}), "-1"},
        {"AnimatorClip", property::value(std::in_place_index<19>, AnimatorClip{"Walk"}), "Walk"},
        {"VulkanFontData", property::value(std::in_place_index<20>, VulkanFontData{4}), "4"},
        {"VulkanMaterialGraphData", property::value(std::in_place_index<21>, VulkanMaterialGraphData{77}), "77"},
        {"SoundAssetData", property::value(std::in_place_index<22>, SoundAssetData{"Sounds\\Hit.ogg"}),
         "Sounds\\Hit.ogg"},
        {"AvatarMaskData", property::value(std::in_place_index<23>, AvatarMaskData{123}), "123"},
        {"GameObjectData", property::value(std::in_place_index<24>, GameObjectData{2305843009213693952ull}),
         "2305843009213693952"},
        {"ParticleSystemBillboardType", property::value(std::in_place_index<25>, ParticleSystemBillboardType{2}), "2"},
        {"ParticleSystemDirectionType", property::value(std::in_place_index<26>, ParticleSystemDirectionType{3}), "3"},
        {"ParticleSystemFillType", property::value(std::in_place_index<27>, ParticleSystemFillType{1}), "1"},
        {"ParticleSystemRandomType", property::value(std::in_place_index<28>, ParticleSystemRandomType{4}), "4"},
        {"WaypointEdge", property::value(std::in_place_index<29>, WaypointEdge{3, 7, 0.0f, true, {0.0f, 1.0f, 0.0f}}),
         "3, 7, 1"},
        {"WaypointEdge with a negative node",
         property::value(std::in_place_index<29>, WaypointEdge{-1, 2, 0.0f, false, {0.0f, 1.0f, 0.0f}}), "-1, 2, 0"},
        {"WaypointNode", property::value(std::in_place_index<30>, NodeAt({1.5f, -2.0f, 0.25f})),
         "1.500000, -2.000000, 0.250000"},
        {"SpriteAnimatorClip", property::value(std::in_place_index<31>, SpriteAnimatorClip{"Blink"}), "Blink"},
        {"ButtonFunction", property::value(std::in_place_index<32>, ButtonFunction{12}), "12"},
        {"VulkanCubemapData", property::value(std::in_place_index<33>, VulkanCubemapData{1}), "1"},
        {"DialogueLines", property::value(std::in_place_index<34>, DialogueLines("Hello~there")), "Hello~there"},
        {"ReverbZoneData with a preset", property::value(std::in_place_index<35>, PresetReverb(3)), "1, 3"},
        {"ReverbZoneData with its own parameters", property::value(std::in_place_index<35>, OwnReverb()),
         "0, 1200.000000, 5.000000, 10.500000, 4000.000000, 50.000000, 90.000000, 80.000000, 250.000000, "
         "-1.500000, 8000.000000, 75.000000, -6.250000"},
        {"CameraState", property::value(std::in_place_index<36>, state), stateText},
        {"CameraShot", property::value(std::in_place_index<37>, CameraShot{"Wide", state}), "Wide, " + stateText},
        {"CameraTransition", property::value(std::in_place_index<38>, CameraTransition{"Intro", {0, 1}, 1.5f, 3}),
         "Intro, 2, 0, 1, 1.500000, 3"},
        {"CameraTransition without shots",
         property::value(std::in_place_index<38>, CameraTransition{"Cut", {}, 0.5f, 0}), "Cut, 0, 0.500000, 0"},
        {"FontString over two lines", property::value(std::in_place_index<39>, FontString{"Press\nStart"}),
         "Press{NL}Start"},
        {"FontString ending in a line break", property::value(std::in_place_index<39>, FontString{"End\n"}), "End{NL}"},
        {"CameraSequence", property::value(std::in_place_index<40>, CameraSequence{"Opening", {2, 0, 1}}),
         "Opening, 3, 2, 0, 1, "},
        {"CameraSequence without transitions", property::value(std::in_place_index<40>, CameraSequence{"Empty", {}}),
         "Empty, 0, "},
    };
    return cases;
}

TEST(SerializerValue, EveryAlternativeIsWrittenAndReadBack) {
    // Has one flag for each alternative, set by the cases below. An alternative added to the
    // variant makes the loop at the end fail until it gets a case.
    std::vector<bool> covered(property::kValueTypeCount, false);
    for (const RoundTripCase &c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        covered[c.value.index()] = true;
        EXPECT_EQ(Format(c.value), c.text);

        // Into a value of another alternative (the old one is replaced) and into one of the same alternative.
        property::value other = c.value.index() == 3 ? property::value(1.0f) : property::value(std::string("old"));
        // The type has to be passed along with the text, since "2" is just as good for an int, a
        // SoundType or a ParticleSystemBillboardType.
        ASSERT_TRUE(Serializer::ParseValue(c.value.index(), c.text, other));
        EXPECT_EQ(other.index(), c.value.index());
        EXPECT_TRUE(other == c.value);
        property::value same = c.value;
        // Parsing over an equal value must replace it and not add to it; a list of shots, for
        // example, may not grow to twice its length.
        ASSERT_TRUE(Serializer::ParseValue(c.value.index(), c.text, same));
        EXPECT_TRUE(same == c.value);
    }
    for (std::size_t type = 0; type < covered.size(); ++type) {
        EXPECT_TRUE(covered[type]) << "alternative " << type << " has no case";
    }
}

TEST(SerializerValue, FloatsAreWrittenInFixedNotationWithSixDecimals) {
    EXPECT_EQ(Format(property::value(1.5f)), "1.500000");
    // Anything closer to zero than half of the sixth decimal is written as zero, and a negative
    // value keeps its sign in the text.
    EXPECT_EQ(Format(property::value(4.0e-7f)), "0.000000");
    EXPECT_EQ(Format(property::value(-4.0e-7f)), "-0.000000");
    // Large values are written out in full and never with an exponent. 1e10 is exact as a float,
    // so the digits are those of the number itself.
    EXPECT_EQ(Format(property::value(1.0e10f)), "10000000000.000000");
    // Six decimals lose the rest: the text of 0.1 reads back as the float nearest to 0.100000.
    property::value v;
    ASSERT_TRUE(Serializer::ParseValue(2, Format(property::value(0.1f)), v));
    EXPECT_EQ(std::get<float>(v), 0.1f);
    // This is the text written for 4.0e-7 above, so such a small value is zero after saving and
    // loading.
    ASSERT_TRUE(Serializer::ParseValue(2, "0.000000", v));
    EXPECT_EQ(std::get<float>(v), 0.0f);
}

// The type is a field of its own here, since ParseValue has to be told how to read the text.
struct FallbackCase {
    const char *name;
    std::size_t type;
    std::string text;
    property::value expected;
};

// Texts that are not what the writer produces, and what each reads as.
std::vector<FallbackCase> FallbackCases() {
    // Three numbers fill the first vector, and the members behind them stay zero.
    const CameraState state{{1.0f, 2.0f, 3.0f}, {}, 0.0f};
    // A field ends at its "," and the cut then skips two characters, the comma and one blank: in
    // "1,2" that passes over the 2 and leaves nothing. What a bad field costs depends on the type.
    // Vectors and colors keep the fields before it, a WaypointEdge falls back as a whole, and a
    // reverb zone becomes preset 0. Counts are not trusted: "Intro, 2147483647, 4, 5" gives {4,
    // 5}, because the list ends with the text. Numbers out of range become 0 and are not cut to
    // fit.
    return {
        {"bool 2 is true", 1, "2", property::value(true)},
        {"bool \"true\" is no number", 1, "true", property::value(false)},
        {"int with trailing text", 0, "12, 5", property::value(12)},
        {"int with leading blanks", 0, "  -7", property::value(-7)},
        {"int beyond 32 bits", 0, "99999999999", property::value(0)},
        {"int that is no number", 0, "x1", property::value(0)},
        {"float that is no number", 2, "abc", property::value(0.0f)},
        {"float too large", 2, "1e39", property::value(0.0f)},
        {"float with an exponent", 2, "2.5e2", property::value(250.0f)},
        {"uint64 negated", 6, "-1", property::value(std::numeric_limits<std::uint64_t>::max())},
        {"uint64 beyond 64 bits", 6, "18446744073709551616", property::value(std::uint64_t{0})},
        {"unsigned int negated", 8, "-1", property::value(4294967295u)},
        {"unsigned int beyond 32 bits", 8, "4294967296", property::value(0u)},
        {"mesh index that is no number", 9, "mesh", property::value(VulkanMeshData{0})},
        {"Vector3D with two fields", 5, "1.000000, 2.000000", property::value(Vector3D{1.0f, 2.0f, 0.0f})},
        {"Vector3D with a bad second field", 5, "1.000000, x, 3.000000", property::value(Vector3D{1.0f, 0.0f, 0.0f})},
        {"Vector2D without the blank after the comma", 4, "1,2", property::value(Vector2D{1.0f, 0.0f})},
        // With no "," left, the cut drops one character: the digits of the first field are read again.
        {"Vector2D with one field of two digits", 4, "12", property::value(Vector2D{12.0f, 2.0f})},
        {"Color with one field", 12, "0.500000, x", property::value(Color{0.5f, 1.0f, 1.0f, 1.0f})},
        {"WaypointEdge with a bad second node", 29, "3, x, 1", property::value(WaypointEdge{})},
        {"WaypointEdge without its flip", 29, "3, 4", property::value(WaypointEdge{})},
        {"WaypointNode with two fields", 30, "1.000000, 2.000000, ", property::value(WaypointNode{})},
        {"ReverbZoneData 1, 3 selects preset 3", 35, "1, 3", property::value(PresetReverb(3))},
        {"ReverbZoneData with a preset that does not exist", 35, "1, 40", property::value(PresetReverb(40))},
        {"ReverbZoneData 0, x is preset 0", 35, "0, x", property::value(PresetReverb(0))},
        {"ReverbZoneData with a bad fourth parameter", 35, "0, 1.000000, 2.000000, 3.000000, x, 5.000000",
         property::value(PresetReverb(0))},
        {"CameraState with three fields", 36, "1.000000, 2.000000, 3.000000", property::value(state)},
        {"CameraShot without a comma", 37, "Overview", property::value(CameraShot{"Overview", {}})},
        {"CameraShot whose name holds a comma", 37, "Left, right, 1.000000, 2.000000, 3.000000",
         property::value(CameraShot{"Left", {}})},
        {"CameraTransition announcing 3 indices and holding 2", 38, "Intro, 3, 0, 1",
         property::value(CameraTransition{"Intro", {0, 1}, 0.0f, 0})},
        {"CameraTransition with a negative count", 38, "Intro, -1, 0, 1.500000, 3",
         property::value(CameraTransition{"Intro", {}, 0.0f, 0})},
        {"CameraTransition with an absurd count", 38, "Intro, 2147483647, 4, 5",
         property::value(CameraTransition{"Intro", {4, 5}, 0.0f, 0})},
        {"CameraTransition without its easing", 38, "Intro, 1, 2, 1.500000",
         property::value(CameraTransition{"Intro", {2}, 1.5f, 0})},
        {"CameraSequence with a negative count", 40, "Opening, -2, 4, ",
         property::value(CameraSequence{"Opening", {}})},
        {"CameraSequence announcing more than it holds", 40, "Opening, 1000000000, 4, 5, ",
         property::value(CameraSequence{"Opening", {4, 5}})},
        {"CameraSequence with a count that is no number", 40, "Opening, many",
         property::value(CameraSequence{"Opening", {}})},
        {"tilde in dialogue lines", 34, "One~Two~", property::value(DialogueLines("One~Two~"))},
        {"FontString with a line break marker", 39, "a{NL}{NL}b", property::value(FontString{"a\n\nb"})},
        {"FontString without a marker", 39, "plain {NL text}", property::value(FontString{"plain {NL text}"})},
    };
}

TEST(SerializerValue, BadTextsFallBackAsEachAlternativeSays) {
    for (const FallbackCase &c : FallbackCases()) {
        SCOPED_TRACE(c.name);
        // Begins with a string, an alternative that no fallback case asks for, so the index check
        // below shows that the value was really replaced.
        property::value v(std::string("something else"));
        // A fallback counts as success. Callers such as ReadVariable therefore print nothing for
        // these texts, and the default goes into the record silently.
        EXPECT_TRUE(Serializer::ParseValue(c.type, c.text, v));
        EXPECT_EQ(v.index(), c.type);
        EXPECT_TRUE(v == c.expected);
    }
}

TEST(SerializerValue, DisplayTextOfDialogueLinesHasLineBreaksForTildes) {
    property::value v;
    ASSERT_TRUE(Serializer::ParseValue(34, "One~Two", v));
    // The tildes are kept in source, and it is source that matches the stored text. Were the
    // display text written instead, its line breaks would split the line in the file.
    EXPECT_EQ(std::get<DialogueLines>(v).source, "One~Two");
    EXPECT_EQ(std::get<DialogueLines>(v).text, "One\nTwo");
}

TEST(SerializerValue, ParseValueRefusesTypesPastTheLastAlternativeAndBadObjectUids) {
    // The last alternative is 40, so 41 is the first number refused. The value with all bits set
    // is what -1 becomes as a size_t; it must fail the range check like any other large number.
    for (const std::size_t type : {std::size_t{41}, std::size_t{1000}, ~std::size_t{0}}) {
        property::value v(7);
        EXPECT_FALSE(Serializer::ParseValue(type, "5", v));
        // A refused type leaves the target as it was, so a caller may parse straight into a value
        // it wants to keep on failure.
        EXPECT_TRUE(v == property::value(7));
    }
    property::value pointer(3.0f);
    // The object pointer is the alternative that can fail on its text. The target keeps both its
    // old alternative and its old value.
    EXPECT_FALSE(Serializer::ParseValue(7, "not a uid", pointer));
    EXPECT_TRUE(pointer == property::value(3.0f));
    // A number that names no live object reads as null.
    EXPECT_TRUE(Serializer::ParseValue(7, "12345", pointer));
    // A readable uid without an object is a success with null, so a reference to a destroyed
    // object loads without an error message.
    EXPECT_TRUE(pointer == property::value(static_cast<GameObject *>(nullptr)));
}

TEST(SerializerValue, ReverbPresetsAreTheSoundSystemsPresets) {
    const ReverbZoneData bathroom = Serializer::ParseReverbZoneData("1, 3");
    EXPECT_TRUE(bathroom.usePreset);
    EXPECT_EQ(bathroom.presetIndex, 3);
    // The text held only "1, 3", so these parameters come from the preset and not from the file. A
    // change to a preset thus also changes zones already saved with it.
    EXPECT_EQ(bathroom.properties.decayTime, 1500.0f);
    EXPECT_EQ(bathroom.properties.density, 60.0f);
    EXPECT_EQ(bathroom.properties.highCut, 2900.0f);
    EXPECT_EQ(bathroom.properties.wetLevel, 0.5f);
    // Any index that names no preset gives the "off" preset; a new record holds preset 0 (generic).
    const ReverbZoneData off = Serializer::ParseReverbZoneData("1, -4");
    // The index is kept as it was read even though no preset has it; only the parameters fall back
    // to "off".
    EXPECT_EQ(off.presetIndex, -4);
    EXPECT_EQ(off.properties.wetLevel, -80.0f);
    EXPECT_EQ(off.properties.highCut, 20.0f);
    EXPECT_EQ(ReverbZoneData{}.properties.highCut, 14500.0f);
    EXPECT_EQ(ReverbZoneData{}.properties.wetLevel, -8.0f);
}

TEST(SerializerValue, ReadingATagAddsItsNameToTheTagRegistry) {
    // Parsing has a lasting side effect on the registry, which is why the name is one that belongs
    // to this test alone.
    const Tag tag = Serializer::ParseTag("SerializerValueTestTag");
    EXPECT_EQ(tag.name, "SerializerValueTestTag");
    EXPECT_EQ(tag.id, TagRegistry::GetTagId("SerializerValueTestTag"));
    // This name reads as the default tag, so it compares equal to a Tag that was never set.
    EXPECT_EQ(Serializer::ParseTag("NoCollision"), Tag());
}

TEST(SerializerValue, FieldCodecsNotUsedByParseValue) {
    struct IntListCase {
        std::string text;
        std::vector<std::int32_t> expected;
    };
    // An int list is all or nothing: in "1, x, 3" the bad second entry also discards the 1 before
    // it. That differs from the lists inside camera transitions and sequences, which keep the
    // entries read before the text ran out.
    const std::vector<IntListCase> lists = {
        {"", {}},         {"5", {5}},  {"1, 2, -3", {1, 2, -3}},
        {"1, x, 3", {}},  {"1, ", {}}, {"1,2", {}}, // the cut skips the 2 and lands past the end
        {"7, 8", {7, 8}},
    };
    for (const IntListCase &c : lists) {
        EXPECT_EQ(Serializer::ParseIntList(c.text), c.expected) << '"' << c.text << '"';
    }
    // No separator follows the last number, which the reader relies on: "1, " has an empty last
    // entry and would read as an empty list.
    EXPECT_EQ(Serializer::FormatIntList({1, 2, -3}), "1, 2, -3");
    EXPECT_EQ(Serializer::FormatIntList({}), "");

    // Here the fields not read are 0 and the last one is 1. ParseValue reads the same text as a
    // Color with 1 in all of them, so the two readers cannot be swapped for each other.
    EXPECT_EQ(Serializer::ParseFloat4("0.500000, x"), (Color{0.5f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Serializer::ParseFloat4("1.000000, 2.000000, 3.000000, 4.000000"), (Color{1.0f, 2.0f, 3.0f, 4.0f}));

    EXPECT_EQ(Serializer::FormatUidPair({4611686018427388001ull, 7}), "4611686018427388001, 7");
    EXPECT_EQ(Serializer::ParseUidPair("4611686018427388001, 7"), (Serializer::UidPair{4611686018427388001ull, 7}));
    // Both halves must be readable. A bad second uid clears the first as well, so a caller never
    // gets half a pair.
    EXPECT_EQ(Serializer::ParseUidPair("4611686018427388001, x"), (Serializer::UidPair{0, 0}));
    EXPECT_EQ(Serializer::ParseUidPair("12"), (Serializer::UidPair{12, 2})); // the cut drops one character
    // With one digit the cut leaves an empty text, which is no number, so the whole pair becomes
    // zero although the 7 itself could be read.
    EXPECT_EQ(Serializer::ParseUidPair("7"), (Serializer::UidPair{0, 0}));
}

// No field can use a value that is not finite: the float reader takes such text as a bad number.
TEST(SerializerValue, FloatReaderTakesInfinityAndNotANumberAsBadNumbers) {
    EXPECT_EQ(Serializer::ParseFloat("inf"), 0.0f);
    EXPECT_EQ(Serializer::ParseFloat("-Infinity"), 0.0f);
    EXPECT_EQ(Serializer::ParseFloat("nan"), 0.0f);
    // Too large even for a double, which would give infinity; it ends as 0 like the spelled-out
    // forms.
    EXPECT_EQ(Serializer::ParseFloat("1e999"), 0.0f);
    EXPECT_EQ(Serializer::ParseFloat("-1e999"), 0.0f);
    // Reading stops at the bad field, so the good 3 behind it is not used either.
    EXPECT_EQ(Serializer::ParseVector3D("1.000000, nan, 3.000000"), (Vector3D{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Serializer::ParseFloat("1e-50"), 0.0f);
    // Leading blanks are skipped, a digit before the point is not needed, and what follows the
    // number is ignored.
    EXPECT_EQ(Serializer::ParseFloat("  .5x"), 0.5f);
}

using SerializerObjects = testing_support::ObjectWorld;

TEST_F(SerializerObjects, AnObjectPointerIsWrittenAsItsUidAndReadBackWhileTheObjectLives) {
    GameObject *crate = Make("Crate");
    // The text is made while the object lives and is used again after its destruction, so nothing
    // below has to look into the destroyed object.
    const std::string text = Format(property::value(crate));
    EXPECT_EQ(text, std::to_string(crate->uid_));
    property::value v;
    ASSERT_TRUE(Serializer::ParseValue(7, text, v));
    // The lookup returns the living object itself and not a copy, so references between objects
    // survive saving and loading.
    EXPECT_EQ(std::get<GameObject *>(v), crate);
    GameObject::Destroy(crate);
    // The same text now finds no object. Parsing still succeeds and overwrites the old pointer
    // with null, so no dangling pointer is left in the value.
    ASSERT_TRUE(Serializer::ParseValue(7, text, v));
    EXPECT_EQ(std::get<GameObject *>(v), nullptr);
}

} // namespace

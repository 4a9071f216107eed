/*
 * Pins down the variant that carries property values and the dialogue text type it can hold. The
 * position of each alternative is fixed at compile time, and the tests use the same numbers to
 * construct alternatives directly. They cover default contents, replacement of one alternative by
 * another, reading the wrong one, and what a copied dialogue line keeps.
 */
#include "EngineLib/Properties/PropertyValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using property::type_index_v;

// The alternative index is the "Type" number stored in every file: each one is pinned here.
static_assert(type_index_v<int> == 0 && type_index_v<bool> == 1 && type_index_v<float> == 2 &&
              type_index_v<std::string> == 3 && type_index_v<Vector2D> == 4 && type_index_v<Vector3D> == 5 &&
              type_index_v<std::uint64_t> == 6 && type_index_v<GameObject *> == 7 && type_index_v<unsigned int> == 8 &&
              type_index_v<VulkanMeshData> == 9 && type_index_v<VulkanTextureData> == 10 && type_index_v<Tag> == 11 &&
              type_index_v<Color> == 12 && type_index_v<AssetID> == 13 && type_index_v<VulkanMaterialData> == 14 &&
              type_index_v<BehaviourTreeData> == 15 && type_index_v<SoundType> == 16 &&
              type_index_v<ParticleSystemType> == 17 && type_index_v<AnimationType> == 18 &&
              type_index_v<AnimatorClip> == 19 && type_index_v<VulkanFontData> == 20 &&
              type_index_v<VulkanMaterialGraphData> == 21 && type_index_v<SoundAssetData> == 22 &&
              type_index_v<AvatarMaskData> == 23 && type_index_v<GameObjectData> == 24 &&
              type_index_v<ParticleSystemBillboardType> == 25 && type_index_v<ParticleSystemDirectionType> == 26 &&
              type_index_v<ParticleSystemFillType> == 27 && type_index_v<ParticleSystemRandomType> == 28 &&
              type_index_v<WaypointEdge> == 29 && type_index_v<WaypointNode> == 30 &&
              type_index_v<SpriteAnimatorClip> == 31 && type_index_v<ButtonFunction> == 32 &&
              type_index_v<VulkanCubemapData> == 33 && type_index_v<DialogueLines> == 34 &&
              type_index_v<ReverbZoneData> == 35 && type_index_v<CameraState> == 36 && type_index_v<CameraShot> == 37 &&
              type_index_v<CameraTransition> == 38 && type_index_v<FontString> == 39 &&
              type_index_v<CameraSequence> == 40 && property::kValueTypeCount == 41);

// A default-constructed variant value-initialises its first alternative, so this holds only while
// int stays at index 0.
TEST(PropertyValue, DefaultHoldsIntZero) {
    const property::value v;
    EXPECT_EQ(v.index(), 0u);
    EXPECT_EQ(std::get<int>(v), 0);
}

// in_place_index<N> without further arguments value-initialises alternative N, so the checks see
// the type's own defaults. The numbers follow the static_assert above: 15 selects
// BehaviourTreeData and 11 selects Tag.
TEST(PropertyValue, RecordsStartAtTheirDefaults) {
    EXPECT_EQ(std::get<15>(property::value(std::in_place_index<15>)).treeName, "Default");
    const Tag tag = std::get<11>(property::value(std::in_place_index<11>));
    EXPECT_EQ(tag.name, "NoCollision");
    EXPECT_EQ(tag.id, 2u);
    EXPECT_EQ(std::get<12>(property::value(std::in_place_index<12>)), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    const WaypointEdge edge = std::get<29>(property::value(std::in_place_index<29>));
    EXPECT_EQ(edge.nodeA, 0);
    EXPECT_EQ(edge.nodeB, 0);
    EXPECT_FALSE(edge.flip);
    // The default normal has length one; a plain zeroed vector would fail here.
    EXPECT_EQ(edge.normal, (Vector3D{0.0f, 1.0f, 0.0f}));
    const WaypointNode node = std::get<30>(property::value(std::in_place_index<30>));
    EXPECT_EQ(node.position, Vector3D{});
    EXPECT_TRUE(node.neighbours.empty());
    const ReverbZoneData reverb = std::get<35>(property::value(std::in_place_index<35>));
    EXPECT_TRUE(reverb.usePreset);
    EXPECT_EQ(reverb.presetIndex, 0);
    // Value-initialisation makes the pointer null instead of leaving it indeterminate.
    EXPECT_EQ(std::get<7>(property::value(std::in_place_index<7>)), nullptr);
    const CameraTransition transition = std::get<38>(property::value(std::in_place_index<38>));
    EXPECT_TRUE(transition.name.empty());
    EXPECT_TRUE(transition.shots.empty());
    EXPECT_EQ(transition.duration, 0.0f);
    EXPECT_EQ(transition.easing, 0);
}

TEST(PropertyValue, ReplacingACameraTransitionByAnIntFreesIt) {
    // 64 characters exceed the in-place buffer of the common std::string implementations, so the
    // name and the shots both own heap memory that must be released on assignment.
    property::value v = CameraTransition{std::string(64, 'n'), {0, 1, 2}, 1.5f, 3};
    ASSERT_EQ(v.index(), 38u);
    v = 7; // the sanitizer build reports a leak should the name or the index array survive
    EXPECT_EQ(v.index(), 0u);
    EXPECT_EQ(std::get<int>(v), 7);
}

// Reading does not convert: a held 1.5f is not truncated to 1 when an int is asked for.
TEST(PropertyValue, WrongAlternativeThrowsBadVariantAccess) {
    const property::value v = 1.5f;
    EXPECT_THROW((void)std::get<int>(v), std::bad_variant_access);
}

// The source stays as written, while each ~ becomes exactly one newline in the text. Both strings
// therefore have the same length, and ~~ yields two line breaks.
TEST(DialogueLines, TildeMarksALineBreakInTheDisplayText) {
    const DialogueLines twoWords("Hello~world");
    EXPECT_EQ(twoWords.source, "Hello~world");
    EXPECT_EQ(twoWords.text, "Hello\nworld");
    const DialogueLines tildes("~~");
    EXPECT_EQ(tildes.source, "~~");
    EXPECT_EQ(tildes.text, "\n\n");
    const DialogueLines empty;
    EXPECT_TRUE(empty.source.empty());
    EXPECT_TRUE(empty.text.empty());
}

// Copy construction and assignment must follow the same rule for the counters. The starting values
// 3 and 5 differ, so a copy that mixed the two up would be noticed.
TEST(DialogueLines, CopyKeepsTheFirstCounterAndResetsTheSecond) {
    DialogueLines original("a~b");
    original.copiedCounter = 3;
    original.localCounter = 5;
    const DialogueLines copy(original);
    EXPECT_EQ(copy.source, "a~b");
    EXPECT_EQ(copy.text, "a\nb");
    EXPECT_EQ(copy.copiedCounter, 3);
    EXPECT_EQ(copy.localCounter, 0);
    DialogueLines assigned;
    // Set to a nonzero value first, so that the 0 expected later proves a reset: keeping the old
    // value would give 9, and copying would give 5.
    assigned.localCounter = 9;
    assigned = original;
    EXPECT_EQ(assigned.copiedCounter, 3);
    EXPECT_EQ(assigned.localCounter, 0);
    EXPECT_EQ(assigned.text, "a\nb");
}

} // namespace

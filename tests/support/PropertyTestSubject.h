#pragma once
#include "EngineLib/Properties/Properties.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A record kept in a vector by the test subject.
struct TestRecord : property::base {
    PROPERTY_CLASS(TestRecord);

public:
    float delay = 0.0f;
    std::string label;
};

// A reflected base class.
class TestBase : public property::base {
    PROPERTY_CLASS(TestBase);

public:
    bool isEnabled = true;
};

// A class with one member of every value alternative, a reflected base, a group inside a group, every kind of
// container, a vector of records, the fixed array of four strings and members carrying each declarable flag.
class TestSubject : public TestBase {
    PROPERTY_CLASS(TestSubject);

public:
    int intValue = 0;
    bool boolValue = false;
    float floatValue = 0.0f;
    std::string stringValue;
    Vector2D vector2{};
    Vector3D vector3{};
    std::uint64_t uint64Value = 0;
    GameObject *objectPointer = nullptr;
    unsigned int uintValue = 0;
    VulkanMeshData mesh{};
    VulkanTextureData texture{};
    Tag tag{};
    Color color{};
    AssetID asset{};
    VulkanMaterialData material{};
    BehaviourTreeData tree{};
    SoundType soundType{};
    ParticleSystemType particleType{};
    AnimationType animationType{};
    AnimatorClip clip{};
    VulkanFontData font{};
    VulkanMaterialGraphData materialGraph{};
    SoundAssetData sound{};
    AvatarMaskData mask{};
    GameObjectData object{};
    ParticleSystemBillboardType billboardType{};
    ParticleSystemDirectionType directionType{};
    ParticleSystemFillType fillType{};
    ParticleSystemRandomType randomType{};
    WaypointEdge edge{};
    WaypointNode node{};
    SpriteAnimatorClip spriteClip{};
    ButtonFunction func_{};
    VulkanCubemapData cubemap{};
    DialogueLines line{};
    ReverbZoneData reverb{};
    CameraState cameraState{};
    CameraShot shot{};
    CameraTransition transition{};
    FontString fontString{};
    CameraSequence sequence{};

    // In "$Outer", and "$Inner" inside it.
    float outerValue = 0.0f;
    int innerValue = 0;

    std::vector<std::string> names{"first"};
    std::vector<float> floats{1.5f};
    std::vector<int> ints;
    std::vector<AnimatorClip> animatorClips{AnimatorClip{"Walk"}};
    std::vector<SpriteAnimatorClip> spriteClips{SpriteAnimatorClip{"Blink"}};
    std::vector<GameObjectData> eventObjects{GameObjectData{7}};
    std::vector<AvatarMaskData> masks{AvatarMaskData{9}};
    std::vector<Color> colors{Color{0.5f, 0.25f, 0.125f, 1.0f}};
    std::vector<Vector3D> positions{Vector3D{1.0f, 2.0f, 3.0f}};
    std::vector<Tag> tagsToCheck_{Tag{"Player", 4}};
    std::vector<CameraShot> allShots{CameraShot{}};
    std::vector<CameraTransition> allTransitions{CameraTransition{}};
    std::vector<CameraSequence> allSequences{CameraSequence{}};
    std::vector<DialogueLines> lines{DialogueLines{"Hello~there"}};
    std::vector<WaypointEdge> waypointEdges{WaypointEdge{}};
    std::vector<WaypointNode> waypoints{WaypointNode{}};
    std::vector<TestRecord> records = std::vector<TestRecord>(2);
    std::array<std::string, 4> buttonNameArray_{"a", "b", "c", "d"};

    int refused = 0;                 // 0x01
    int unlisted = 0;                // 0x02
    std::string hidden;              // 0x04
    std::uint64_t uid_ = 0;          // published as AssetID
    std::vector<std::uint64_t> uids; // published as a vector of GameObjectData
};

} // namespace testing_support

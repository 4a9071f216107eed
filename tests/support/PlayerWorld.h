#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "tests/support/SoundWorld.h"

#include <cstdint>
#include <string>
#include <vector>

class AABBCollider3D;
class Animation;
class Animator;
class GameObject;
class PlayerCharacter;
class PlayerPuppet;
class PointLight;
class Prefab;
class RigidBody;
class Scene;
class SoundPlayer;
class VulkanCamera;
class VulkanRenderer;

namespace testing_support {

// The player character on a scene built in code ("Arena"), run by the game's own pass on the headless platform: the
// camera, the puppet with what its set-up needs, the regen zone, and the player with his body, box, capsule, sound
// player (27 sounds "S0" ... "S26", 4 and 21 loops), the model's animator two levels down under "Model" and the
// light. The player's clips play over a one-bone table of 64 frames.
class PlayerWorld : public SoundWorld {
protected:
    static constexpr std::uint32_t kMesh = 7;
    static constexpr float kFrame60 = 1.0f / 60.0f;
    static constexpr int kSoundCount = 27; // up to three footstep sounds

    void SetUp() override;
    void TearDown() override;

    // A clip of the player's animator (listed by BuildScene) with frames 0 to `last` over the seconds.
    Animation *AddClip(const std::string &name, std::int32_t mode, std::int32_t last, float seconds);

    GameObject *Add(const std::string &name, const Vector3D &position = {}, GameObject *parent = nullptr);
    // A prefab of the object's tree under the name; the source is destroyed.
    void MakePrefab(const std::string &name, GameObject *source);
    // The camera, the puppet, the regen zone with a child, and the player with its body, sound player, collider,
    // the model's animator under "Model" and the light. Nothing is loaded or set up yet.
    void BuildScene(bool withSounds = true, bool withZone = true);
    void LoadAndInit();
    // A floor box under the player on the layer the player's box collides with.
    void AddFloor();
    // One pass of the game: update, one fixed step with physics, late update, sound.
    void Pass(float seconds = kFrame60);
    // Channels started on the player's sound at the index.
    int Started(int index);
    // The clip of the animator's base layer; "" when none.
    std::string BaseClip();

    Scene *scene_ = nullptr;
    std::vector<Prefab *> prefabs_;
    std::vector<Animation *> clips_;
    VulkanCamera *camera_ = nullptr;
    PlayerPuppet *puppet_ = nullptr;
    GameObject *zone_ = nullptr;
    GameObject *playerObject_ = nullptr;
    RigidBody *body_ = nullptr;
    AABBCollider3D *box_ = nullptr;
    SoundPlayer *sounds_ = nullptr;
    PlayerCharacter *player_ = nullptr;
    Animator *animator_ = nullptr;
    VulkanRenderer *modelRenderer_ = nullptr;
    PointLight *light_ = nullptr;
};

} // namespace testing_support

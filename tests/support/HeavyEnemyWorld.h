#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "tests/support/LightEnemyWorld.h"

#include <vector>

class Animation;
class HeavyEnemy;
class KnockbackVolume;
class ShakeObject;

namespace testing_support {

// A heavy enemy as its prefab holds it, in a level with the player, the puppet and a camera with a shake: the enemy's
// object "HeavyEnemy" with its body and its sound player listing the content's heavy enemy sounds (the last two
// loops); the model "Mesh" with an animator listing the eleven clips, a renderer and a shake; the forearm bones with
// a line renderer each and the fist trail; the "AttackCollider" trigger box with its knock-back volume; the three
// particle places. The clips are made here, of known lengths, posing nothing. The tree is built without the objects
// named in skip_ and the components named in skipComponents_; the set-up is left to the test.
class HeavyEnemyWorld : public LightEnemyWorld {
protected:
    void SetUp() override;

    // Builds the tree. Components that can be left out: "SoundPlayer", "Animator", "ShakeObject", "MeshRenderer",
    // "LeftLine", "RightLine", "Trail", "KnockbackVolume", "PlayerPuppet", "CameraShake".
    void Build();
    // The enemy's set-up, with what it printed kept.
    void Init();
    void Start() {
        Build();
        Init();
    }
    // Frames of 1/60 s until the base layer's clip changes or the frames run out; the number of frames run.
    int RunUntilClipChanges(int frames);

    HeavyEnemy *heavy_ = nullptr;
    GameObject *attackCollider_ = nullptr;
    KnockbackVolume *volume_ = nullptr;
    GameObject *camera_ = nullptr;
    ShakeObject *cameraShake_ = nullptr;
    ShakeObject *meshShake_ = nullptr;
    std::vector<Animation *> heavyClips_; // by animation state
};

} // namespace testing_support

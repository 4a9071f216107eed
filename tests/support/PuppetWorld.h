#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "tests/support/ColliderWorld.h"
#include "tests/support/RecordingAudioSystem.h"
#include "tests/support/SyntheticClips.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class Animation;
class Animator;
class GameObject;
class PlayerCharacter;
class PlayerPuppet;
class Prefab;
class RigidBody;
class ScreenFlashEffect;
class Scene;
class SoundPlayer;

namespace testing_support {

// A level with the player and the puppet as a scene holds them: the camera, the player with his body, sounds and
// animator, the puppet with its hitboxes, explosions, animator (and its seat bone), light, bar and sounds, the
// indicators and the regen zone; clips of known lengths; a focused headless window; a recording audio layer. The
// scene is built without the objects named in skip_, and the set-up of the player and the puppet is left to the
// test (Init).
class PuppetWorld : public ColliderWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene (named sceneName_) without the objects named in skip_ and without the components named in
    // skipComponents_ ("PlayerCharacter", "PlayerBody", "ProgressBar", "PuppetSounds", "PuppetAnimator", "Camera",
    // "PointLight", "PuppetRenderer", "PlayerAnimator").
    void Build();
    // The player's set-up, then the puppet's, as the scene's set-up broadcast runs them.
    void Init();
    // Builds and sets up.
    void Start() {
        Build();
        Init();
    }

    // One pass of the game's own update at that frame time, with a fixed step when one is due (a fixed step is due
    // in every pass of at least one step; shorter passes collect time until one is).
    void Frame(float seconds);
    // What the last Frame printed on standard output.
    const std::string &Printed() const { return printed_; }

    // A screen flash of four entries in the scene, set up and bound to the puppet as its set-up binds one.
    ScreenFlashEffect *AddScreenFlash();

    // Plays of the named sound recorded by the audio layer.
    int Plays(const std::string &sound) const;

    // A clip of that name and length with that many frames. Made before Build, a clip whose name begins "Puppet_"
    // is listed on the puppet's animator and one that begins "MC_" on the player's.
    Animation *Clip(const std::string &name, float seconds, std::int32_t mode = 0, std::int32_t frames = 10);

    // A prefab of the source's tree under the name, known to the asset manager until the tear-down (after the
    // scene's instances are gone); the source is destroyed.
    Prefab *MakePrefab(const std::string &name, GameObject *source);
    // A prefab of one bare object of that name.
    Prefab *MakePrefab(const std::string &name);

    std::string sceneName_ = "Level";
    std::set<std::string> skip_;
    std::set<std::string> skipComponents_;

    Scene *scene_ = nullptr;
    GameObject *camera_ = nullptr;
    GameObject *player_ = nullptr;
    GameObject *puppetObject_ = nullptr;
    GameObject *seat_ = nullptr;
    PlayerPuppet *puppet_ = nullptr;
    PlayerCharacter *character_ = nullptr;
    RigidBody *puppetBody_ = nullptr;
    RigidBody *playerBody_ = nullptr;
    Animator *puppetAnimator_ = nullptr;
    SoundPlayer *puppetSounds_ = nullptr;
    SoundPlayer *playerSounds_ = nullptr;
    TempDir dir_;
    std::vector<Prefab *> prefabs_;

    RecordingAudioSystem &Audio() { return audio_->audio; }

private:
    // The puppet's model with its animator (the world's puppet clips) and renderer, unless skipped; null stays null.
    GameObject *MakePuppetModel(GameObject *model);

    std::unique_ptr<SoundSystemScope> audio_;
    SyntheticClips clips_;
    std::string savedRoot_;
    float collected_ = 0.0f;
    std::string printed_;
};

} // namespace testing_support

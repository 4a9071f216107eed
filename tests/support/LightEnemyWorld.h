#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "tests/support/EnemyWorld.h"
#include "tests/support/RecordingAudioSystem.h"
#include "tests/support/SyntheticClips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Animation;
class Animator;
class GameObject;
class LightEnemyCharacter;
class LineRenderer;
class Prefab;
class ShakeObject;
class SoundPlayer;
class VulkanRenderer;

namespace testing_support {

// A light enemy as its prefab holds it, in a level with the player and the puppet: the enemy's object with its
// body and its sound player listing the content's light enemy sounds (the last a loop); the model "Mesh" with an
// animator listing the thirteen clips, a renderer and a shake; the forearm bones with a line renderer each; the
// hand trails and the spin volume. The clips are made here, of known lengths, posing nothing. The recording audio
// layer plays the sounds. The tree is built without the objects named in skip_ and the components named in
// skipComponents_ ("Body" is never left out: without it the enemy cannot be set up); the set-up is left to the test.
class LightEnemyWorld : public EnemyWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the tree. Components that can be left out: "SoundPlayer", "Animator", "ShakeObject", "MeshRenderer",
    // "LeftLine", "RightLine", "LeftTrail", "RightTrail", "PlayerPuppet".
    void Build();
    // The enemy's set-up, with what it printed kept.
    void Init();
    void Start() {
        Build();
        Init();
    }
    // The level replaced by an empty one, its objects destroyed, for a test that builds the tree again.
    void NewLevel();
    // One pass of the game's update at that frame time, with a fixed step when one is due.
    void Frame(float seconds);
    // Passes of Frame at 1/60 s.
    void Step(int frames = 1);
    // Passes of Frame at 1/60 s until the condition holds after one: the number run, or -1 when it never did within
    // the limit.
    int Until(const std::function<bool()> &condition, int limit = 600);

    // A clip of that name and length with that many frames, listed on the enemy's animator when made before Build.
    Animation *Clip(const std::string &name, float seconds, std::int32_t mode, std::int32_t frames);

    // A prefab of one bare object under the name, known to the asset manager until the tear-down.
    Prefab *MakePrefab(const std::string &name);

    // The recorded plays of the enemy's sound at the index.
    int Plays(unsigned index) const;
    // The indices of the enemy's sounds played since the mark, in order.
    std::vector<unsigned> PlayedSince(std::size_t mark) const;
    std::size_t LogMark() const { return Audio().log.size(); }

    RecordingAudioSystem &Audio() const { return audio_->audio; }

    // The ways a fight is cut short, by label: "death" (the rest of the health taken), "reset" and "deactivate".
    template <class E> struct FightCut {
        const char *label;
        std::function<void(E &)> cut;
    };
    template <class E> static std::vector<FightCut<E>> FightCuts() {
        return {
            {"death", [](E &e) { e.TakeDamage(e.currHp_, nullptr); }},
            {"reset", [](E &e) { e.Reset(); }},
            {"deactivate", [](E &e) { e.Deactivate(); }},
        };
    }
    // The player ahead of the enemy and the puppet beside it, both in sight.
    void PlaceInSight();
    // The name of the clip on the animator's base layer; "" for none.
    std::string BaseClip() const;
    // The pause menu's entries for the enemy's sound at the index; for any of its sounds when the index is -1.
    int PausedEntries(int index = -1) const;

    // What an asleep enemy's activation shows at once: before it, no state flags and the sleep clip; after it, the
    // waking flag in the wake state and clip, the wake sound played and then the loop, a place with the director,
    // one pause-menu entry (PausedEntries(pausedIndex)), and the body lighting up towards its emissive colour over
    // the wake clip's seconds.
    struct Activation {
        std::string sleepClip;
        int wakeState;
        std::string wakeClip;
        unsigned loop;
        int pausedIndex;
        float wakeSeconds;
    };
    template <class E> void ExpectActivationWakes(E &enemy, const Activation &expected) {
        ASSERT_EQ(enemy.stateFlags, 0u);
        ASSERT_EQ(BaseClip(), expected.sleepClip);
        enemy.bodyEmissiveCol_ = Color(0.2f, 0.4f, 0.6f, 1.0f);
        const std::size_t mark = LogMark();
        enemy.Activate();
        EXPECT_EQ(enemy.stateFlags, E::WAKING);
        EXPECT_EQ(enemy.animState, expected.wakeState);
        EXPECT_EQ(BaseClip(), expected.wakeClip);
        EXPECT_EQ(PlayedSince(mark), (std::vector<unsigned>{E::kWakeSound, expected.loop}));
        EXPECT_TRUE(ListedWithDirector(enemy));
        EXPECT_EQ(PausedEntries(expected.pausedIndex), 1);
        EXPECT_FLOAT_EQ(enemy.colourFadeTimer, expected.wakeSeconds) << "the body lights up over the wake clip";
        EXPECT_EQ(enemy.colourFadeTarget.b, 0.6f);
    }

    // The parts of Build that the enemy families share. An object is made unless skip_ names it, a component unless
    // skipComponents_ names it.
    bool Wanted(const std::string &name) const { return skip_.count(name) == 0; }
    bool Keeps(const std::string &component) const { return skipComponents_.count(component) == 0; }
    // A wanted child of the parent at the local position; none when the parent is none or the name is skipped.
    GameObject *WantedChild(GameObject *parent, const std::string &name, const Vector3D &local);
    // The level's player and puppet (with its "PlayerPuppet"), those wanted.
    void BuildPlayerAndPuppet();
    // The enemy's object under the name at position_ with its body and a sound player listing soundNames_.
    void BuildEnemyObject(const std::string &name);
    // The model under the name on the enemy's object, with the animator listing the clips, the renderer and the
    // shake; the shake made, if any.
    ShakeObject *BuildMesh(const std::string &name, const std::vector<Animation *> &clips);

    std::set<std::string> skip_;
    std::set<std::string> skipComponents_;
    // The enemy's sounds by index, below "Sounds\"; those whose file name begins "L_" loop. The content's by default.
    std::vector<std::string> soundNames_;
    Vector3D position_{2.0f, 0.5f, 3.0f};

    GameObject *enemyObject_ = nullptr;
    LightEnemyCharacter *enemy_ = nullptr;
    GameObject *mesh_ = nullptr;
    Animator *animator_ = nullptr;
    VulkanRenderer *renderer_ = nullptr;
    SoundPlayer *sounds_ = nullptr;
    GameObject *bones_[2] = {nullptr, nullptr};
    LineRenderer *lines_[2] = {nullptr, nullptr};
    GameObject *spinAttack_ = nullptr;
    GameObject *player_ = nullptr;
    GameObject *puppet_ = nullptr;
    std::string printed_;

private:
    std::unique_ptr<SoundSystemScope> audio_;
    SyntheticClips clips_;
    std::vector<Prefab *> prefabs_;
    std::string savedRoot_;
    float collected_ = 0.0f;
};

} // namespace testing_support

// The music controller over a recording audio layer: binding its sound player, the first track by scene, the
// start of every track after half a second, track changes with the rewind from calm, and the unbound cases.
#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "tests/support/SoundWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Each test builds one object carrying a sound player and a music controller, drives the
// controller by hand, and checks the result through the recorded audio calls and the states of the
// player's instances. The controller's track and player are static, so the fixture resets them on
// both sides of a test. A scene must be current before the controller is initialised, because that
// is when the first track is chosen.
class BGMControllerTest : public testing_support::SoundWorld {
protected:
    void SetUp() override {
        SoundWorld::SetUp();
        BGMController::MusicPlayer = ObjectRef<SoundPlayer>();
        BGMController::CurrentTrack = MUSIC_NONE;
        BGMController::PreviousTrack = MUSIC_NONE;
        // The current scene is a global pointer; it is kept here so that TearDown can put it back
        // after a test has pointed it at a scene of its own.
        savedScene_ = SceneManager::CurrentScene;
    }
    void TearDown() override {
        BGMController::MusicPlayer = ObjectRef<SoundPlayer>();
        BGMController::CurrentTrack = MUSIC_NONE;
        BGMController::PreviousTrack = MUSIC_NONE;
        // A test that frees its scene itself must also set scene_ to null, or it would be deleted
        // a second time here.
        if (scene_ != nullptr) {
            MemoryPool::Delete(scene_);
        }
        SceneManager::CurrentScene = savedScene_;
        SoundWorld::TearDown();
    }
    // The previous scene_ is overwritten without being freed, so a test that needs a second scene
    // deletes the first one before calling this again.
    void InScene(const std::string &name) {
        scene_ = MemoryPool::New<Scene>(name);
        SceneManager::CurrentScene = scene_;
    }
    // A music player with the seven tracks (index 3 unused) and its controller, initialised.
    BGMController *MusicObject() {
        // A track number is used directly as an index into this list, so the empty entry keeps the
        // boss tracks at 4, 5 and 6. Being a one-shot, it is passed over by whatever handles music
        // only.
        SoundPlayer *player = Player({{"Music\\L_Calm", SOUND_MUSIC},
                                      {"Music\\L_Combat", SOUND_MUSIC},
                                      {"Music\\L_PuppetDown", SOUND_MUSIC},
                                      {"", SOUND_ONE_SHOT},
                                      {"Music\\L_BossFight", SOUND_MUSIC},
                                      {"Music\\L_BossTierTwo", SOUND_MUSIC},
                                      {"Music\\L_BossTierThree", SOUND_MUSIC}});
        music_ = player;
        // The controller goes on the player's own object, where its OnInit finds the player to
        // bind.
        BGMController *controller = player->owner_.Get()->AddComponent<BGMController>();
        controller->OnInit();
        return controller;
    }
    // The states as raw numbers in list order, so that one comparison covers all seven entries: 0
    // is idle, 2 fading in and 3 fading out.
    Strings States() const {
        Strings states;
        for (const SoundPlayer::SoundInstance &sound : music_->sounds) {
            states.push_back(std::to_string(sound.state));
        }
        return states;
    }

    Scene *scene_ = nullptr;
    Scene *savedScene_ = nullptr;
    SoundPlayer *music_ = nullptr;
};

TEST_F(BGMControllerTest, TheFirstTrackIsCombatInTheBossLevelAndCalmElsewhere) {
    struct Case {
        const char *scene;
        int track;
    };
    for (const Case &c : {Case{"LanternHall", MUSIC_CALM}, Case{"BossLevel", MUSIC_COMBAT}}) {
        SCOPED_TRACE(c.scene);
        InScene(c.scene);
        MusicObject();
        EXPECT_EQ(BGMController::GetMusicPlayer(), music_);
        EXPECT_EQ(BGMController::CurrentTrack, c.track);
        EXPECT_EQ(BGMController::PreviousTrack, MUSIC_NONE);
        EXPECT_EQ(music_->sounds[static_cast<std::size_t>(c.track)].state, SoundPlayer::kFadingIn);
        EXPECT_EQ(Audio().Count("SetPositionMs"), 0) << "no channels yet";
        // The object goes before its scene, and the track is set back to none. Otherwise the
        // second case would start from calm and could not expect a previous track of none.
        GameObject::Destroy(objects_.back());
        MemoryPool::Delete(scene_);
        scene_ = nullptr;
        BGMController::CurrentTrack = MUSIC_NONE;
    }
}

// A player added by the controller holds no music list, so there is nothing to select and the
// track stays at none.
TEST_F(BGMControllerTest, WithoutASoundPlayerTheControllerAddsOneAndSetsNoTrack) {
    GameObject *object = Object("Music");
    BGMController *controller = object->AddComponent<BGMController>();
    controller->OnInit();
    SoundPlayer *added = object->GetComponent<SoundPlayer>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(BGMController::GetMusicPlayer(), added);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_NONE);
}

TEST_F(BGMControllerTest, HalfASecondInEveryTrackStartsAtItsFadeVolumeAndTheFadeIsIssuedAgain) {
    InScene("LanternHall");
    BGMController *controller = MusicObject();
    music_->baseVolume = 0.5f;
    // Steps of 0.2 s put two updates at 0.4 s, short of the half second, and the third at 0.6 s,
    // past it.
    DeltaTime = 0.2f;
    controller->OnUpdate();
    controller->OnUpdate();
    EXPECT_EQ(Audio().Count("Play "), 0);
    music_->OnUpdate(); // the calm track's fade has begun: 0.2 s of 1 s
    // At 0.2 s of 1 s the rising curve gives (log10(0.2) + 2) / 2, about 0.65, so the calm channel
    // should start at about 0.5 x 0.65 = 0.33.
    const float calmFade = music_->sounds[0].fadeVolume;
    EXPECT_GT(calmFade, 0.0f);
    controller->OnUpdate();
    // Every music instance in list order, as a 2D sound out of the reverb, at base volume x fade volume.
    const Strings plays = Audio().Lines("Play ");
    ASSERT_EQ(plays.size(), 6u);
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u}) {
        EXPECT_TRUE(music_->sounds[i].channel) << i;
        const auto &channel = *Audio().Find(music_->sounds[i].channel);
        // The sound map holds a sound under its path plus a mode suffix; matching the "2d" entry
        // proves that the track was not started as a 3D sound.
        EXPECT_EQ(channel.sound, SoundSystem::SoundMap.at(music_->sounds[i].fullPath + "2d").id) << i;
        EXPECT_FLOAT_EQ(channel.wet, 0.0f) << i;
        EXPECT_FALSE(channel.paused) << i;
        EXPECT_FLOAT_EQ(channel.volume, i == 0 ? 0.5f * calmFade : 0.0f) << i;
    }
    // The other tracks had a fade timer of 0, so the player's update had already ended their fade
    // out at volume 0. They are at 3 again because the cross-fade is issued a second time when the
    // tracks start.
    EXPECT_EQ(States(), (Strings{"2", "3", "3", "0", "3", "3", "3"}));
    controller->OnUpdate();
    EXPECT_EQ(Audio().Count("Play "), 6) << "started once";
}

TEST_F(BGMControllerTest, ChangingTracksCrossFadesAndLeavingCalmRewindsEveryTrack) {
    InScene("LanternHall");
    BGMController *controller = MusicObject();
    // A single update of 0.5 s is enough to reach the start, which gives the six music tracks the
    // channels that the rewind needs.
    DeltaTime = 0.5f;
    controller->OnUpdate();
    ASSERT_EQ(Audio().Count("Play "), 6);

    BGMController::SetTrack(MUSIC_COMBAT);
    Strings rewound = Audio().Lines("SetPositionMs");
    EXPECT_EQ(rewound.size(), 6u) << "every music channel, the calm one included";
    for (const std::string &line : rewound) {
        // The position is the last argument of the line. The leading space is part of the
        // comparison, so a position such as 100 does not pass.
        EXPECT_EQ(line.substr(line.size() - 2), " 0");
    }
    EXPECT_EQ(States(), (Strings{"3", "2", "3", "0", "3", "3", "3"}));
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_COMBAT);
    EXPECT_EQ(BGMController::PreviousTrack, MUSIC_CALM);

    BGMController::SetTrack(MUSIC_COMBAT);
    EXPECT_EQ(BGMController::PreviousTrack, MUSIC_CALM) << "asking for the current track changes nothing";

    // Each real change moves the current track into PreviousTrack: calm, combat, puppet down
    // leaves combat there, which is what the revive relies on.
    BGMController::SetTrack(MUSIC_PUPPET_DOWN);
    EXPECT_EQ(BGMController::PreviousTrack, MUSIC_COMBAT);
    // The puppet's revive returns to the track before its death.
    BGMController::SetTrack(BGMController::PreviousTrack);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_COMBAT);
    BGMController::SetTrack(MUSIC_CALM);
    // The changes since the first one left combat, puppet down and combat, never calm, so the
    // count is still the six of the first change.
    EXPECT_EQ(Audio().Count("SetPositionMs"), 6) << "only leaving calm rewinds";
    EXPECT_EQ(States(), (Strings{"2", "3", "3", "0", "3", "3", "3"}));

    // An index beyond the list fades every track out.
    BGMController::SetTrack(40);
    // Entry 3 stays idle even here, since the fade out touches music entries only.
    EXPECT_EQ(States(), (Strings{"3", "3", "3", "0", "3", "3", "3"}));

    controller->OnUnload();
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_NONE);
}

TEST_F(BGMControllerTest, WithoutAMusicPlayerTrackChangesDoNothing) {
    // With no player bound the request is dropped, not remembered: neither static changes.
    BGMController::SetTrack(MUSIC_COMBAT);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_NONE);
    EXPECT_EQ(BGMController::PreviousTrack, MUSIC_NONE);

    // A music player destroyed with its scene is not used afterwards.
    MusicObject();
    // The static reference does not keep the player alive; it reads as null once the object is
    // gone. music_ is a plain pointer and must not be used after this line.
    GameObject::Destroy(objects_.back());
    EXPECT_EQ(BGMController::GetMusicPlayer(), nullptr);
    // No scene was set up here, so the test compares with whatever track the initialisation chose
    // instead of naming one.
    const int before = BGMController::CurrentTrack;
    BGMController::SetTrack(MUSIC_BOSS_FIGHT);
    EXPECT_EQ(BGMController::CurrentTrack, before);
}

} // namespace

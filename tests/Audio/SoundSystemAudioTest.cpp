// The sound system and the sound player on the OpenAL loopback device, with real objects: the listener follows the
// player object, 3D sounds pan and fall off around it, and a loop cut by distance is heard again up close.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/AudioSignal.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::AudioFixture;
using testing_support::RenderSeconds;
using testing_support::Rms;
using testing_support::StereoSignal;

// Fixture that puts the real sound system on an OpenAL loopback device, so the mix comes back as
// samples to measure instead of going to a speaker. Nothing is rendered until a test asks for it,
// so time here is rendered time and not clock time.
class SoundSystemLoopback : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        auto system = std::make_unique<audio::OpenAlSystem>(audio::OpenAlSystem::Output::Loopback, 48000);
        ASSERT_TRUE(system->Init(1000));
        // A plain pointer is kept because the next statement moves ownership into
        // SoundSystem::System. It stays usable only until Shutdown in TearDown.
        loopback_ = system.get();
        SoundSystem::System = std::move(system);
        savedFiles_ = RawFolderLoader::SoundFiles;
        RawFolderLoader::SoundFiles = {AudioFixture("Tone1k"), AudioFixture("L_Tone1k")};
        ASSERT_TRUE(SoundSystem::Init());
        // The scale is a factor of a sound's volume, so 0 would mute its type. With 1 everywhere,
        // the measured levels depend on distance and direction.
        std::fill(std::begin(SoundSystem::TypeVolumeScale), std::end(SoundSystem::TypeVolumeScale), 1.0f);
        SoundSystem::MinDistance3D = 2.0f;
        SoundSystem::MaxDistance3D = 50.0f;
        SoundSystem::Level3D = 1.0f;
        player_ = Make("Player");
        PlayerObject = player_;
    }
    void TearDown() override {
        // The global goes first, so that it does not point at a destroyed player while the
        // speakers are taken down.
        PlayerObject = nullptr;
        for (GameObject *&object : objects_) {
            GameObject::Destroy(object);
        }
        GameObject::Destroy(player_);
        SoundSystem::Shutdown();
        std::fill(std::begin(SoundSystem::TypeVolumeScale), std::end(SoundSystem::TypeVolumeScale), 0.0f);
        SoundSystem::MinDistance3D = SoundSystem::MaxDistance3D = SoundSystem::Level3D = 0.0f;
        RawFolderLoader::SoundFiles = savedFiles_;
        ObjectWorld::TearDown();
    }
    // A sound player with one instance of the fixture, on an object at the position.
    SoundPlayer *Speaker(const std::string &fixture, std::int32_t type, const Vector3D &position) {
        objects_.push_back(Make("Speaker", position));
        SoundPlayer *player = objects_.back()->AddComponent<SoundPlayer>();
        player->OnLoad();
        // The entry is filled between OnLoad and OnInit: it is expected to exist once OnLoad has
        // run, and its values must be set before OnInit.
        player->sounds[0].fullPath = AudioFixture(fixture);
        player->sounds[0].type = SoundType{type};
        player->sounds[0].hasFade = false;
        player->OnInit();
        return player;
    }
    StereoSignal Listen(float seconds) {
        // Update carries the player's position and rotation over to the listener, so it has to
        // come before the render. The first 0.05 s is left out of the measurement.
        SoundSystem::Update();
        return RenderSeconds(*loopback_, seconds).Slice(0.05f, seconds);
    }

    audio::OpenAlSystem *loopback_ = nullptr;
    GameObject *player_ = nullptr;
    std::vector<GameObject *> objects_;
    std::vector<std::string> savedFiles_;
};

TEST_F(SoundSystemLoopback, ASoundAtThePlayersRightIsLouderRightAndTurningThePlayerSwapsTheSides) {
    const Vector3D right = player_->transform_.GetRight();
    // Three units lie between the minimum distance of 2 and the maximum of 50, and a loop is still
    // sounding for the second measurement.
    SoundPlayer *speaker = Speaker("L_Tone1k", SOUND_LOOP, right * 3.0f);
    speaker->Play(0, true, 1.0f);
    const StereoSignal facing = Listen(0.3f);
    EXPECT_GT(Rms(facing.right), 2.0f * Rms(facing.left)) << Rms(facing.left) << " / " << Rms(facing.right);

    // Only the player turns. The speaker stays in place, so the sides can swap only through the
    // listener that Listen updates.
    player_->transform_.SetRotation(0.0f, 180.0f, 0.0f);
    const StereoSignal turned = Listen(0.3f);
    EXPECT_GT(Rms(turned.left), 2.0f * Rms(turned.right)) << Rms(turned.left) << " / " << Rms(turned.right);
}

TEST_F(SoundSystemLoopback, ThreeDSoundsFallOffAsInverseRollOffPastTheMinimumDistance) {
    const auto levelAt = [&](float distance) {
        SoundPlayer *speaker = Speaker("Tone1k", SOUND_ONE_SHOT, Vector3D(0.0f, 0.0f, distance));
        speaker->Play(0, true, 1.0f);
        const float level = Rms(Listen(0.3f).Mono());
        RenderSeconds(*loopback_, 1.0f); // the one-shot plays out
        return level;
    };
    const float inside = levelAt(1.0f);
    ASSERT_GT(inside, 0.05f);
    // With a minimum distance of 2 the gain is 2 / distance, held at 1 closer in: 2 / 4 gives 0.5
    // and 2 / 8 gives 0.25. Each tolerance is 5% of its expected ratio.
    EXPECT_NEAR(levelAt(2.0f) / inside, 1.0f, 0.05f);
    EXPECT_NEAR(levelAt(4.0f) / inside, 0.5f, 0.025f);
    EXPECT_NEAR(levelAt(8.0f) / inside, 0.25f, 0.0125f);
    EXPECT_LT(levelAt(60.0f), 1e-5f) << "beyond the max distance 3D sounds are silenced";
}

TEST_F(SoundSystemLoopback, ALoopCutBeyondTheMaxDistanceIsHeardAgainWhenItComesBack) {
    SoundPlayer *speaker = Speaker("L_Tone1k", SOUND_LOOP, Vector3D(0.0f, 0.0f, 4.0f));
    speaker->Play(0, true, 1.0f);
    // One frame as the speaker sees it: its two update methods run first, so that a new position
    // reaches the channel before the system updates and renders.
    const auto frame = [&] {
        speaker->OnUpdate();
        speaker->OnLateUpdate();
        return Rms(Listen(0.2f).Mono());
    };
    const float near = frame();
    EXPECT_GT(near, 0.05f);
    // 80 is past the maximum of 50. The return to 4, the starting distance, must then give the
    // starting level, hence the ratio of 1.
    speaker->owner_.Get()->transform_.SetPosition(Vector3D(0.0f, 0.0f, 80.0f));
    EXPECT_LT(frame(), 1e-5f);
    speaker->owner_.Get()->transform_.SetPosition(Vector3D(0.0f, 0.0f, 4.0f));
    EXPECT_NEAR(frame() / near, 1.0f, 0.05f);
}

} // namespace

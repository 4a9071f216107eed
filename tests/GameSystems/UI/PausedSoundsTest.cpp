// The list of looping sounds the pause menu stops and plays again, over a recording audio layer: refusals, an exact
// duplicate listed once, stopping keeps the entries, resuming plays each one 3D at pitch 1, and an entry whose
// player went with an object destroyed without its unload hook is passed over.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/SoundWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<SoundPlayer *, int>>;

// Checks the static list in UIManager that holds looping sounds as pairs of a player and an index
// into its sounds. Each test builds players through the sound fixture, lists some of their sounds,
// then stops or resumes the whole list and reads the outcome from the recording audio layer and
// from the players' own channel handles. Stopping and resuming leave the entries in place, so the
// same list serves both steps. Entries are resolved to a player when they are used, which is what
// lets the last two tests take players away while they are still listed.
class PausedSoundsTest : public testing_support::SoundWorld {
protected:
    // The list is static and outlives the fixture, so it is reset here, ahead of the base
    // teardown; entries left behind would show up in the next test's exact comparisons.
    void TearDown() override {
        UIManager::Reset();
        SoundWorld::TearDown();
    }

    // The list as (resolved player, index) pairs.
    static Entries Listed() {
        Entries entries;
        for (UIManager::PausedSound &entry : UIManager::PausedSounds) {
            // Player() is asked at the time of the call, so an entry whose player is gone appears
            // as a null pointer with its index intact.
            entries.emplace_back(entry.Player(), entry.index);
        }
        return entries;
    }

    // The channel record of the player's instance; null when it holds none.
    testing_support::RecordingAudioSystem::Channel *ChannelOf(SoundPlayer *player, int index) {
        return Audio().Find(player->sounds[static_cast<std::size_t>(index)].channel);
    }

    // True when the channel plays the 3D form of its sound.
    bool Is3D(const testing_support::RecordingAudioSystem::Channel &channel) {
        // The 3D flag is a bit in the mode of the sound, not of the channel, so the channel's
        // sound index is followed first and the other mode bits are masked off.
        return (Audio().sounds[channel.sound].mode & audio::kMode3D) != 0;
    }
};

TEST_F(PausedSoundsTest, ANullPlayerOrOneWithoutAnObjectIsRefused) {
    EXPECT_FALSE(UIManager::AddPausedSound(nullptr, 1));
    SoundPlayer loose;
    EXPECT_FALSE(UIManager::AddPausedSound(&loose, 1)) << "a player attached to no object";
    EXPECT_TRUE(UIManager::PausedSounds.empty());
    EXPECT_FALSE(UIManager::RemovePausedSound(nullptr, 1));
}

TEST_F(PausedSoundsTest, AnExactDuplicateIsIgnoredAndRemovingTakesOutThatEntryAlone) {
    SoundPlayer *a = Player({{"L_Hum", SOUND_LOOP}, {"L_Buzz", SOUND_LOOP}, {"L_Drone", SOUND_LOOP}});
    SoundPlayer *b = Player({{"L_Hum", SOUND_LOOP}, {"L_Buzz", SOUND_LOOP}});
    ASSERT_TRUE(UIManager::AddPausedSound(a, 1));
    ASSERT_TRUE(UIManager::AddPausedSound(b, 1));
    ASSERT_TRUE(UIManager::AddPausedSound(a, 1)) << "a duplicate is accepted";
    ASSERT_TRUE(UIManager::AddPausedSound(a, 2));
    // The repeated (a, 1) neither adds an entry nor moves the old one: adding a1, b1, a1, a2
    // leaves a1, b1, a2.
    EXPECT_EQ(Listed(), (Entries{{a, 1}, {b, 1}, {a, 2}})) << "and listed once";

    EXPECT_TRUE(UIManager::RemovePausedSound(a, 1));
    EXPECT_EQ(Listed(), (Entries{{b, 1}, {a, 2}}));
    EXPECT_FALSE(UIManager::RemovePausedSound(a, 1)) << "its one entry is gone";
    EXPECT_FALSE(UIManager::RemovePausedSound(a, 0)) << "no entry of a with index 0";
    // Player and index must match in the same entry: b is listed with 1 and index 2 is listed for
    // a, yet (b, 2) finds nothing.
    EXPECT_FALSE(UIManager::RemovePausedSound(b, 2));
    EXPECT_EQ(Listed(), (Entries{{b, 1}, {a, 2}}));
    EXPECT_TRUE(UIManager::RemovePausedSound(b, 1));
    EXPECT_EQ(Listed(), (Entries{{a, 2}}));
}

TEST_F(PausedSoundsTest, StoppingEndsEachListedChannelAndKeepsTheEntries) {
    SoundPlayer *a = Player({{"Hit", SOUND_ONE_SHOT}, {"L_Hum", SOUND_LOOP}});
    SoundPlayer *b = Player({{"L_Buzz", SOUND_LOOP}});
    a->Play(1, true, 1.0f);
    b->Play(0, true, 1.0f);
    // The handles are copied before the stop, because stopping clears the ones in the players and
    // the checks below still need the ids.
    const audio::ChannelHandle hum = a->sounds[1].channel;
    const audio::ChannelHandle buzz = b->sounds[0].channel;
    ASSERT_TRUE(hum);
    ASSERT_TRUE(buzz);
    UIManager::AddPausedSound(a, 1);
    UIManager::AddPausedSound(b, 0);
    UIManager::AddPausedSound(a, 0); // a one-shot keeps no channel: nothing to stop
    UIManager::AddPausedSound(a, 9); // beyond the list: passed over

    UIManager::StopPausedSounds();
    // The exact comparison fixes the order, which follows the list, and shows that (a, 0) and (a,
    // 9) caused no stop call.
    EXPECT_EQ(Audio().Lines("Stop"),
              (std::vector<std::string>{"Stop " + std::to_string(hum.id), "Stop " + std::to_string(buzz.id)}));
    EXPECT_FALSE(Audio().IsChannelValid(hum));
    EXPECT_FALSE(Audio().IsChannelValid(buzz));
    EXPECT_FALSE(a->sounds[1].channel) << "the channel is forgotten";
    EXPECT_FALSE(b->sounds[0].channel);
    EXPECT_EQ(Listed(), (Entries{{a, 1}, {b, 0}, {a, 0}, {a, 9}}));

    UIManager::StopPausedSounds();
    EXPECT_EQ(Audio().Count("Stop"), 2) << "a forgotten channel is not stopped again";
}

TEST_F(PausedSoundsTest, ResumingPlaysEveryListedIndexAgainIn3DAtPitchOne) {
    SoundPlayer *a = Player({{"L_Hum", SOUND_LOOP}, {"L_Buzz", SOUND_LOOP}});
    SoundPlayer *b = Player({{"L_Drone", SOUND_LOOP}});
    // Starting at 2D and pitch 2 makes the checks below fail if resuming reused the earlier
    // settings. The sound of b is never played before the resume, so being listed is enough to be
    // started.
    a->Play(1, false, 2.0f); // first played 2D and high
    UIManager::AddPausedSound(a, 1);
    UIManager::AddPausedSound(b, 0);
    UIManager::StopPausedSounds();

    UIManager::ResumePausedSounds();
    for (const auto &[player, index] : Entries{{a, 1}, {b, 0}}) {
        SCOPED_TRACE(player->sounds[static_cast<std::size_t>(index)].assetName.soundName);
        const testing_support::RecordingAudioSystem::Channel *channel = ChannelOf(player, index);
        ASSERT_NE(channel, nullptr);
        EXPECT_TRUE(channel->valid);
        EXPECT_TRUE(Is3D(*channel));
        EXPECT_FLOAT_EQ(channel->pitch, 1.0f);
        EXPECT_TRUE(player->sounds[static_cast<std::size_t>(index)].is3D);
    }
    EXPECT_FALSE(a->sounds[0].channel) << "an index not listed stays silent";
    EXPECT_EQ(UIManager::PausedSounds.size(), 2u);
}

TEST_F(PausedSoundsTest, AnEntryWhosePlayerWasDestroyedWithoutUnloadingIsPassedOver) {
    SoundPlayer *gone = Player({{"L_Hum", SOUND_LOOP}});
    SoundPlayer *kept = Player({{"L_Buzz", SOUND_LOOP}});
    gone->Play(0, true, 1.0f);
    kept->Play(0, true, 1.0f);
    UIManager::AddPausedSound(gone, 0);
    UIManager::AddPausedSound(kept, 0);

    // The object goes at once, its components freed without their unload hook: the list still names it.
    GameObject *object = gone->owner_.Get();
    ASSERT_NE(object, nullptr);
    // The fixture's own list must drop the pointer before the object is destroyed, or it would be
    // left dangling for later use.
    objects_.erase(std::find(objects_.begin(), objects_.end(), object));
    GameObject::Destroy(object);
    ASSERT_EQ(UIManager::PausedSounds.size(), 2u);
    // The dead entry still takes up its place at index 0, but it resolves to null instead of a
    // dangling pointer.
    EXPECT_EQ(UIManager::PausedSounds[0].Player(), nullptr);

    // Counts are taken as differences from this point, so calls recorded earlier, such as the two
    // plays above, do not affect the result.
    const int stopsBefore = Audio().Count("Stop");
    UIManager::StopPausedSounds();
    EXPECT_EQ(Audio().Count("Stop"), stopsBefore + 1) << "only the kept player's channel";
    EXPECT_FALSE(kept->sounds[0].channel);
    const int playsBefore = Audio().Count("Play");
    UIManager::ResumePausedSounds();
    EXPECT_EQ(Audio().Count("Play"), playsBefore + 1);
    EXPECT_TRUE(kept->sounds[0].channel);
    EXPECT_FALSE(UIManager::RemovePausedSound(kept, 1));
    // The live entry can still be found and removed with the dead one ahead of it in the list.
    EXPECT_TRUE(UIManager::RemovePausedSound(kept, 0));
}

// Here the owning object survives and only the component goes, so an entry that checked just the
// object would wrongly count as live.
TEST_F(PausedSoundsTest, APlayerRemovedFromALiveObjectIsPassedOverToo) {
    SoundPlayer *player = Player({{"L_Hum", SOUND_LOOP}});
    // The object is fetched first, since the player pointer cannot be followed once the component
    // is removed.
    GameObject *object = player->owner_.Get();
    UIManager::AddPausedSound(player, 0);
    ASSERT_TRUE(object->RemoveComponent<SoundPlayer>());
    EXPECT_EQ(UIManager::PausedSounds[0].Player(), nullptr);
    const int playsBefore = Audio().Count("Play");
    UIManager::StopPausedSounds();
    UIManager::ResumePausedSounds();
    EXPECT_EQ(Audio().Count("Play"), playsBefore);
}

} // namespace

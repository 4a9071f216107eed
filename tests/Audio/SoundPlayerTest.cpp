// The sound player over a recording audio layer: its defaults and property table, paths, listing, plays by type,
// delayed starts, the music and loop fades, cross-fades, distance handling of loops, unloading, destruction,
// copies and sound lengths.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SoundWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The tests set up players with a few named sounds, play or fade them, and step time by setting
// DeltaTime and calling the updates themselves. What a player did is read from the recorded audio
// calls and from each instance's state, fade volume and channel. A play starts a sound, makes it
// wait or sets it fading; OnUpdate then moves the fades on, while delayed starts are counted by a
// separate static pass over the players.
class SoundPlayerTest : public testing_support::SoundWorld {};

TEST_F(SoundPlayerTest, ANewPlayerHoldsOneDefaultInstanceAndPublishesItsTable) {
    GameObject *object = Object("Speaker");
    SoundPlayer *player = object->AddComponent<SoundPlayer>();
    EXPECT_FLOAT_EQ(player->baseVolume, 1.0f);
    EXPECT_FLOAT_EQ(player->fadeTime, 1.0f);
    ASSERT_EQ(player->sounds.size(), 1u);
    const SoundPlayer::SoundInstance &sound = player->sounds[0];
    EXPECT_EQ(sound.assetName.soundName, "");
    EXPECT_EQ(sound.type.value, SOUND_ONE_SHOT);
    EXPECT_FLOAT_EQ(sound.delay, 0.0f);
    EXPECT_TRUE(sound.is3D);
    EXPECT_TRUE(sound.hasFade);
    EXPECT_FALSE(sound.channel);
    EXPECT_EQ(sound.state, SoundPlayer::kIdle);

    // The list has a record for its size and then one group per element. The 3D flag, the channel
    // and the fade state are absent: they belong to a play and are not edited as properties.
    player->RebuildPropertyRecords();
    Strings entries;
    for (const PropertyRecord &record : player->propertyRecords_) {
        entries.push_back(record.path + " " +
                          (record.info != nullptr && record.info->m_Text ? record.info->m_Text : "-"));
    }
    EXPECT_EQ(entries,
              (Strings{"SoundPlayer/Component/isEnabled -", "SoundPlayer/sounds[] Sound array size",
                       "SoundPlayer/sounds[0]/assetName File name", "SoundPlayer/sounds[0]/type Play type",
                       "SoundPlayer/sounds[0]/delay Delay before playback", "SoundPlayer/sounds[0]/hasFade Has fading",
                       "SoundPlayer/baseVolume Volume", "SoundPlayer/fadeTime Fade time"}));
    // The alternative of the property value is picked by its index, 16, and must be the one that
    // holds a SoundType for the write to be accepted.
    EXPECT_TRUE(
        player->SetByPath("SoundPlayer/sounds[0]/type", property::value(std::in_place_index<16>, SoundType{2})));
    EXPECT_EQ(player->sounds[0].type.value, SOUND_LOOP);
}

TEST_F(SoundPlayerTest, LoadingBuildsThePathsAndInitialisingListsThePlayerOnce) {
    SoundPlayer *player = Player({{"Hit", SOUND_ONE_SHOT}, {"Music\\L_Calm", SOUND_MUSIC}});
    EXPECT_EQ(player->sounds[0].fullPath, "Root\\Sounds\\Hit.ogg");
    EXPECT_EQ(player->sounds[1].fullPath, "Root\\Sounds\\Music\\L_Calm.ogg");
    // The full path is derived from the name, so a changed name takes effect once OnInstantiate
    // has built the path again.
    player->sounds[0].assetName.soundName = "Swipe";
    player->OnInstantiate();
    EXPECT_EQ(player->sounds[0].fullPath, "Root\\Sounds\\Swipe.ogg");

    SoundPlayer *second = Player({{"Hit", SOUND_ONE_SHOT}});
    // The player is already in the list, so this second initialisation must neither add it twice
    // nor move it behind the other one.
    player->OnInit();
    EXPECT_EQ(SoundPlayerList, (std::vector<SoundPlayer *>{player, second}));
    player->OnUnload();
    EXPECT_EQ(SoundPlayerList, (std::vector<SoundPlayer *>{second}));
}

TEST_F(SoundPlayerTest, PlayStartsEachTypeAtItsVolumeAndKeepsTheGivenFlagAndPitch) {
    SoundPlayer *player = Player({{"Hit", SOUND_ONE_SHOT},
                                  {"Click", SOUND_2D},
                                  {"L_Hum", SOUND_LOOP},
                                  {"L_Hum", SOUND_LOOP},
                                  {"M", SOUND_MUSIC}});
    player->baseVolume = 0.5f;
    // Entries 2 and 3 are the same loop; only the fade flag differs, so the two start volumes
    // below can be compared directly.
    player->sounds[3].hasFade = false;

    player->Play(0, false, 1.25f);
    // Channels are numbered from 1 in the order of the plays, so the 1 is the channel of this
    // first play and 0.5 is the base volume.
    EXPECT_EQ(Audio().Lines("SetVolume").back(), "SetVolume 1 0.5");
    EXPECT_EQ(Audio().Lines("SetPitch").back(), "SetPitch 1 1.25");
    // With no channel kept, a one-shot can be played again over itself, but it can't be stopped or
    // adjusted through the player afterwards.
    EXPECT_FALSE(player->sounds[0].channel) << "one-shots keep no channel";

    player->Play(1, true, 1.0f);
    EXPECT_EQ(player->sounds[1].channel, (audio::ChannelHandle{2}));

    player->Play(2, true, 1.0f);
    EXPECT_EQ(player->sounds[2].state, SoundPlayer::kFadingIn) << "a fading loop fades in";
    EXPECT_FLOAT_EQ(Audio().Find(player->sounds[2].channel)->volume, 0.0f) << "from its fade volume";

    player->Play(3, true, 1.0f);
    EXPECT_EQ(player->sounds[3].state, SoundPlayer::kIdle);
    EXPECT_FLOAT_EQ(Audio().Find(player->sounds[3].channel)->volume, 0.5f) << "a loop without fading: base volume";

    const std::size_t plays = Audio().Lines("Play ").size();
    // Music is not started through Play. Tests that need a sounding track call
    // SoundSystem::PlaySound with the instance's channel instead.
    player->Play(4, false, 2.0f);
    EXPECT_EQ(Audio().Lines("Play ").size(), plays) << "music plays nothing here";
    EXPECT_FALSE(player->sounds[4].is3D) << "but records the flag";
    player->Play(5, true, 1.0f); // beyond the list: nothing
    // The largest unsigned index: a bounds check done on a signed value would see -1 and let it
    // through.
    player->Play(~0u, true, 1.0f);
    EXPECT_EQ(Audio().Lines("Play ").size(), plays);
}

TEST_F(SoundPlayerTest, ADelayedSoundStartsInThe30thPassAfterHalfASecondWithThe3DFlagAndPitchOfItsPlay) {
    SoundPlayer *player = Player({{"Hit", SOUND_ONE_SHOT}});
    player->sounds[0].delay = 0.5f;
    // The flag and pitch are given here, but the sound starts many passes later, so the instance
    // has to remember both.
    player->Play(0, false, 1.5f);
    EXPECT_EQ(player->sounds[0].state, SoundPlayer::kWaiting);
    // Had the frame time been counted, two passes would make 0.74 s and the sound would start in
    // the second. The count goes by the fixed step of 1/60 s, and 30 of those make 0.5 s.
    DeltaTime = 0.37f; // the frame time plays no part
    int startedInPass = 0;
    // The limit of 40 passes ends the loop if the sound never starts; startedInPass then stays 0
    // and the check fails.
    for (int pass = 1; pass <= 40 && startedInPass == 0; ++pass) {
        SoundPlayer::StartDelayedSounds();
        if (Audio().Count("Play ") > 0) {
            startedInPass = pass;
        }
    }
    EXPECT_EQ(startedInPass, 30);
    EXPECT_EQ(player->sounds[0].state, SoundPlayer::kIdle);
    const auto &sound = Audio().sounds.at(Audio().channels.begin()->second.sound);
    EXPECT_EQ(sound.mode, SoundSystem::kMode2D) << "2D, as played";
    EXPECT_EQ(Audio().Lines("SetPitch"), (Strings{"SetPitch 1 1.5"}));
    // A 2D start must not be given a position, even though its object has one.
    EXPECT_EQ(Audio().Count("Set3D"), 0);

    // Played again while waiting, the count starts over.
    player->Play(0, true, 1.0f);
    // 20 passes are spent before the second Play. If they still counted, the sound would start in
    // the 10th pass after it; instead 29 more pass in silence and the 30th starts it.
    for (int pass = 0; pass < 20; ++pass) {
        SoundPlayer::StartDelayedSounds();
    }
    player->Play(0, true, 1.0f);
    for (int pass = 0; pass < 29; ++pass) {
        SoundPlayer::StartDelayedSounds();
    }
    // The one play counted here is the start from the first half of the test.
    EXPECT_EQ(Audio().Count("Play "), 1);
    SoundPlayer::StartDelayedSounds();
    EXPECT_EQ(Audio().Count("Play "), 2);
}

// The curves are static functions of a timer and a fade time, so they are tested without a player
// or an audio layer. Both take the same timer: it runs up while fading in and down while fading
// out, so the falling curve too gives its loudest value at the full fade time.
TEST(SoundPlayerFadeCurves, MusicFadesFollowTheirCurvesClampedToZeroAndOne) {
    // The two curves as written for a fade of length T at time t along it.
    const auto in = [](float t, float T) { return (std::log10(t / T) + 2.0f) * 0.5f; };
    const auto out = [](float t, float T) { return 1.07f - 10.0f * std::exp((T - t) / T * 2.7f - 4.95f); };
    struct Case {
        float timer, fadeTime, in, out;
    };
    // Values inside the range come from the formulas above, clamped ones are written out. For
    // example, 0.1 s of 1 s gives (log10(0.1) + 2) / 2 = 0.5. At timer 0 the falling formula would
    // still give about 0.016, but a finished fade must be exactly 0.
    const Case cases[] = {
        {0.1f, 1.0f, 0.5f, out(0.1f, 1.0f)},
        {0.5f, 2.0f, in(0.5f, 2.0f), out(0.5f, 2.0f)},
        {0.9f, 1.0f, in(0.9f, 1.0f), out(0.9f, 1.0f)},
        {1.0f, 1.0f, 1.0f, out(1.0f, 1.0f)},
        {0.005f, 1.0f, 0.0f, out(0.005f, 1.0f)}, // before 1 % of the fade the rising curve would be below 0
        {0.0001f, 1.0f, 0.0f, out(0.0001f, 1.0f)},
        {0.0f, 1.0f, 0.0f, 0.0f}, // the rising curve would be minus infinity
        {-1.0f, 1.0f, 0.0f, 0.0f},
        {2.0f, 1.0f, 1.0f, 1.0f}, // the falling curve would be above 1
        {0.3f, 0.0f, 1.0f, 0.0f}, // a fade of no length is over at once
        {0.3f, -1.0f, 1.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.timer) + " of " + std::to_string(c.fadeTime));
        EXPECT_NEAR(SoundPlayer::FadeInCurve(c.timer, c.fadeTime), c.in, 1e-5f);
        EXPECT_NEAR(SoundPlayer::FadeOutCurve(c.timer, c.fadeTime), c.out, 1e-5f);
    }
    // These two show that the unclamped formulas really leave the range at the chosen points, so
    // the clamped cases above do test the clamp.
    EXPECT_LT(in(0.005f, 1.0f), 0.0f);
    EXPECT_GT(out(2.0f, 1.0f), 1.0f);
    // The fade out starts near 0.999 and ends near 0.016.
    EXPECT_NEAR(SoundPlayer::FadeOutCurve(1.0f, 1.0f), 0.999f, 1e-3f);
    // The timer is just above 0 because 0 itself counts as finished and returns 0 rather than
    // 0.016.
    EXPECT_NEAR(SoundPlayer::FadeOutCurve(1e-4f, 1.0f), 0.016f, 1e-3f);
}

TEST_F(SoundPlayerTest, MusicFadesSetTheTrackVolumeEveryFrameAndEndIdle) {
    SoundSystem::MasterVolume = 0.5f;
    SoundSystem::TypeVolumeScale[3] = 0.8f;
    SoundPlayer *player = Player({{"Music\\L_Calm", SOUND_MUSIC}});
    audio::ChannelHandle &channel = player->sounds[0].channel;
    // The track is started by hand as a silent 2D sound that fills the instance's channel, so that
    // the fades have something to set the volume on.
    SoundSystem::PlaySound(player->sounds[0].fullPath, SoundType{SOUND_2D}, channel, nullptr, 0.0f, false, 1.0f);

    player->CrossfadeMusic(0);
    DeltaTime = 0.1f;
    player->OnUpdate();
    EXPECT_NEAR(player->sounds[0].fadeVolume, 0.5f, 1e-5f);
    // The channel volume is the product of the type scale 0.8, the master volume 0.5 and the fade
    // volume 0.5, which is 0.2. With the fade complete it becomes 0.4.
    EXPECT_NEAR(Audio().Find(channel)->volume, 0.8f * 0.5f * 0.5f, 1e-5f);
    // Nine more steps of 0.1 s bring the timer to the fade time of 1 s. It is held at 1, so a
    // later fade out starts from exactly there.
    for (int i = 0; i < 9; ++i) {
        player->OnUpdate();
    }
    EXPECT_EQ(player->sounds[0].state, SoundPlayer::kIdle);
    EXPECT_FLOAT_EQ(player->sounds[0].fadeVolume, 1.0f);
    EXPECT_FLOAT_EQ(player->sounds[0].fadeTimer, 1.0f);
    EXPECT_NEAR(Audio().Find(channel)->volume, 0.4f, 1e-5f);

    // Out: from near 0.999 to near 0.016, then 0; the channel keeps playing, silent.
    player->sounds[0].state = SoundPlayer::kFadingOut;
    // The timer now runs down from 1: to 0.999 in this step, to 0.0001 after the next 0.9989 s,
    // and below 0 in the third update, which ends the fade.
    DeltaTime = 0.001f;
    player->OnUpdate();
    EXPECT_NEAR(player->sounds[0].fadeVolume, 0.999f, 2e-3f);
    DeltaTime = 0.9989f;
    player->OnUpdate();
    EXPECT_NEAR(player->sounds[0].fadeVolume, 0.016f, 1e-3f);
    player->OnUpdate();
    EXPECT_EQ(player->sounds[0].state, SoundPlayer::kIdle);
    EXPECT_FLOAT_EQ(player->sounds[0].fadeVolume, 0.0f);
    EXPECT_FLOAT_EQ(Audio().Find(channel)->volume, 0.0f);
    // Unlike a loop, a faded-out track is not paused, so the tracks stay in step and can be
    // cross-faded at any moment.
    EXPECT_TRUE(Audio().IsChannelValid(channel));

    // A fade time of 0 is immediate both ways.
    player->fadeTime = 0.0f;
    // With no time passing, the fade can only end because a length of 0 counts as over. Dividing
    // by that length would put a value that is not finite into the channel volume.
    DeltaTime = 0.0f;
    player->CrossfadeMusic(0);
    player->OnUpdate();
    EXPECT_FLOAT_EQ(player->sounds[0].fadeVolume, 1.0f);
    EXPECT_EQ(player->sounds[0].state, SoundPlayer::kIdle);
    player->sounds[0].state = SoundPlayer::kFadingOut;
    player->OnUpdate();
    EXPECT_FLOAT_EQ(player->sounds[0].fadeVolume, 0.0f);
    EXPECT_TRUE(std::isfinite(Audio().Find(channel)->volume));
}

TEST_F(SoundPlayerTest, CrossfadeFadesEveryTrackOutAndTheChosenOneInWithoutResettingTimers) {
    SoundPlayer *player = Player({{"A", SOUND_MUSIC}, {"B", SOUND_MUSIC}, {"Hit", SOUND_ONE_SHOT}, {"C", SOUND_MUSIC}});
    player->sounds[0].fadeTimer = 0.4f;
    player->CrossfadeMusic(1);
    EXPECT_EQ(player->sounds[0].state, SoundPlayer::kFadingOut);
    EXPECT_EQ(player->sounds[1].state, SoundPlayer::kFadingIn);
    EXPECT_EQ(player->sounds[2].state, SoundPlayer::kIdle);
    EXPECT_EQ(player->sounds[3].state, SoundPlayer::kFadingOut);
    // The timer is kept so that a fade turned round half-way goes on from where it was instead of
    // jumping to one end.
    EXPECT_FLOAT_EQ(player->sounds[0].fadeTimer, 0.4f);
    player->CrossfadeMusic(2);
    // The chosen index is set to fade in without a look at its type; only the fade out is limited
    // to music.
    EXPECT_EQ(player->sounds[2].state, SoundPlayer::kFadingIn) << "whatever its type";
    player->CrossfadeMusic(9);
    // Index 2 is left out because it is not music, so the fade out does not reach it.
    for (const SoundPlayer::SoundInstance &sound : {player->sounds[0], player->sounds[1], player->sounds[3]}) {
        EXPECT_EQ(sound.state, SoundPlayer::kFadingOut) << "beyond the list: everything out, nothing in";
    }
}

TEST_F(SoundPlayerTest, ALoopFadedOutIsPausedAndPlayedAgainFadesInFromZeroWhereItWas) {
    // Loops fade linearly by this speed per second, not along the music curves: 2 x 0.25 s moves
    // the fade volume by 0.5 in each update, so a full fade takes two.
    SoundSystem::LoopFadeSpeed = 2.0f;
    SoundPlayer *player = Player({{"L_Hum", SOUND_LOOP}});
    // The reference stays valid because nothing in this test adds to or removes from the list.
    SoundPlayer::SoundInstance &loop = player->sounds[0];
    player->Play(0, false, 1.0f);
    DeltaTime = 0.25f;
    player->OnUpdate();
    EXPECT_FLOAT_EQ(loop.fadeVolume, 0.5f);
    EXPECT_FLOAT_EQ(Audio().Find(loop.channel)->volume, 0.5f);
    player->OnUpdate();
    EXPECT_EQ(loop.state, SoundPlayer::kIdle);
    EXPECT_FLOAT_EQ(loop.fadeVolume, 1.0f);

    loop.state = SoundPlayer::kFadingOut;
    player->OnUpdate();
    EXPECT_FLOAT_EQ(Audio().Find(loop.channel)->volume, 0.5f);
    EXPECT_FALSE(Audio().Find(loop.channel)->paused);
    player->OnUpdate();
    EXPECT_EQ(loop.state, SoundPlayer::kIdle);
    EXPECT_FLOAT_EQ(loop.fadeVolume, 0.0f);
    // Paused, not stopped: the channel stays valid and keeps its place in the sound, which is what
    // lets the next Play resume it.
    EXPECT_TRUE(Audio().Find(loop.channel)->paused) << "the fade out ends paused";

    const audio::ChannelHandle kept = loop.channel;
    player->Play(0, false, 1.0f);
    EXPECT_EQ(loop.channel, kept) << "resumed, not started again";
    EXPECT_FALSE(Audio().Find(kept)->paused);
    EXPECT_EQ(loop.state, SoundPlayer::kFadingIn);
    // A step of 0.1 s at speed 2 gives 0.2, which shows that the fade starts from 0 and not from a
    // volume left over from before.
    DeltaTime = 0.1f;
    player->OnUpdate();
    EXPECT_NEAR(Audio().Find(kept)->volume, 0.2f, 1e-5f) << "fading in from 0";
}

TEST_F(SoundPlayerTest, A3DLoopCutBeyondTheMaxDistanceIsHeardAgainUpCloseAndA2DLoopIsNeverCut) {
    // With a limit of 10, the loop is heard at z = 5, cut at z = 30 and heard again at z = 4.
    SoundSystem::MaxDistance3D = 10.0f;
    PlayerObject = Object("Player");
    SoundPlayer *player = Player({{"L_Hum", SOUND_LOOP}, {"L_Hum", SOUND_LOOP}}, {0.0f, 0.0f, 5.0f});
    player->baseVolume = 0.8f;
    // Without fading, the volume is the plain base volume of 0.8, so a change can come only from
    // the distance.
    for (SoundPlayer::SoundInstance &sound : player->sounds) {
        sound.hasFade = false;
    }
    player->Play(0, true, 1.0f);
    player->Play(1, false, 1.0f);
    audio::ChannelHandle loop3D = player->sounds[0].channel;
    audio::ChannelHandle loop2D = player->sounds[1].channel;
    Frame(player);
    EXPECT_FLOAT_EQ(Audio().Find(loop3D)->volume, 0.8f);

    GameObject *object = player->owner_.Get();
    object->transform_.SetPosition(Vector3D(0.0f, 0.0f, 30.0f));
    Frame(player);
    // The channel is silenced but not released, so the same handle is used again when the object
    // comes back.
    EXPECT_FLOAT_EQ(Audio().Find(loop3D)->volume, 0.0f) << "cut beyond the max distance";
    EXPECT_FLOAT_EQ(Audio().Find(loop2D)->volume, 0.8f) << "a 2D loop is heard wherever it is";
    // The position is still the default one although the object has moved, so the 2D channel was
    // never given a place.
    EXPECT_EQ(Audio().Find(loop2D)->position, (audio::Vec3{})) << "and is not placed";

    object->transform_.SetPosition(Vector3D(0.0f, 0.0f, 4.0f));
    Frame(player);
    EXPECT_FLOAT_EQ(Audio().Find(loop3D)->volume, 0.8f) << "heard again up close";
    EXPECT_EQ(Audio().Find(loop3D)->position, (audio::Vec3{0.0f, 0.0f, 4.0f})) << "and follows its object";
}

TEST_F(SoundPlayerTest, UnloadStopsTheKeptChannelsAndDestructionStopsLoopsAndMusic) {
    SoundPlayer *player =
        Player({{"Hit", SOUND_ONE_SHOT}, {"Click", SOUND_2D}, {"L_Hum", SOUND_LOOP}, {"M", SOUND_MUSIC}});
    player->Play(1, false, 1.0f);
    player->Play(2, false, 1.0f);
    // Play starts no music, so the track is put on its channel directly to give the unload
    // something to stop.
    SoundSystem::PlaySound(player->sounds[3].fullPath, SoundType{SOUND_2D}, player->sounds[3].channel, nullptr, 1.0f,
                           false, 1.0f);
    const audio::ChannelHandle twoD = player->sounds[1].channel;
    const audio::ChannelHandle loop = player->sounds[2].channel;
    const audio::ChannelHandle music = player->sounds[3].channel;
    player->OnUnload();
    EXPECT_FALSE(Audio().IsChannelValid(twoD));
    EXPECT_FALSE(Audio().IsChannelValid(loop));
    EXPECT_FALSE(Audio().IsChannelValid(music));
    // The stored value no longer names a playing channel, so a set handle alone does not mean that
    // the sound is running; the audio layer has to be asked.
    EXPECT_EQ(player->sounds[2].channel, loop) << "the handle stays stored";
    EXPECT_TRUE(SoundPlayerList.empty());

    // Destroyed without an unload (an object destroyed during play): loops and music stop, 2D sounds play out.
    SoundPlayer *doomed = Player({{"Click", SOUND_2D}, {"L_Hum", SOUND_LOOP}, {"M", SOUND_MUSIC}});
    doomed->Play(0, false, 1.0f);
    doomed->Play(1, false, 1.0f);
    SoundSystem::PlaySound(doomed->sounds[2].fullPath, SoundType{SOUND_2D}, doomed->sounds[2].channel, nullptr, 1.0f,
                           false, 1.0f);
    // The handles are copied out first because the player and its instances no longer exist after
    // the Destroy below.
    const audio::ChannelHandle click = doomed->sounds[0].channel;
    const audio::ChannelHandle hum = doomed->sounds[1].channel;
    const audio::ChannelHandle track = doomed->sounds[2].channel;
    GameObject::Destroy(objects_.back());
    // A loop or a track would go on without end and with no owner to stop it, whereas a 2D sound
    // ends by itself.
    EXPECT_TRUE(Audio().IsChannelValid(click));
    EXPECT_FALSE(Audio().IsChannelValid(hum));
    EXPECT_FALSE(Audio().IsChannelValid(track));
    EXPECT_TRUE(SoundPlayerList.empty()) << "a destroyed player leaves the list";
}

TEST_F(SoundPlayerTest, ACopyTakesEverySettingButNeverTheChannel) {
    SoundPlayer *player = Player({{"L_Hum", SOUND_LOOP}, {"Hit", SOUND_ONE_SHOT}});
    player->baseVolume = 0.3f;
    player->fadeTime = 2.0f;
    player->sounds[1].delay = 0.25f;
    // Playing gives the original a channel and sets it fading in, so the empty channel and the
    // idle state of the copy are real differences.
    player->Play(0, false, 1.0f);
    player->sounds[0].fadeVolume = 0.2f;
    auto *copy = static_cast<SoundPlayer *>(player->Clone());
    EXPECT_FLOAT_EQ(copy->baseVolume, 0.3f);
    EXPECT_FLOAT_EQ(copy->fadeTime, 2.0f);
    ASSERT_EQ(copy->sounds.size(), 2u);
    EXPECT_EQ(copy->sounds[0].fullPath, player->sounds[0].fullPath);
    EXPECT_FLOAT_EQ(copy->sounds[0].fadeVolume, 0.2f);
    EXPECT_FLOAT_EQ(copy->sounds[1].delay, 0.25f);
    EXPECT_FALSE(copy->sounds[0].channel) << "no shared channel";
    EXPECT_EQ(copy->sounds[0].state, SoundPlayer::kIdle);
    const audio::ChannelHandle original = player->sounds[0].channel;
    // The destructor stops the loops of its own player. It does no harm to the original only
    // because the copied loop has no channel.
    MemoryPool::Delete(copy);
    EXPECT_TRUE(Audio().IsChannelValid(original)) << "destroying the copy leaves the original's loop playing";
}

TEST_F(SoundPlayerTest, SoundLengthsComeFromTheSoundOfTheInstancesKey) {
    SoundPlayer *player = Player({{"Hit", SOUND_ONE_SHOT}, {"Click", SOUND_2D}, {"Gone", SOUND_ONE_SHOT}});
    // The key is the full path plus "2d" or "3d", depending on the type: the 2D sound is looked up
    // as "2d", the one-shots as "3d". Lengths are stored in milliseconds and returned in seconds,
    // so 250 becomes 0.25.
    Audio().sounds.at(SoundSystem::SoundMap.at("Root\\Sounds\\Click.ogg2d").id).lengthMs = 250;
    Audio().sounds.at(SoundSystem::SoundMap.at("Root\\Sounds\\Hit.ogg3d").id).lengthMs = 1200;
    EXPECT_FLOAT_EQ(player->GetSoundLength(0), 1.2f);
    EXPECT_FLOAT_EQ(player->GetSoundLength(1), 0.25f);
    // Index 3 is one past the last of the three sounds and gives 0 instead of reading beyond the
    // list.
    EXPECT_FLOAT_EQ(player->GetSoundLength(3), 0.0f);
    // The instance is still listed, but its sound is gone from the map. This case also returns 0,
    // and it prints the missing key, without a line break at the end.
    SoundSystem::SoundMap.erase("Root\\Sounds\\Gone.ogg3d");
    testing_support::CaptureOutput();
    EXPECT_FLOAT_EQ(player->GetSoundLength(2), 0.0f);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Can't find Root\\Sounds\\Gone.ogg3d");
}

} // namespace

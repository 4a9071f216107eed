// The sound system over a recording audio layer: keys and modes of the sounds made at start-up, the global
// sound properties file, the volume formulas and call order of every play type, occluders, the distance cut, the
// listener, shut-down and the reverb presets.
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingAudioSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using testing_support::RecordingAudioSystem;
using testing_support::SoundSystemScope;

// Fixture that runs the static SoundSystem over a recording audio layer, so tests can check the
// calls made and the state of sounds and channels without any audio output. SoundSystemScope holds
// that layer, and a new scope also brings the settings back to their defaults, which the table
// tests below rely on between rows. The asset root and the file list are saved and restored here.
class SoundSystemTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        scope_ = std::make_unique<SoundSystemScope>();
        savedRoot_ = AssetRoot;
        savedFiles_ = RawFolderLoader::SoundFiles;
    }
    void TearDown() override {
        // The global is cleared before the objects go, and the objects go while the scope with its
        // audio layer still exists.
        PlayerObject = nullptr;
        for (GameObject *&object : objects_) {
            GameObject::Destroy(object);
        }
        scope_.reset();
        AssetRoot = savedRoot_;
        RawFolderLoader::SoundFiles = savedFiles_;
        ObjectWorld::TearDown();
    }
    // Looks the layer up through scope_ at each call, because some tests replace the scope. A
    // reference kept across such a replacement would dangle.
    RecordingAudioSystem &Audio() { return scope_->audio; }
    GameObject *Object(const std::string &name, const Vector3D &position) {
        objects_.push_back(Make(name, position));
        return objects_.back();
    }
    // Stored 2D and 3D sounds of the path, as the start-up makes them.
    void Sound(const std::string &path) {
        // The order fixes the handle numbers: on a fresh scope the first path gets 1 for its 2D
        // sound and 2 for its 3D sound, and the expected logs below name those numbers.
        SoundSystem::CreateSound(path, SoundSystem::kMode2D, false);
        SoundSystem::CreateSound(path, SoundSystem::kMode3D, true);
    }
    // The log from the first Play on, with the handle numbers of the last sound and channel kept as they are.
    Lines PlayLog() {
        // The test rfind(..., 0) == 0 matches only at the start of the line. When nothing was
        // played, the search ends at log.end() and the result is empty, which is what the rows
        // that start no sound expect.
        const auto first = std::find_if(Audio().log.begin(), Audio().log.end(),
                                        [](const std::string &line) { return line.rfind("Play ", 0) == 0; });
        return Lines(first, Audio().log.end());
    }

    std::unique_ptr<SoundSystemScope> scope_;
    std::vector<GameObject *> objects_;
    std::string savedRoot_;
    std::vector<std::string> savedFiles_;
};

TEST_F(SoundSystemTest, InitMakesBothKeysOfEveryFileWithLoopingForLNames) {
    // The paths put the "L_" prefix in different places: on the file name, on a folder, and on a
    // bare name without a folder.
    RawFolderLoader::SoundFiles = {"Root\\Sounds\\Hit.ogg",           "Root\\Sounds\\L_Hum.ogg",
                                   "Root\\L_Folder\\Step.ogg",        "L_Bare.ogg",
                                   "Root\\Sounds\\Music\\L_Calm.ogg", "Root\\Sounds\\Broken.ogg"};
    // The layer must know of the unreadable file before Init, since Init is what loads the list.
    Audio().unreadable = {"Root\\Sounds\\Broken.ogg"};
    testing_support::CaptureOutput();
    EXPECT_TRUE(SoundSystem::Init());
    const std::string output = testing_support::TakeCapturedOutput();
    // The scope has already put a layer in place, so Init must neither ask for drivers nor
    // initialise it a second time.
    EXPECT_EQ(Audio().Count("GetDriverCount"), 0) << "an audio layer that exists is kept";
    EXPECT_EQ(Audio().Count("Init"), 0);

    struct Case {
        const char *path;
        bool loops;
    };
    const Case cases[] = {
        {"Root\\Sounds\\Hit.ogg", false},
        {"Root\\Sounds\\L_Hum.ogg", true},
        {"Root\\L_Folder\\Step.ogg", false}, // only the file name counts
        {"L_Bare.ogg", true},                // a path without "\" is its own file name
        {"Root\\Sounds\\Music\\L_Calm.ogg", true},
    };
    // Six files with two keys each make 12. The unreadable file counts too.
    ASSERT_EQ(SoundSystem::SoundMap.size(), 12u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // A key is the full path, extension included, followed by "2d" or "3d", so "L_Bare.ogg" is
        // stored under "L_Bare.ogg2d" and "L_Bare.ogg3d".
        const audio::SoundHandle twoD = SoundSystem::SoundMap.at(std::string(c.path) + "2d");
        const audio::SoundHandle threeD = SoundSystem::SoundMap.at(std::string(c.path) + "3d");
        ASSERT_TRUE(twoD);
        ASSERT_TRUE(threeD);
        EXPECT_NE(twoD, threeD);
        EXPECT_EQ(Audio().sounds.at(twoD.id).mode, c.loops ? SoundSystem::kMode2DLoop : SoundSystem::kMode2D);
        EXPECT_EQ(Audio().sounds.at(threeD.id).mode, c.loops ? SoundSystem::kMode3DLoop : SoundSystem::kMode3D);
        EXPECT_EQ(Audio().sounds.at(threeD.id).path, c.path);
    }
    // A file that cannot be loaded keeps both keys, with empty handles, and says so.
    EXPECT_FALSE(SoundSystem::SoundMap.at("Root\\Sounds\\Broken.ogg2d"));
    EXPECT_FALSE(SoundSystem::SoundMap.at("Root\\Sounds\\Broken.ogg3d"));
    EXPECT_EQ(output, "Could not load sound Root\\Sounds\\Broken.ogg\n") << "one message for the two forms of the file";

    EXPECT_FALSE(SoundSystem::CreateSound("Root\\Sounds\\Hit.ogg", SoundSystem::kMode2DLoop, false))
        << "a key that exists is not made again";
    // The refused call asked for the looping mode, so the plain mode found here shows that the
    // stored sound was left alone.
    EXPECT_EQ(Audio().sounds.at(SoundSystem::SoundMap.at("Root\\Sounds\\Hit.ogg2d").id).mode, SoundSystem::kMode2D);

    // Playing the unloadable file starts nothing and keeps the slot as it was.
    audio::ChannelHandle slot;
    // The key exists but its handle is empty. This is a different path from a missing key, and it
    // must not reach the layer with an empty sound.
    SoundSystem::PlaySound("Root\\Sounds\\Broken.ogg", SoundType{SOUND_LOOP}, slot, nullptr, 1.0f, true, 1.0f);
    EXPECT_FALSE(slot);
    EXPECT_TRUE(Audio().channels.empty());
}

// One text of the properties file with the settings and messages that loading it must leave
// behind. A setting the text does not set validly is expected at the default of a fresh scope,
// which is 0.
struct PropertiesCase {
    const char *label;
    std::string file;
    std::uint64_t mask; // set from the tag names below when not 0
    std::vector<std::string> layers;
    float minDistance, maxDistance, loss;
    float scales[4];
    float level, fadeSpeed;
    std::string output;
};

TEST_F(SoundSystemTest, GlobalPropertiesAreReadByCodeCharacterWithTheLaterLineWinning) {
    testing_support::TempDir dir;
    // The root ends in a backslash because the file name is joined directly to it.
    AssetRoot = dir.Path().string() + "\\";
    const std::string file = dir.Path().string() + "\\GlobalSoundProperties.cfg";
    // The same file in two spellings: messages about single lines name it with forward slashes,
    // while the warning about a file that cannot be opened keeps the backslash.
    const std::string osFile = dir.Path().generic_string() + "/GlobalSoundProperties.cfg";
    // The first character of a line is the setting's code and the rest is its value. So "330" sets
    // code 3 to 30, "40.25" sets code 4 to 0.25, and "4.5e-1" sets code 4 to .5e-1, which is 0.05.
    // In the same way "71e38" gives code 7 the value 1e38, which is a finite number but above the
    // limit of 10, so it is refused. Text after a number is ignored, as in "40 metres".
    const PropertiesCase cases[] = {
        {"every code, CR LF",
         "1Obstacle\r\n22\r\n330\r\n40.25\r\n51\r\n60.5\r\n70.75\r\n80.8\r\n91\r\na2\r\n",
         0,
         {"Obstacle"},
         2.0f,
         30.0f,
         0.25f,
         {1.0f, 0.5f, 0.75f, 0.8f},
         1.0f,
         2.0f,
         ""},
        {"LF, blanks before numbers, text after them, unknown codes and empty lines",
         "2  2.5\n\n3 40 metres\nx99\n4.5e-1\nb7\n",
         0,
         {},
         2.5f,
         0.0f,
         0.05f,
         {0, 0, 0, 0},
         0,
         0,
         osFile +
             " line 3: MaxDistance3D \" 40 metres\" is not a finite number from 0 to 1e+06: MaxDistance3D keeps "
             "its value\n" +
             osFile + " line 4 (\"x99\") begins with no setting's code: it is ignored\n" + osFile +
             " line 6 (\"b7\") begins with no setting's code: it is ignored\n"},
        {"nan, inf, 1e38, out of range and a layer line without a name",
         "5nan\r\n6inf\r\n71e38\r\n9-1\r\n81.5\r\n1\r\n",
         0,
         {},
         0,
         0,
         0,
         {0, 0, 0, 1.5f},
         0,
         0,
         osFile +
             " line 1: TypeVolumeScale[0] \"nan\" is not a finite number from 0 to 10: TypeVolumeScale[0] keeps "
             "its value\n" +
             osFile +
             " line 2: TypeVolumeScale[1] \"inf\" is not a finite number from 0 to 10: TypeVolumeScale[1] keeps its "
             "value\n" +
             osFile +
             " line 3: TypeVolumeScale[2] \"1e38\" is not a finite number from 0 to 10: TypeVolumeScale[2] keeps its "
             "value\n" +
             osFile + " line 4: Level3D \"-1\" is not a finite number from 0 to 1: Level3D keeps its value\n" + osFile +
             " line 6: OcclusionLayerMask: the line names no layer: it is ignored\n"},
        {"several layers, a repeated code, an untrimmed layer name",
         "1Wall\r\n1 Door\r\n21\r\n23\r\n1Wall\r\n",
         0,
         {"Wall", " Door"},
         3.0f,
         0,
         0,
         {0, 0, 0, 0},
         0,
         0,
         ""},
        {"a value without a number keeps the earlier value and says so",
         "22\r\n2abc\r\n3\r\n",
         0,
         {},
         2.0f,
         0,
         0,
         {0, 0, 0, 0},
         0,
         0,
         osFile +
             " line 2: MinDistance3D \"abc\" is not a finite number from 0 to 1e+06: MinDistance3D keeps its "
             "value\n" +
             osFile +
             " line 3: MaxDistance3D \"\" is not a finite number from 0 to 1e+06: MaxDistance3D keeps its value\n"},
    };
    for (const PropertiesCase &c : cases) {
        SCOPED_TRACE(c.label);
        // The old scope is destroyed before the next one is built. A plain assignment would build
        // the new scope first and destroy the old one after it. The fresh scope also clears what
        // the row before had set, so each row is checked from the defaults.
        scope_.reset();
        scope_ = std::make_unique<SoundSystemScope>();
        SoundSystem::OcclusionLayerMask = 0xF0; // an opened file starts the mask from nothing
        dir.Write("GlobalSoundProperties.cfg", c.file);
        testing_support::CaptureOutput();
        SoundSystem::LoadGlobalProperties();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.output);
        std::uint64_t mask = 0;
        // The registry hands out the layer bits, so the expected mask is put together from names
        // at run time. OR makes a repeated layer harmless: "Wall" given twice sets the same bits
        // once.
        for (const std::string &layer : c.layers) {
            mask |= TagRegistry::GetTagId(layer);
        }
        EXPECT_EQ(SoundSystem::OcclusionLayerMask, mask);
        EXPECT_FLOAT_EQ(SoundSystem::MinDistance3D, c.minDistance);
        EXPECT_FLOAT_EQ(SoundSystem::MaxDistance3D, c.maxDistance);
        EXPECT_FLOAT_EQ(SoundSystem::OccluderLoss, c.loss);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(SoundSystem::TypeVolumeScale[i], c.scales[i]) << "type " << i;
        }
        EXPECT_FLOAT_EQ(SoundSystem::Level3D, c.level);
        EXPECT_FLOAT_EQ(SoundSystem::LoopFadeSpeed, c.fadeSpeed);
    }
    // The two names must have different ids, or the row with several layers would pass with only
    // one of them read. The blank in " Door" belongs to the name.
    EXPECT_NE(TagRegistry::GetTagId("Wall"), TagRegistry::GetTagId(" Door"));

    // Without the file nothing changes, and a warning says that every sound stays silent.
    std::filesystem::remove(dir.Path() / "GlobalSoundProperties.cfg");
    // Values other than 0 are set first, so that settings left alone can be told from settings
    // cleared. The mask shows the difference from an opened file, which empties it even when no
    // layer is named.
    SoundSystem::MinDistance3D = 7.0f;
    SoundSystem::OcclusionLayerMask = 0xF0;
    testing_support::CaptureOutput();
    SoundSystem::LoadGlobalProperties();
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "Warning: " + file + " could not be opened; every sound stays silent\n");
    EXPECT_FLOAT_EQ(SoundSystem::MinDistance3D, 7.0f);
    EXPECT_EQ(SoundSystem::OcclusionLayerMask, 0xF0u);
    (void)file;
}

// One call of PlaySound with the layer calls it must cause, in order. keepsChannel tells whether
// the caller's slot holds the new channel afterwards; one-shots leave it empty.
struct PlayCase {
    const char *label;
    std::int32_t type;
    bool is3D;
    Lines calls; // after "Play <sound> paused -> <channel>"; channel 1 and the 2D sound 1 / 3D sound 2
    bool keepsChannel;
};

TEST_F(SoundSystemTest, EveryPlayTypeStartsItsChannelWithItsVolumeFormulaInOrder) {
    SoundSystem::TypeVolumeScale[0] = 0.5f;
    SoundSystem::TypeVolumeScale[1] = 0.25f;
    SoundSystem::TypeVolumeScale[2] = 0.8f;
    SoundSystem::TypeVolumeScale[3] = 0.9f;
    SoundSystem::MasterVolume = 0.6f;
    SoundSystem::EffectsVolume = 0.7f;
    SoundSystem::Level3D = 0.75f;
    SoundSystem::MinDistance3D = 2.0f;
    SoundSystem::MaxDistance3D = 50.0f;
    PlayerObject = Object("Player", {0.0f, 0.0f, 0.0f});
    // The owner stands 3 units from the player, inside the maximum distance of 50, so the 3D rows
    // are placed and not cut.
    GameObject *owner = Object("Speaker", {0.0f, 0.0f, 3.0f});

    // Each row plays at volume 0.5. A one-shot gets 0.7 x 0.5 x 0.5 = 0.175, a 2D sound 0.6 x 0.5
    // x 0.25 = 0.075, and a loop 0.6 x 0.5 x 0.8 = 0.24. Each channel starts paused and is
    // released only after its volume and pitch are set, so nothing is heard at a wrong level; for
    // 3D sounds the 3D level follows the release.
    const PlayCase cases[] = {
        {"one-shot 2D: effects volume x volume x scale 0",
         SOUND_ONE_SHOT,
         false,
         {"Play 1 paused -> 1", "SetVolume 1 0.175", "SetPitch 1 1.5", "SetPaused 1 false"},
         false},
        {"one-shot 3D",
         SOUND_ONE_SHOT,
         true,
         {"Play 2 paused -> 1", "Set3DMinMaxDistance 1 2 50", "SetPitch 1 1.5", "SetVolume 1 0.175",
          "Set3DAttributes 1 (0, 0, 3) (0, 0, 0)", "SetPaused 1 false", "Set3DLevel 1 0.75"},
         false},
        {"2D: always the 2D sound, out of the reverb, master volume x volume x scale 1",
         SOUND_2D,
         true,
         {"Play 1 paused -> 1", "SetReverbWet 1 0 0", "SetVolume 1 0.075", "SetPitch 1 1.5", "SetPaused 1 false"},
         true},
        {"loop 3D: master volume x volume x scale 2",
         SOUND_LOOP,
         true,
         {"Play 2 paused -> 1", "Set3DMinMaxDistance 1 2 50", "SetPitch 1 1.5", "SetVolume 1 0.24",
          "Set3DAttributes 1 (0, 0, 3) (0, 0, 0)", "SetPaused 1 false", "Set3DLevel 1 0.75"},
         true},
        {"loop 2D",
         SOUND_LOOP,
         false,
         {"Play 1 paused -> 1", "SetVolume 1 0.24", "SetPitch 1 1.5", "SetPaused 1 false"},
         true},
        {"music is never started here", SOUND_MUSIC, false, {}, false},
        {"an unknown type starts nothing", 9, true, {}, false},
    };
    for (const PlayCase &c : cases) {
        SCOPED_TRACE(c.label);
        scope_.reset();
        scope_ = std::make_unique<SoundSystemScope>();
        // The new scope has put the settings back to their defaults, so each row needs them set
        // again before it plays.
        SoundSystem::TypeVolumeScale[0] = 0.5f;
        SoundSystem::TypeVolumeScale[1] = 0.25f;
        SoundSystem::TypeVolumeScale[2] = 0.8f;
        SoundSystem::MasterVolume = 0.6f;
        SoundSystem::EffectsVolume = 0.7f;
        SoundSystem::Level3D = 0.75f;
        SoundSystem::MinDistance3D = 2.0f;
        SoundSystem::MaxDistance3D = 50.0f;
        // The game objects belong to the fixture and not to the scope, so the player made before
        // the loop can be used again.
        PlayerObject = objects_[0];
        // The sounds have to be made after the scope is replaced, since they live in its layer.
        // That is also why every row sees handles 1 and 2 and channel 1.
        Sound("Sounds\\Hit.ogg");
        audio::ChannelHandle slot;
        testing_support::CaptureOutput();
        SoundSystem::PlaySound("Sounds\\Hit.ogg", SoundType{c.type}, slot, owner, 0.5f, c.is3D, 1.5f);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "nothing is printed";
        // The whole list is compared, so an extra call, a missing one or a changed order fails the
        // row.
        EXPECT_EQ(PlayLog(), c.calls);
        EXPECT_EQ(bool(slot), c.keepsChannel);
        if (c.keepsChannel) {
            EXPECT_EQ(slot, (audio::ChannelHandle{1}));
        }
    }
}

TEST_F(SoundSystemTest, AMissingKeyPrintsItsNameAndStartsNothing) {
    // A slot that is not empty shows that a failed lookup leaves the caller's handle alone instead
    // of clearing it.
    audio::ChannelHandle slot{77};
    testing_support::CaptureOutput();
    SoundSystem::PlaySound("Sounds\\Nowhere.ogg", SoundType{SOUND_2D}, slot, nullptr, 1.0f, true, 1.0f);
    SoundSystem::PlaySound("Sounds\\Nowhere.ogg", SoundType{SOUND_ONE_SHOT}, slot, nullptr, 1.0f, true, 1.0f);
    // The message has no blank before the name, and it prints the full key. SOUND_2D looks for the
    // "2d" key although the call asks for 3D, while the one-shot follows the flag and looks for
    // "3d".
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "Could not findSounds\\Nowhere.ogg2d\nCould not findSounds\\Nowhere.ogg3d\n");
    EXPECT_EQ(slot, (audio::ChannelHandle{77}));
    EXPECT_EQ(Audio().Count("Play"), 0);
}

TEST_F(SoundSystemTest, OccludersLowerA3DSoundByTheirLossNeverBelowZero) {
    // The query lambda captures nothing, so the list it fills is static. It is cleared because a
    // static would keep its lines if the test ran again in the same process.
    static std::vector<std::string> queries;
    queries.clear();
    SoundSystem::OccluderQuery = [](const Vector3D &from, const Vector3D &to, std::uint64_t mask) {
        queries.push_back(std::to_string(from.z) + " " + std::to_string(to.z) + " " + std::to_string(mask));
        return 3;
    };
    SoundSystem::OcclusionLayerMask = 0x24;
    SoundSystem::TypeVolumeScale[0] = 1.0f;
    SoundSystem::MaxDistance3D = 50.0f;
    PlayerObject = Object("Player", {0.0f, 0.0f, 1.0f});
    GameObject *owner = Object("Speaker", {0.0f, 0.0f, 4.0f});
    Sound("Sounds\\Hit.ogg");

    struct Case {
        float loss;
        float volume;
    };
    // Three occluders each take the loss off the volume: 0.8 - 3 x 0.1 = 0.5. With a loss of 0.3
    // the sum is 0.8 - 0.9 = -0.1, which is held at 0.
    for (const Case &c : {Case{0.1f, 0.5f}, Case{0.3f, 0.0f}}) {
        SoundSystem::OccluderLoss = c.loss;
        audio::ChannelHandle slot;
        SoundSystem::PlaySound("Sounds\\Hit.ogg", SoundType{SOUND_ONE_SHOT}, slot, owner, 0.8f, true, 1.0f);
        // A one-shot leaves the slot empty, so its channel is found as the last entry of the map,
        // the one with the highest number and therefore the newest.
        EXPECT_FLOAT_EQ(Audio().channels.rbegin()->second.volume, c.volume) << "loss " << c.loss;
    }
    // std::to_string writes six decimals, and the mask 0x24 is 36. One query per play is expected,
    // running from the owner at z 4 to the player at z 1.
    EXPECT_EQ(queries, (Lines{"4.000000 1.000000 36", "4.000000 1.000000 36"})) << "owner to player, the mask";

    // 2D plays take no occluders.
    audio::ChannelHandle slot;
    SoundSystem::PlaySound("Sounds\\Hit.ogg", SoundType{SOUND_ONE_SHOT}, slot, owner, 0.8f, false, 1.0f);
    EXPECT_FLOAT_EQ(Audio().channels.rbegin()->second.volume, 0.8f);
    // The count stays at 2: the 2D play does not even ask, so its full volume is not just the
    // result of a query that found nothing.
    EXPECT_EQ(queries.size(), 2u);
}

TEST_F(SoundSystemTest, A3DSoundBeyondTheMaxDistanceStartsSilentAndOnlyThenIsPlaced) {
    SoundSystem::TypeVolumeScale[2] = 1.0f;
    SoundSystem::MaxDistance3D = 10.0f;
    PlayerObject = Object("Player", {0.0f, 0.0f, 0.0f});
    // 10.5 is just past the limit of 10. The other object is at the square root of 6 x 6 + 8 x 8,
    // exactly 10, which pins the comparison: only a greater distance is cut.
    GameObject *far = Object("Far", {0.0f, 0.0f, 10.5f});
    GameObject *near = Object("Near", {0.0f, 6.0f, 8.0f}); // exactly at the max distance: still heard
    Sound("Sounds\\L_Hum.ogg");

    audio::ChannelHandle farSlot;
    SoundSystem::PlaySound("Sounds\\L_Hum.ogg", SoundType{SOUND_LOOP}, farSlot, far, 1.0f, true, 1.0f);
    // The loop still gets a channel although it is too far away. It runs at volume 0, so the slot
    // has something to bring back later.
    EXPECT_FLOAT_EQ(Audio().Find(farSlot)->volume, 0.0f);
    EXPECT_EQ(Audio().Count("Set3DAttributes"), 0);
    audio::ChannelHandle nearSlot;
    SoundSystem::PlaySound("Sounds\\L_Hum.ogg", SoundType{SOUND_LOOP}, nearSlot, near, 1.0f, true, 1.0f);
    EXPECT_FLOAT_EQ(Audio().Find(nearSlot)->volume, 1.0f);
    // The single line belongs to channel 2. Channel 1 is the far loop, which was started but given
    // no position.
    EXPECT_EQ(Audio().Lines("Set3DAttributes"), (Lines{"Set3DAttributes 2 (0, 6, 8) (0, 0, 0)"}));
}

TEST_F(SoundSystemTest, WithoutAPlayerObject3DSoundsArePlacedButNeitherCutNorOccluded) {
    static int queries = 0;
    queries = 0;
    // The query would report at least one occluder and the loss is 0.1, so a full volume of 1
    // proves that it was not asked. The distance of 500 against a limit of 10 does the same for
    // the cut.
    SoundSystem::OccluderQuery = [](const Vector3D &, const Vector3D &, std::uint64_t) { return ++queries; };
    SoundSystem::OccluderLoss = 0.1f;
    SoundSystem::TypeVolumeScale[0] = 1.0f;
    SoundSystem::MaxDistance3D = 10.0f;
    GameObject *far = Object("Far", {0.0f, 0.0f, 500.0f});
    Sound("Sounds\\Hit.ogg");
    audio::ChannelHandle slot;
    SoundSystem::PlaySound("Sounds\\Hit.ogg", SoundType{SOUND_ONE_SHOT}, slot, far, 1.0f, true, 1.0f);
    EXPECT_EQ(queries, 0);
    EXPECT_FLOAT_EQ(Audio().channels.at(1).volume, 1.0f);
    EXPECT_EQ(Audio().Lines("Set3DAttributes"), (Lines{"Set3DAttributes 1 (0, 0, 500) (0, 0, 0)"}));
    // Nor does a sound without an owner fail: it is not placed.
    SoundSystem::PlaySound("Sounds\\Hit.ogg", SoundType{SOUND_ONE_SHOT}, slot, nullptr, 1.0f, true, 1.0f);
    EXPECT_EQ(Audio().Count("Set3DAttributes"), 1);
    // Without a player there is no second end for the line, so the count is 0 and the query that
    // is installed is not called.
    EXPECT_EQ(SoundSystem::CountOccluders(far), 0);
}

TEST_F(SoundSystemTest, KeptChannelsOfLoopsResumeWhileTheyLastAnd2DSoundsAlwaysStartAgain) {
    SoundSystem::TypeVolumeScale[1] = 1.0f;
    SoundSystem::TypeVolumeScale[2] = 1.0f;
    Sound("Sounds\\L_Hum.ogg");
    audio::ChannelHandle loop;
    SoundSystem::PlaySound("Sounds\\L_Hum.ogg", SoundType{SOUND_LOOP}, loop, nullptr, 0.5f, false, 1.0f);
    const audio::ChannelHandle first = loop;
    // The pause leaves the channel valid, which separates this case from the ended and stopped
    // ones below. The log is then cleared so that it holds only the calls of the second play.
    Audio().SetPaused(loop, true);
    Audio().log.clear();
    // A paused loop resumes with the new pitch and its old volume.
    SoundSystem::PlaySound("Sounds\\L_Hum.ogg", SoundType{SOUND_LOOP}, loop, nullptr, 0.9f, false, 1.5f);
    // The channel is reused and not started again. The 0.9 passed as volume has no effect, so a
    // caller that wants a new level on a resumed loop cannot get it through PlaySound.
    EXPECT_EQ(Audio().log, (Lines{"SetPaused 1 false", "SetPitch 1 1.5"}));
    EXPECT_EQ(loop, first);
    EXPECT_FLOAT_EQ(Audio().Find(loop)->volume, 0.5f);

    // A loop whose channel ended or was stopped starts again on a new channel instead of staying silent.
    for (const char *how : {"ended", "stopped"}) {
        // In both cases the slot still holds the old handle, so PlaySound has to ask the layer
        // whether the channel is alive and not just whether the slot is filled.
        SCOPED_TRACE(how);
        if (std::string(how) == "ended") {
            Audio().End(loop);
        } else {
            Audio().Stop(loop);
        }
        const audio::ChannelHandle before = loop;
        SoundSystem::PlaySound("Sounds\\L_Hum.ogg", SoundType{SOUND_LOOP}, loop, nullptr, 0.9f, false, 1.0f);
        EXPECT_NE(loop, before);
        EXPECT_TRUE(Audio().IsChannelValid(loop));
        // A new start takes the volume of this call, 0.9, unlike the resume above, which kept 0.5.
        EXPECT_FLOAT_EQ(Audio().Find(loop)->volume, 0.9f);
        EXPECT_FALSE(Audio().Find(loop)->paused);
    }

    // A 2D sound started twice from one slot plays twice; the slot keeps the newer channel.
    audio::ChannelHandle twoD;
    SoundSystem::PlaySound("Sounds\\L_Hum.ogg", SoundType{SOUND_2D}, twoD, nullptr, 1.0f, false, 1.0f);
    const audio::ChannelHandle older = twoD;
    SoundSystem::PlaySound("Sounds\\L_Hum.ogg", SoundType{SOUND_2D}, twoD, nullptr, 1.0f, false, 1.0f);
    EXPECT_NE(twoD, older);
    // The older channel plays on with no slot referring to it, so the caller can no longer pause
    // or stop it through the slot.
    EXPECT_TRUE(Audio().IsChannelValid(older));
    EXPECT_TRUE(Audio().IsChannelValid(twoD));
}

TEST_F(SoundSystemTest, UpdatePlacesTheListenerOnThePlayerThenUpdatesTheLayer) {
    SoundSystem::Update();
    EXPECT_EQ(Audio().log, (Lines{"Update"})) << "no listener without a player, the update all the same";
    PlayerObject = Object("Player", {1.0f, 2.0f, 3.0f});
    // A quarter turn about the vertical axis moves forward onto the x axis, so a listener that
    // kept the unrotated direction would fail. The later check takes the absolute value, as either
    // sign would do.
    PlayerObject->transform_.SetRotation(0.0f, 90.0f, 0.0f);
    const Vector3D forward = PlayerObject->transform_.GetForward();
    Audio().log.clear();
    SoundSystem::Update();
    // Two entries, with "Update" as the second, mean that the listener is set before the layer
    // updates. The other way round, the layer would work with the position of the frame before.
    ASSERT_EQ(Audio().log.size(), 2u);
    EXPECT_EQ(Audio().log[1], "Update");
    EXPECT_NEAR(Audio().listener.forward.x, forward.x, 1e-5f);
    EXPECT_NEAR(Audio().listener.forward.z, forward.z, 1e-5f);
    EXPECT_GT(std::abs(forward.x), 0.99f) << "the turned player's forward";
    EXPECT_EQ(Audio().listener.position, (audio::Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(Audio().listener.velocity, (audio::Vec3{}));
    EXPECT_EQ(Audio().listener.up, (audio::Vec3{0.0f, 1.0f, 0.0f}));
}

// The listener and 3D sounds move with the velocity the physics step recorded for the object's first body, and
// stand still when the body is disabled or there is none.
TEST_F(SoundSystemTest, TheListenerTakesTheVelocityOfThePlayersEnabledBody) {
    PlayerObject = Object("Player", {0.0f, 0.0f, 0.0f});
    SoundSystem::Update();
    EXPECT_EQ(Audio().listener.velocity, (audio::Vec3{})) << "no body";
    RigidBody *body = PlayerObject->AddComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    // The velocity is written straight into the body because no physics step runs here. The
    // listener picks it up at the next Update, so each change needs its own call.
    body->vel_ = Vector3D(3.0f, -1.0f, 0.5f);
    SoundSystem::Update();
    EXPECT_EQ(Audio().listener.velocity, (audio::Vec3{3.0f, -1.0f, 0.5f}));
    // vel_ still holds its old value, so the zero that follows must come from the check of
    // isEnabled.
    body->isEnabled = false;
    SoundSystem::Update();
    EXPECT_EQ(Audio().listener.velocity, (audio::Vec3{})) << "a disabled body";
}

TEST_F(SoundSystemTest, ShutdownReleasesEverySoundInKeyOrderThenTheLayer) {
    for (const char *path : {"b.ogg", "a.ogg", "c.ogg"}) {
        Sound(path);
    }
    Lines expected;
    // The map is walked in key order, not in the order of creation. The paths b, a and c got
    // handles 1 and 2, 3 and 4, 5 and 6, so the releases must run 3, 4, 1, 2, 5, 6. The list is
    // built before the shut-down, which empties the map.
    for (const auto &[key, sound] : SoundSystem::SoundMap) {
        expected.push_back("ReleaseSound " + std::to_string(sound.id));
    }
    expected.push_back("Released");
    ASSERT_EQ(expected.front(), "ReleaseSound 3") << "a.ogg2d, made third, comes first";
    Audio().log.clear();
    SoundSystem::Shutdown();
    // The layer and its own log are gone after the shut-down, so the comparison uses the static
    // copy that outlives it. "Released" comes last because the sounds have to be freed while their
    // layer still exists.
    EXPECT_EQ(RecordingAudioSystem::LastLog, expected);
    EXPECT_FALSE(SoundSystem::System);
    EXPECT_TRUE(SoundSystem::SoundMap.empty());
    SoundSystem::Shutdown(); // a second shut-down finds nothing to release
    SoundSystem::Update();   // nor does anything else run on a released system
    audio::ChannelHandle slot;
    SoundSystem::PlaySound("a.ogg", SoundType{SOUND_2D}, slot, nullptr, 1.0f, false, 1.0f);
    EXPECT_FALSE(slot);
    // The test has shut the system down under its scope. A fresh scope gives TearDown a working
    // layer to take down, as in the other tests.
    scope_.reset();
    scope_ = std::make_unique<SoundSystemScope>();
}

// Fixture for Init when no layer exists yet and MakeAudioSystem has to supply one. It uses no
// SoundSystemScope, so the tests call Shutdown first themselves, and TearDown puts the OpenAL
// maker back for later tests.
class SoundSystemStartUp : public ::testing::Test {
protected:
    // Sends the documents folder, and with it the error report, into the temporary directory. The
    // variable is set for the whole process, so TearDown has to remove it.
    void SetUp() override { setenv("XDG_DOCUMENTS_DIR", (dir_.Path() / "Documents").c_str(), 1); }
    void TearDown() override {
        unsetenv("XDG_DOCUMENTS_DIR");
        SoundSystem::MakeAudioSystem = &SoundSystem::MakeOpenAlSystem;
    }
    testing_support::TempDir dir_;
};

TEST_F(SoundSystemStartUp, NoAudioLayerOrNoOutputEndsTheProgramWithTheCriticalReport) {
    struct Case {
        SoundSystem::AudioSystemMaker maker;
        const char *message;
        const char *line;
    };
    // The first maker returns no layer at all; the second returns one that reports no output
    // drivers. The two failures end the program at different points of Init, and the report has to
    // tell them apart.
    const Case cases[] = {
        {[]() -> std::unique_ptr<audio::AudioSystem> { return nullptr; }, "Failed to load fmod, closing program",
         "at line 55"},
        {[]() -> std::unique_ptr<audio::AudioSystem> {
             auto system = std::make_unique<RecordingAudioSystem>();
             system->driverCount = 0;
             return system;
         },
         "No drivers are compatible with fmod, closing program.", "at line 64"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The report of the row before is deleted, so that a leftover file cannot satisfy the
        // checks when this row writes none.
        std::filesystem::remove_all(dir_.Path() / "Documents");
        // The block runs in a child process, so the changes it makes to the statics do not reach
        // this one. If Init returned, the exit with 99 would not match the expected status. What
        // the child leaves behind is the file on disk, which is read afterwards.
        EXPECT_EXIT(
            {
                platform::headless::Reset();
                SaveFolder::Create();
                SoundSystem::Shutdown();
                SoundSystem::MakeAudioSystem = c.maker;
                SoundSystem::Init();
                std::exit(99); // not reached
            },
            ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
        const std::string report =
            testing_support::ReadFileBytes(dir_.Path() / "Documents" / "Tolvanes" / "ErrorLog.txt");
        EXPECT_NE(report.find(std::string("Additional information provided: ") + c.message), std::string::npos)
            << report;
        EXPECT_NE(report.find(std::string("EngineLib\\Misc\\SoundSystem\r\n") + c.line + "\r\n"), std::string::npos)
            << report;
    }
}

TEST_F(SoundSystemStartUp, AnOutputThatCannotBeOpenedLeavesTheGameRunningWithoutSound) {
    SoundSystem::Shutdown();
    SoundSystem::MakeAudioSystem = []() -> std::unique_ptr<audio::AudioSystem> {
        auto system = std::make_unique<RecordingAudioSystem>();
        // The driver count is left at its default here, so Init gets past that check and the
        // failure comes from opening the output. That is not fatal, unlike the two cases above.
        system->initResult = false;
        return system;
    };
    testing_support::CaptureOutput();
    EXPECT_TRUE(SoundSystem::Init());
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "The audio output could not be opened; the game runs without sound\n");
    ASSERT_TRUE(SoundSystem::System);
    // The cast is valid because the maker above created exactly this type.
    auto *recording = static_cast<RecordingAudioSystem *>(SoundSystem::System.get());
    // The drivers are counted before the output is opened, with 1000 as the argument. The layer is
    // kept after the failure, so later calls still have an object to work on.
    EXPECT_EQ(recording->log, (Lines{"GetDriverCount", "Init 1000"}));
    // The statics outlive the test, so the silent layer is removed here and the next Init starts
    // without one.
    SoundSystem::Shutdown();
}

// One preset as a row of the table. The three properties that are the same in all presets have no
// column and are checked as constants in the lambda below.
struct PresetRow {
    const char *name;
    float decayTime, earlyDelay, lateDelay, hfDecayRatio, diffusion, density, highCut, earlyLateMix, wetLevel;
};

TEST(SoundSystemPresets, TheTwentyThreePresetsComeInTheirPublishedOrderAndEveryOtherIndexIsOff) {
    // The published values, row by row; HF reference 5000 Hz, low-shelf 250 Hz and 0 dB in every row.
    const PresetRow rows[] = {
        {"Generic", 1500, 7, 11, 83, 100, 100, 14500, 96, -8.0f},
        {"Padded cell", 170, 1, 2, 10, 100, 100, 160, 84, -7.8f},
        {"Room", 400, 2, 3, 83, 100, 100, 6050, 88, -9.4f},
        {"Bathroom", 1500, 7, 11, 54, 100, 60, 2900, 83, 0.5f},
        {"Living room", 500, 3, 4, 10, 100, 100, 160, 58, -19.0f},
        {"Stone room", 2300, 12, 17, 64, 100, 100, 7800, 71, -8.5f},
        {"Auditorium", 4300, 20, 30, 59, 100, 100, 5850, 64, -11.7f},
        {"Concert hall", 3900, 20, 29, 70, 100, 100, 5650, 80, -9.8f},
        {"Cave", 2900, 15, 22, 100, 100, 100, 20000, 59, -11.3f},
        {"Arena", 7200, 20, 30, 33, 100, 100, 4500, 80, -9.6f},
        {"Hangar", 10000, 20, 30, 23, 100, 100, 3400, 72, -7.4f},
        {"Carpetted hallway", 300, 2, 30, 10, 100, 100, 500, 56, -24.0f},
        {"Hallway", 1500, 7, 11, 59, 100, 100, 7800, 87, -5.5f},
        {"Stone corridor", 270, 13, 20, 79, 100, 100, 9000, 86, -6.0f},
        {"Alley", 1500, 7, 11, 86, 100, 100, 8300, 80, -9.8f},
        {"Forest", 1500, 162, 88, 54, 79, 100, 760, 94, -12.3f},
        {"City", 1500, 7, 11, 67, 50, 100, 4050, 66, -26.0f},
        {"Mountains", 1500, 300, 100, 21, 27, 100, 1220, 82, -24.0f},
        {"Quarry", 1500, 61, 25, 83, 100, 100, 3400, 100, -5.0f},
        {"Plain", 1500, 179, 100, 50, 21, 100, 1670, 65, -28.0f},
        {"Parking lot", 1700, 8, 12, 100, 100, 100, 20000, 56, -19.5f},
        {"Sewer pipe", 2800, 14, 21, 14, 80, 60, 3400, 66, 1.2f},
        {"Underwater", 1500, 7, 11, 10, 100, 100, 500, 92, 7.0f},
    };
    // Exact comparison works here because the values are plain constants on both sides, with no
    // arithmetic that could round them. The trace names the row, since all the failures would
    // otherwise point at the same lines.
    const auto check = [](const audio::ReverbProperties &p, const PresetRow &row) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(p.decayTime, row.decayTime);
        EXPECT_EQ(p.earlyDelay, row.earlyDelay);
        EXPECT_EQ(p.lateDelay, row.lateDelay);
        EXPECT_EQ(p.hfReference, 5000.0f);
        EXPECT_EQ(p.hfDecayRatio, row.hfDecayRatio);
        EXPECT_EQ(p.diffusion, row.diffusion);
        EXPECT_EQ(p.density, row.density);
        EXPECT_EQ(p.lowShelfFrequency, 250.0f);
        EXPECT_EQ(p.lowShelfGain, 0.0f);
        EXPECT_EQ(p.highCut, row.highCut);
        EXPECT_EQ(p.earlyLateMix, row.earlyLateMix);
        EXPECT_EQ(p.wetLevel, row.wetLevel);
    };
    // The index is the row number, so 0 is "Generic" and 22 is "Underwater". Moving a preset would
    // change what a stored index selects.
    for (int i = 0; i < 23; ++i) {
        check(SoundSystem::GetReverbPreset(i), rows[i]);
    }
    const PresetRow off{"Off", 1000, 7, 11, 100, 100, 100, 20, 96, -80.0f};
    // 23 is the first index past the table. The negative and extreme values check that the range
    // is tested at both ends before the table is read.
    for (int index : {23, 24, -1, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        check(SoundSystem::GetReverbPreset(index), off);
    }
}

} // namespace

// The demo played from the main menu by tools/autoplay/Demo.autoplay, headless on a copy of the staged game with a
// fresh save folder, the validation layer on, a 320 x 180 screen and the manual clock at 20 frames a second: the
// script's inputs alone drive the game, and after every pass the test reads the scene without changing it. At the
// script's checkpoints and along the way: the volume knob dragged to the middle, the locked second level, the
// loading screen around each change, the walks that take the controls, the intro skipped by one scene request, the
// music of the fights, room 1's enemies coming round through wall 1's door gap to the player waiting beyond it, the
// attack places, the player alive throughout, the pause, the exit a second after Yes, and a
// game that ends without a critical report, a broken transform or a leak, leaving the save file as the first start
// wrote it. The run's log, replayed on a fresh start as nothing but events, meets every checkpoint at the same frame
// with the same hit points, and the player moves on every stretch walked.
#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/PlayerHealthbarController.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/Moveable.h"
#include "Platform/Headless.h"
#include "tests/support/AutoplayGpuFixture.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"
#include "tests/support/FlatPaths.h"
#include "tests/support/RecordingAudioSystem.h"
#include "tools/autoplay/AutoplayRun.h"
#include "tools/autoplay/AutoplayScene.h"
#include "tools/autoplay/AutoplayScript.h"
#include "tools/demo_scenes/CombatLevelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace combat = demo::combat;
using testing_support::Flat;
using testing_support::FlatOf;

bool Finite(const Vector3D &p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Every object of the current scene, depth first.
std::vector<GameObject *> SceneObjects() {
    std::vector<GameObject *> objects;
    if (SceneManager::CurrentScene == nullptr || SceneManager::CurrentScene->root_ == nullptr) {
        return objects;
    }
    std::vector<GameObject *> open{SceneManager::CurrentScene->root_};
    while (!open.empty()) {
        GameObject *object = open.back();
        open.pop_back();
        objects.push_back(object);
        for (Transform *child : object->transform_.children_) {
            if (GameObject *childObject = child->GetGameObject()) {
                open.push_back(childObject);
            }
        }
    }
    return objects;
}

std::string SceneName() {
    return SceneManager::CurrentScene != nullptr
               ? SceneManager::SceneNameFromPath(SceneManager::CurrentScene->fullPath_)
               : std::string();
}

template <typename T> const T *ComponentOf(const char *name) {
    GameObject *object = ObjectRegistry::FindByName(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

int LevelTransitionState() {
    const auto *transition = dynamic_cast<const LevelTransition *>(SceneManager::LevelTransition);
    return transition != nullptr ? transition->state_ : -1;
}

int Engaged() {
    int engaged = 0;
    for (AIDirector::EngagedEnemy &entry : AIDirector::engagedEnemies) {
        engaged += entry.enemy.Get() != nullptr ? 1 : 0;
    }
    return engaged;
}

// The speed of whatever carries the player: the puppet while he rides it, else his own body.
float CarrierSpeed() {
    const PlayerCharacter *player = ComponentOf<PlayerCharacter>("Player");
    const char *carrier = player != nullptr && player->riding_ ? "Puppet" : "Player";
    GameObject *object = ObjectRegistry::FindByName(carrier);
    const Moveable *body = object != nullptr ? object->GetComponent<Moveable>() : nullptr;
    return body != nullptr ? std::hypot(body->vel_.x, body->vel_.z) : 0.0f;
}

// The positions of every moving body of the scene, by object, as their transforms hold them: read without the
// refresh of a world position, which would change when the game's own reads recompute it.
std::map<const GameObject *, Vector3D> BodyPositions() {
    std::map<const GameObject *, Vector3D> positions;
    for (GameObject *object : SceneObjects()) {
        if (object->GetComponent<Moveable>() != nullptr) {
            positions[object] = object->transform_.localPosition_;
        }
    }
    return positions;
}

// The lines of a log history kept to its last lines that came after the copy taken before: the longest tail of the
// copy that the history starts with is what both hold.
std::vector<std::string> NewLines(const std::vector<std::string> &before, const std::vector<std::string> &now) {
    for (std::size_t dropped = 0; dropped <= before.size(); ++dropped) {
        const std::size_t kept = before.size() - dropped;
        if (kept <= now.size() &&
            std::equal(before.begin() + static_cast<std::ptrdiff_t>(dropped), before.end(), now.begin())) {
            return {now.begin() + static_cast<std::ptrdiff_t>(kept), now.end()};
        }
    }
    return now;
}

// Whether the puppet's hit lists hold the character: its attacks' and explosions' by the character's object, its
// send-out dash's by the collider it met, on the character's object or one of its children.
bool HitByPuppet(const PlayerPuppet &puppet, const GameObject &character) {
    for (const std::vector<PuppetHitEntry> *list :
         {&puppet.attackHitList_, &puppet.callbackHitList_, &puppet.pullPlayerHitList_, &puppet.reviveHitList_}) {
        for (const PuppetHitEntry &entry : *list) {
            if (entry.uid == character.uid_) {
                return true;
            }
        }
    }
    for (const std::uint64_t uid : puppet.dashHitUids_) {
        if (uid == character.uid_ || character.transform_.FindChildByUid(uid) != nullptr) {
            return true;
        }
    }
    return false;
}

// What the test saw after each pass of the run.
struct Frame {
    std::string scene;
    int transition = -1;
    bool playerLock = false;
    bool puppetLock = false;
    int engaged = 0;
    int track = 0;
    float carrierSpeed = 0.0f;
    bool walking = false; // W held by the script
};

class DemoAutoplay : public testing_support::AutoplayGpuFixture {};

// The index of the n-th met await (from 0) whose predicate reads as the text; -1 when there is none.
int MetIndex(const std::vector<autoplay::MetAwait> &met, const std::string &text, int n = 0) {
    for (std::size_t i = 0; i < met.size(); ++i) {
        if (met[i].predicate.text == text && n-- == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(DemoAutoplay, TheDemoPlaysFromTheMenuToTheQuitAndItsLogReplaysIt) {
    const fs::path path = fs::path(std::getenv("LUMENWICK_SOURCE_DIR")) / "tools" / "autoplay" / "Demo.autoplay";
    autoplay::Script script;
    std::string error;
    ASSERT_TRUE(autoplay::ReadScript(path.string(), script, error)) << error;
    ASSERT_TRUE(script.HasAwaits());
    const std::size_t watchersBefore = ObjectRefWatchMap::TotalCount();

    // The run starts as a fresh process would, as its replay does: every global back to its start.
    testing_support::EngineState::ResetAll();
    SoundSystem::MakeAudioSystem = &MakeRecorder; // both runs on the recording layer
    testing_support::CapturedOutput capture;
    std::string output;
    autoplay::Settings settings;
    settings.startScene.clear(); // the main menu, as the game starts
    autoplay::StartGame(settings);
    ASSERT_NE(Recorder, nullptr);
    autoplay::Replay run(script);
    std::vector<autoplay::HitPoints> hitPoints = autoplay::CharacterHitPoints();
    std::vector<std::string> unhit; // hit-point drops in a pass that printed no hit on the character
    int drops = 0;
    int playerDrops = 0;       // the player's own, taken on foot
    int playerRidingDrops = 0; // while he rode: the puppet he rides takes the blows
    std::string playerDown;    // the first frame the player was down: a death fails the run
    std::vector<std::string> debugLines = DebugLog::History[DebugLog::SYSTEM_DEBUG];

    std::vector<Frame> frames;
    std::string broken; // the first object with a transform that is not a number
    int attacksAbovePlaces = 0;
    float volumeBeforeDrag = -1.0f;
    int settingsAt = -1;
    bool walking = false;
    std::size_t logSeen = 0;
    // The pause: where every body stood as it began, the bodies that moved while it held, the channels it paused.
    std::map<const GameObject *, Vector3D> pausedAt;
    int movedWhilePaused = 0;
    std::size_t logAtPause = 0;
    std::size_t logBeforePause = 0;
    std::size_t logLastFrame = 0; // the audio log's length before the last pass
    std::size_t logAtResume = 0;
    std::map<std::string, std::string> pausedSounds; // channel to sound, as the pause began
    int pausedLoops = 0;
    // The player's health bar, checked after each drain: the misses.
    std::vector<std::string> barMisses;
    int barChecks = 0;
    int drainedBarChecks = 0; // of those, the checks below full hit points
    // Every enemy activator of the combat level, by name: the frame its group woke (-1: never), the frame it was
    // beaten (-1: never) and the first frame after that with the calm track and no group engaged (-1: none yet).
    struct ActivatorRun {
        int woke = -1;
        int cleared = -1;
        int calm = -1;
    };
    std::map<std::string, ActivatorRun> activators;
    // Room 1's enemies, by name, from the frame their group woke: where each walked while it lived, up to the frame it
    // first came within its reach of the player on the far side of wall 1 (-1: never), where he waits for them.
    struct RoomOneWalk {
        std::vector<Flat> walked;
        float reach = 0.0f; // the light enemy's hover distance and twice its leeway
        int reachedAt = -1;
    };
    std::map<std::string, RoomOneWalk> roomOne;
    std::vector<Flat> gapWaypoints; // the level's graph's waypoints in wall 1's door gap
    float lastPlayerHp = -1.0f;
    int sinceHpChange = 0;
    std::optional<bool> level2Enabled;
    std::optional<bool> level1Enabled;
    // The playing loops' channel volumes, by channel, as the settings opened and once the menu was back.
    std::map<std::uint64_t, float> menuLoopVolumes;
    std::map<std::uint64_t, float> draggedLoopVolumes;
    std::map<std::uint64_t, float> steadyLoopVolumes; // a pass earlier: the loops not fading are the same
    const auto loopVolumes = [] {
        std::map<std::uint64_t, float> volumes;
        for (const auto &[handle, channel] : Recorder->channels) {
            const auto sound = Recorder->sounds.find(channel.sound);
            if (channel.valid && !channel.paused && sound != Recorder->sounds.end() &&
                (sound->second.mode & audio::kModeLoop) != 0) {
                volumes[handle] = channel.volume;
            }
        }
        return volumes;
    };

    const auto FollowRoomOne = [&](const EnemyActivator &activator) {
        GameObject *playerObject = ObjectRegistry::FindByName("Player");
        if (playerObject == nullptr) {
            return;
        }
        const Flat player = FlatOf(playerObject->transform_.GetPosition());
        for (const ObjectRef<Component> &reference : activator.enemies_) {
            auto *enemy = dynamic_cast<LightEnemyCharacter *>(EnemyCharacter::Find(reference));
            GameObject *owner = enemy != nullptr ? enemy->owner_.Get() : nullptr;
            if (owner == nullptr) {
                continue;
            }
            RoomOneWalk &walk = roomOne[owner->GetName()];
            if (walk.reachedAt >= 0 || enemy->currHp_ <= 0.0f) {
                continue;
            }
            walk.reach = enemy->hoverDist_ + 2.0f * enemy->hoverDistLeeway_;
            const Flat at = FlatOf(owner->transform_.GetPosition());
            walk.walked.push_back(at);
            if (at.z > combat::kDoor1Z + 0.25f && testing_support::FlatDistance(at, player) <= walk.reach) {
                walk.reachedAt = run.Frame();
            }
        }
    };
    while (!run.Finished()) {
        const std::size_t metBefore = run.Met().size();
        const std::size_t logBefore = Recorder->log.size();
        run.RunFrame();
        const std::vector<autoplay::MetAwait> &met = run.Met();
        for (std::size_t i = metBefore; i < met.size(); ++i) {
            const std::string &text = met[i].predicate.text;
            if (text == "screen SettingMenu") {
                volumeBeforeDrag = SoundSystem::MasterVolume;
                settingsAt = run.Frame();
            } else if (text == "screen LevelSelectScreen") {
                if (const Button *button = ComponentOf<Button>("Level2Button")) {
                    level2Enabled = button->isEnabled;
                }
                if (const Button *button = ComponentOf<Button>("Level1Button")) {
                    level1Enabled = button->isEnabled;
                }
            } else if (text == "paused") {
                pausedAt = BodyPositions();
                for (const auto &[handle, channel] : Recorder->channels) {
                    pausedSounds[std::to_string(handle)] = std::to_string(channel.sound);
                }
                for (const UIManager::PausedSound &entry : UIManager::PausedSounds) {
                    pausedLoops += entry.index >= 0 ? 1 : 0;
                }
                logAtPause = Recorder->log.size();
                logBeforePause = logLastFrame;
            } else if (text == "running" && !pausedAt.empty() && logAtResume == 0) {
                logAtResume = Recorder->log.size();
            }
        }
        // The knob is moved before the tenth pass after the settings opened: the loops just before and just after.
        if (settingsAt >= 0 && run.Frame() == settingsAt + 8) {
            steadyLoopVolumes = loopVolumes();
        } else if (settingsAt >= 0 && run.Frame() == settingsAt + 9) {
            menuLoopVolumes = loopVolumes();
        } else if (settingsAt >= 0 && run.Frame() == settingsAt + 10) {
            draggedLoopVolumes = loopVolumes();
        }
        // The script's W: its key events among the lines logged in this pass.
        for (; logSeen < run.Log().size(); ++logSeen) {
            const std::string &line = run.Log()[logSeen];
            if (line.rfind("# ", 0) != 0 && line.size() > 2 && line.compare(line.size() - 2, 2, " W") == 0) {
                walking = line.find("keydown") != std::string::npos;
            }
        }
        // Every drop of a character's hit points comes with the hit that took them, logged in the same pass.
        const std::vector<std::string> &history = DebugLog::History[DebugLog::SYSTEM_DEBUG];
        const std::vector<std::string> logged = NewLines(debugLines, history);
        debugLines = history;
        output += capture.Take();
        std::vector<autoplay::HitPoints> now = autoplay::CharacterHitPoints();
        for (const autoplay::HitPoints &points : now) {
            for (const autoplay::HitPoints &before : hitPoints) {
                if (before.character == points.character && before.object == points.object &&
                    points.value < before.value) {
                    ++drops;
                    // The puppet logs the hits it takes; an enemy's hit is in one of the puppet's hit lists.
                    bool hit = false;
                    if (points.object == "Player") {
                        // The player logs his hit points as he takes a hit.
                        ++playerDrops;
                        const PlayerCharacter *player = ComponentOf<PlayerCharacter>("Player");
                        playerRidingDrops += player != nullptr && player->riding_ ? 1 : 0;
                        for (const std::string &line : logged) {
                            hit = hit || line.find("HP: ") != std::string::npos;
                        }
                    } else if (points.object == "Puppet") {
                        for (const std::string &line : logged) {
                            hit = hit || line.find("Puppet took ") != std::string::npos;
                        }
                    } else if (const PlayerPuppet *puppet = ComponentOf<PlayerPuppet>("Puppet")) {
                        const GameObject *target = ObjectRegistry::FindByName(points.object);
                        hit = target != nullptr && HitByPuppet(*puppet, *target);
                    }
                    if (!hit) {
                        unhit.push_back(points.object + " at frame " + std::to_string(run.Frame()));
                    }
                }
            }
        }
        hitPoints = std::move(now);
        Frame f;
        f.scene = SceneName();
        f.transition = LevelTransitionState();
        if (const PlayerCharacter *player = ComponentOf<PlayerCharacter>("Player")) {
            f.playerLock = player->cinematicLock_;
        }
        if (const PlayerPuppet *puppet = ComponentOf<PlayerPuppet>("Puppet")) {
            f.puppetLock = puppet->cinematicLock_;
        }
        f.engaged = Engaged();
        f.track = BGMController::CurrentTrack;
        f.carrierSpeed = CarrierSpeed();
        f.walking = walking;
        frames.push_back(f);
        logLastFrame = logBefore;

        attacksAbovePlaces += AIDirector::attackingCount > AIDirector::maxAttacking ? 1 : 0;
        if (f.scene == "CombatLevel") {
            for (GameObject *object : SceneObjects()) {
                if (const EnemyActivator *activator = object->GetComponent<EnemyActivator>()) {
                    ActivatorRun &entry = activators[object->GetName()];
                    if (entry.woke < 0 && activator->activated_) {
                        entry.woke = run.Frame();
                    }
                    if (entry.cleared < 0 && activator->isCleared_) {
                        entry.cleared = run.Frame();
                    }
                    if (entry.cleared >= 0 && entry.calm < 0 && f.track == 0 && f.engaged == 0) {
                        entry.calm = run.Frame();
                    }
                    if (object->GetName() == combat::kActivators[0].name && activator->activated_) {
                        FollowRoomOne(*activator);
                    }
                }
            }
            if (gapWaypoints.empty()) {
                gapWaypoints = testing_support::DoorWaypoints(combat::kDoor1MinX, combat::kDoor1MaxX, combat::kDoor1Z);
            }
        }
        for (GameObject *object : SceneObjects()) {
            const Transform &t = object->transform_;
            if (broken.empty() && !(Finite(t.localPosition_) && Finite(t.localRotation_) && Finite(t.localScale_))) {
                broken = object->GetName() + " at frame " + std::to_string(run.Frame());
            }
        }
        // While the pause holds, nothing moves.
        if (!pausedAt.empty() && logAtResume == 0 && SceneRunning == 0) {
            for (const auto &[object, at] : BodyPositions()) {
                const auto before = pausedAt.find(object);
                movedWhilePaused += before != pausedAt.end() && !(before->second == at) ? 1 : 0;
            }
        }
        // The bar two seconds after the player's last hit: the inner and the drained sub bar at the hit points left.
        const PlayerCharacter *player = ComponentOf<PlayerCharacter>("Player");
        const PlayerHealthbarController *bar = nullptr;
        for (GameObject *object : SceneObjects()) {
            if (bar == nullptr) {
                bar = object->GetComponent<PlayerHealthbarController>();
            }
        }
        if (player != nullptr && playerDown.empty() && (player->playerDead_ || player->currHp_ <= 0.0f)) {
            playerDown = "frame " + std::to_string(run.Frame()) + " in " + f.scene;
        }
        if (player != nullptr && f.scene == "CombatLevel") {
            sinceHpChange = player->currHp_ == lastPlayerHp ? sinceHpChange + 1 : 0;
            lastPlayerHp = player->currHp_;
            if (sinceHpChange == 40 && bar != nullptr && player->maxHp_ > 0.0f && player->currHp_ > 0.0f) {
                ++barChecks;
                drainedBarChecks += player->currHp_ < player->maxHp_ ? 1 : 0;
                const float expected = 1.0f - player->currHp_ / player->maxHp_;
                for (const SpriteRenderer *sprite : {bar->InnerBar(), bar->SubBar()}) {
                    if (sprite == nullptr || std::fabs(sprite->cutoffX - expected) > 0.01f) {
                        barMisses.push_back("frame " + std::to_string(run.Frame()) + ": cutoff " +
                                            (sprite != nullptr ? std::to_string(sprite->cutoffX) : "none") + ", hp " +
                                            std::to_string(player->currHp_));
                    }
                }
            }
        }
    }
    const std::string failure = run.Failure();
    const std::vector<autoplay::MetAwait> met = run.Met();
    const std::vector<std::string> log = run.Log();
    const std::string trace = run.HitPointTrace();
    const int end = run.Frame();
    const bool quit = GameStateManager::NextState == GS_QUIT;
    const std::vector<platform::headless::MessageBoxRecord> boxes = platform::headless::CapturedMessageBoxes();
    autoplay::StopGame();
    output += capture.Take();

    ASSERT_EQ(failure, "") << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    ASSERT_TRUE(quit) << "the run ends with the game's quit";
    EXPECT_EQ(playerDown, "") << "the player died: the script plays to win";

    // Options: the knob dragged to the track's middle halves the master volume and every loop playing with it.
    EXPECT_FLOAT_EQ(volumeBeforeDrag, 1.0f);
    EXPECT_NEAR(SoundSystem::MasterVolume, 0.5f, 0.01f);
    int scaled = 0;
    for (const auto &[handle, volume] : menuLoopVolumes) {
        const auto after = draggedLoopVolumes.find(handle);
        const auto earlier = steadyLoopVolumes.find(handle);
        if (after != draggedLoopVolumes.end() && earlier != steadyLoopVolumes.end() && earlier->second == volume) {
            ++scaled;
            EXPECT_NEAR(after->second, 0.5f * volume, 0.001f) << "channel " << handle;
        }
    }
    EXPECT_GT(scaled, 0) << "a steady loop played on through the drag";
    // Level Select on the fresh save: the first level open, the second locked.
    EXPECT_EQ(level1Enabled, std::optional<bool>(true));
    EXPECT_EQ(level2Enabled, std::optional<bool>(false));

    // The scenes in the order the script walks them: one change from the intro, the skip's.
    std::vector<std::string> scenes;
    for (const Frame &f : frames) {
        if (scenes.empty() || scenes.back() != f.scene) {
            scenes.push_back(f.scene);
        }
    }
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"MainMenu", "IntroCutscene", "LanternHall", "CombatLevel", "MainMenu"}));
    // Around each change the loading screen covers, holds, and uncovers again before the new scene plays.
    // The loading screen's changes: the scene it left and the one it brought, and its states in order.
    std::vector<std::pair<std::string, std::string>> loaded;
    std::vector<std::vector<int>> changes;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].transition != frames[i - 1].transition) {
            if (frames[i - 1].transition == TRANSITION_IDLE) {
                changes.emplace_back();
                loaded.emplace_back(frames[i - 1].scene, "");
            }
            if (!changes.empty()) {
                changes.back().push_back(frames[i].transition);
                loaded.back().second = frames[i].scene;
            }
        }
    }
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, std::string>>{{"MainMenu", "IntroCutscene"},
                                                                        {"LanternHall", "CombatLevel"}}));
    for (const std::vector<int> &change : changes) {
        SCOPED_TRACE("a change of the loading screen");
        EXPECT_EQ(change, (std::vector<int>{TRANSITION_FADING_OUT, TRANSITION_LOADING_IN, TRANSITION_LOADING_HOLD,
                                            TRANSITION_LOADING_OUT, TRANSITION_FADING_IN, TRANSITION_IDLE}));
    }

    // Each walk takes both the player's and the puppet's controls, and both come back once it is over.
    const int play = MetIndex(met, "screen MainMenu", 2);
    const int intro = MetIndex(met, "scene IntroCutscene");
    const int exitWalk = MetIndex(met, "near Start 0");
    const int combat = MetIndex(met, "scene CombatLevel");
    ASSERT_GE(play, 0);
    ASSERT_GT(intro, play);
    ASSERT_GE(exitWalk, 0);
    ASSERT_GT(combat, exitWalk);
    for (const auto &[from, to] :
         {std::pair{met[play].frame, met[intro].frame}, std::pair{met[exitWalk].frame, met[combat].frame}}) {
        int locked = 0;
        for (int i = from; i < to && i < static_cast<int>(frames.size()); ++i) {
            locked += frames[i].playerLock && frames[i].puppetLock ? 1 : 0;
        }
        EXPECT_GT(locked, 0) << "the walk from frame " << from;
        const Frame &after = frames[static_cast<std::size_t>(std::min<int>(to + 200, end - 1))];
        EXPECT_FALSE(after.playerLock || after.puppetLock) << "the controls back after the walk from " << from;
    }

    // The fights: the combat track while a group is engaged, the calm one once each group is beaten.
    int engagedFrames = 0;
    int offTrack = 0;
    for (const Frame &f : frames) {
        if (f.scene == "CombatLevel" && f.engaged > 0) {
            ++engagedFrames;
            offTrack += f.track != 1 && f.track != 2 ? 1 : 0; // 2: the puppet is down
        }
    }
    EXPECT_GT(engagedFrames, 100);
    EXPECT_EQ(offTrack, 0);
    const int cleared = MetIndex(met, "cleared \"EnemyActivator Room 1\"");
    ASSERT_GE(cleared, 0);
    ASSERT_LT(cleared + 1, static_cast<int>(met.size()));
    EXPECT_EQ(met[static_cast<std::size_t>(cleared) + 1].predicate.text, "music 0") << "the calm track once beaten";
    EXPECT_EQ(attacksAbovePlaces, 0) << "attacks under way never above the attack places";
    // Every group of the level that woke is beaten, and the calm track comes back within ten seconds of it.
    ASSERT_FALSE(activators.empty());
    int woken = 0;
    for (const auto &[name, entry] : activators) {
        SCOPED_TRACE(name);
        if (entry.woke >= 0) {
            ++woken;
            EXPECT_GE(entry.cleared, entry.woke) << "the group woke at frame " << entry.woke << " and was beaten";
            EXPECT_GE(entry.calm, entry.cleared) << "the calm track after the group was beaten";
            EXPECT_LE(entry.calm, entry.cleared + 200) << "the calm track within ten seconds";
        }
    }
    EXPECT_EQ(woken, 3) << "the three rooms' groups";
    // Room 1's enemies reach the player through wall 1's door gap: the wall stands between them and where he waits,
    // and each walked within half a unit of the gap's waypoint before it came within its reach of him beyond it.
    ASSERT_EQ(gapWaypoints.size(), 1u) << "the graph has one waypoint in wall 1's gap";
    ASSERT_EQ(roomOne.size(), combat::kActivators[0].enemies.size()) << "room 1's light enemies";
    for (const auto &[name, walk] : roomOne) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(walk.walked.empty());
        EXPECT_GE(walk.reachedAt, 0) << "it came within " << walk.reach << " of the player beyond wall 1; it ended at "
                                     << walk.walked.back().x << ", " << walk.walked.back().z;
        EXPECT_LE(testing_support::PathDistance(gapWaypoints[0], walk.walked), 0.5f);
    }

    // The player's bar after each drain.
    EXPECT_GT(barChecks, 0) << "the bar was checked";
    EXPECT_GT(drainedBarChecks, 0) << "the player was hit on foot and his bar drained";
    EXPECT_TRUE(barMisses.empty()) << barMisses.front();

    // The pause: nothing moved; the loops it paused were resumed once each.
    ASSERT_FALSE(pausedAt.empty());
    ASSERT_GT(logAtResume, logAtPause);
    EXPECT_EQ(movedWhilePaused, 0);
    // The loops the pause stopped (between the pass before its checkpoint and the checkpoint), by their sounds, and
    // how often each sound was played again up to the resume's checkpoint.
    const std::vector<std::string> &audioLog = testing_support::RecordingAudioSystem::LastLog;
    ASSERT_GE(audioLog.size(), logAtResume);
    std::map<std::string, int> resumed;
    for (std::size_t i = logBeforePause; i < logAtPause; ++i) {
        if (audioLog[i].rfind("Stop ", 0) == 0) {
            const auto sound = pausedSounds.find(audioLog[i].substr(5));
            if (sound != pausedSounds.end()) {
                resumed.emplace(sound->second, 0);
            }
        }
    }
    for (std::size_t i = logAtPause; i < logAtResume; ++i) {
        for (auto &[sound, plays] : resumed) {
            plays += audioLog[i].rfind("Play " + sound + " ", 0) == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(static_cast<int>(resumed.size()), pausedLoops) << "every loop the pause list holds was stopped";
    for (const auto &[sound, plays] : resumed) {
        EXPECT_EQ(plays, 1) << "sound " << sound;
    }

    // Quit, Yes: the game leaves its loop a second later.
    const int yes = MetIndex(met, "screen QuitGameConfirmationScreen");
    const int exitMet = MetIndex(met, "exit");
    ASSERT_GE(yes, 0);
    ASSERT_GT(exitMet, yes);
    EXPECT_NEAR(met[exitMet].frame - met[yes].frame, 20 + 20, 3) << "the click twenty frames in, the exit 1 s after";

    EXPECT_TRUE(broken.empty()) << broken;
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(output.find("Critical error"), std::string::npos);
    EXPECT_GT(drops, 10) << "the fights took hit points";
    EXPECT_TRUE(unhit.empty()) << unhit.front();
    EXPECT_GT(playerDrops, 0) << "the player on foot took hits";
    EXPECT_EQ(playerRidingDrops, 0) << "while the player rode, the puppet took the blows";
    EXPECT_FALSE(fs::exists(dir_->Path() / "Documents" / "Tolvanes" / "ErrorLog.txt")) << "no critical report";
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    EXPECT_EQ(ObjectRefWatchMap::TotalCount(), watchersBefore) << "the watch map as it was before the game";
    EXPECT_TRUE(MemoryPool::Pages.empty()) << "no pool page left after the free and unload steps";
    std::ifstream config(dir_->Path() / "Documents" / "Tolvanes" / "GameConfig.txt", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, "Last Unlocked Level: 1\r\nCollectable State: 000000000000000000\r\n");

    // The replay: the log read back is events only, each at its absolute frame.
    std::string logText;
    for (const std::string &line : log) {
        logText += line + "\n";
    }
    std::istringstream logIn(logText);
    autoplay::Script replayed;
    ASSERT_TRUE(autoplay::ParseScript(logIn, "demo.log", replayed, error)) << error;
    ASSERT_FALSE(replayed.HasAwaits());
    testing_support::EngineState::ResetAll();
    SoundSystem::MakeAudioSystem = &MakeRecorder;
    testing_support::CaptureOutput();
    autoplay::StartGame(settings);
    autoplay::Replay again(replayed);
    std::vector<std::string> unmet;
    for (const autoplay::MetAwait &checkpoint : met) {
        again.RunTo(checkpoint.frame);
        if (!autoplay::Holds(checkpoint.predicate)) {
            unmet.push_back(checkpoint.predicate.text + " at frame " + std::to_string(checkpoint.frame));
        }
    }
    again.RunTo(end);
    autoplay::StopGame();
    testing_support::TakeCapturedOutput();
    EXPECT_TRUE(unmet.empty()) << unmet.front();
    EXPECT_EQ(again.HitPointTrace(), trace) << "the same hit points at the same frames";

    // Every stretch the script walked moved the player.
    int stretches = 0;
    std::vector<int> still;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].walking && (i == 0 || !frames[i - 1].walking)) {
            float fastest = 0.0f;
            std::size_t j = i;
            for (; j < frames.size() && frames[j].walking; ++j) {
                fastest = std::fmax(fastest, frames[j].carrierSpeed);
            }
            ++stretches;
            if (!(fastest > 0.1f)) {
                still.push_back(static_cast<int>(i));
            }
        }
    }
    EXPECT_GE(stretches, 2) << "the hall's exit and the first room";
    EXPECT_TRUE(still.empty()) << "no motion on the stretch walked from frame " << still.front();
}

} // namespace

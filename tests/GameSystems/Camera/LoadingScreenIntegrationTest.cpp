// The loading screen of scene changes on the staged content, through the game's own state loop on the headless
// platform with a recording audio layer: a change with the loading screen covers, plays its clip in with its first
// chime, restarts the game state under the cover, holds 2.0 s of fixed-step time, plays its clip out with its second
// chime and reveals the new scene with its paused loops playing again; a change without it fades black and back
// with neither clip nor chime.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Camera/LevelTransitionNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "tests/support/ListedScene.h"
#include "tests/support/RecordingAudioSystem.h"
#include "tests/support/StagedGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
using testing_support::RecordingAudioSystem;

// What the wrapped game state saw, pass by pass: first a plain change from the start scene to the second, then a
// change with the loading screen back to the start scene, whose player and puppet register loops for the pause.
struct Observed {
    RecordingAudioSystem *audio = nullptr;
    std::vector<std::string> scenes; // the scene each init loaded
    int pass = 0;                    // passes since the last init
    int totalPasses = 0;
    int hallIndex = -1;             // Lantern Hall's place in the scene list
    std::vector<std::string> clips; // the loading animator's clip, each time it changed
    // The plain change.
    bool fadeCovered = false;
    bool loadingTouchedByPlain = false; // a loading clip or state or chime came with it
    // The change with the loading screen.
    int changeAt = -1;             // the pass of the change
    int coveredAt = -1;            // passes from the change until the cover was full
    int loadingInPasses = 0;       // passes in TRANSITION_LOADING_IN
    float loadingInSeconds = 0.0f; // the frame time of those passes
    int inChimesAtCover = -1;
    int restartPass = -1; // the total pass count when the game state restarted into the new scene
    // At the new scene's init, right after the game state's own:
    LevelTransitionState stateAtLoad = TRANSITION_IDLE;
    float coverAlphaAtLoad = 0.0f;
    bool coverShownAtLoad = false;
    std::string clipAtLoad;
    std::vector<std::pair<SoundPlayer *, int>> registered; // the new scene's paused loops
    int holdPasses = 0;
    int outAt = -1;
    int outChimesAtOut = -1;
    int revealedAt = -1;
    bool runningWhenRevealed = false;
    std::vector<int> loopPlaysBeforeReveal;
    std::vector<int> loopPlaysAfterReveal;
    int inChimes = 0;
    int outChimes = 0;
};
Observed run;

LevelTransition *Loading() {
    return dynamic_cast<LevelTransition *>(SceneManager::LevelTransition);
}
LevelTransition *Fade() {
    return dynamic_cast<LevelTransition *>(SceneManager::FadeTransition);
}

std::string ClipName() {
    LevelTransition *loading = Loading();
    if (loading == nullptr || loading->loadingAnimator_ == nullptr || loading->loadingAnimator_->Clip() == nullptr) {
        return "";
    }
    return loading->loadingAnimator_->Clip()->name_;
}

int InChimes() {
    return run.audio->PlaysOf("LoadingIn.ogg");
}
int OutChimes() {
    return run.audio->PlaysOf("LoadingOut.ogg");
}
int Chimes() {
    return InChimes() + OutChimes();
}

// Requests to play a registered loop: a start, or a resume of its paused channel.
int LoopPlays(SoundPlayer *player, int index) {
    const SoundPlayer::SoundInstance &sound = player->sounds[static_cast<std::size_t>(index)];
    if (!sound.channel) {
        return 0;
    }
    return run.audio->Count("SetPaused " + std::to_string(sound.channel.id) + " false");
}

void Load() {
    GameLoad();
    // The hall, then the garden (a fixture the game no longer lists) staged after it, then the hall again.
    testing_support::ListSceneAfter("LanternHall", "Assets\\Scenes\\GardenWalk.scn");
    testing_support::StartInListedScene("LanternHall");
    run.hallIndex = SceneManager::CurrentSceneIndex;
}

void Init() {
    GameInit();
    run.pass = 0;
    run.scenes.push_back(SceneManager::CurrentScene ? SceneManager::CurrentScene->sceneName_ : "");
    if (run.scenes.size() == 3) {
        run.restartPass = run.totalPasses;
        LevelTransition *loading = Loading();
        run.stateAtLoad = loading->state_;
        run.coverAlphaAtLoad = loading->sprite_->color.a;
        run.coverShownAtLoad = loading->owner_.Get()->isActive;
        run.clipAtLoad = ClipName();
        for (UIManager::PausedSound &entry : UIManager::PausedSounds) {
            if (SoundPlayer *player = entry.Player(); player != nullptr && entry.index >= 0) {
                run.registered.emplace_back(player, entry.index);
            }
        }
    }
}

void Update() {
    GameUpdate();
    ++run.pass;
    ++run.totalPasses;
    if (run.totalPasses > 600) {
        hl::RequestClose(Window::Handle); // a change that never ends
        return;
    }
    const std::string clip = ClipName();
    if (run.clips.empty() || run.clips.back() != clip) {
        run.clips.push_back(clip);
    }
    LevelTransition *loading = Loading();
    const std::size_t inits = run.scenes.size();
    if (inits == 1) {
        if (run.pass == 3) {
            EXPECT_TRUE(SceneManager::GoToScene(run.hallIndex + 1, false));
        } else if (run.pass > 3) {
            run.fadeCovered = run.fadeCovered || Fade()->sprite_->color.a >= 1.0f;
            run.loadingTouchedByPlain = run.loadingTouchedByPlain || loading->state_ != TRANSITION_IDLE ||
                                        run.clips.size() != 1 || Chimes() != 0;
        }
    } else if (inits == 2) {
        if (run.changeAt < 0) {
            run.loadingTouchedByPlain = run.loadingTouchedByPlain || loading->state_ != TRANSITION_IDLE ||
                                        run.clips.size() != 1 || Chimes() != 0;
            // Once the plain fade has cleared, the change back with the loading screen.
            if (Fade()->state_ == TRANSITION_IDLE && run.pass > 2) {
                run.changeAt = run.totalPasses;
                EXPECT_TRUE(SceneManager::GoToScene(run.hallIndex, true));
            }
            return;
        }
        if (loading->state_ == TRANSITION_LOADING_IN) {
            if (run.coveredAt < 0) {
                run.coveredAt = run.totalPasses - run.changeAt;
                run.inChimesAtCover = InChimes();
            }
            ++run.loadingInPasses;
            run.loadingInSeconds += DeltaTime;
        }
    } else {
        if (SceneManager::TransitionPending) {
            if (loading->state_ == TRANSITION_LOADING_HOLD) {
                ++run.holdPasses;
            } else if (loading->state_ == TRANSITION_LOADING_OUT && run.outAt < 0) {
                run.outAt = run.totalPasses;
                run.outChimesAtOut = OutChimes();
            }
            run.loopPlaysBeforeReveal.clear();
            for (const auto &[player, index] : run.registered) {
                run.loopPlaysBeforeReveal.push_back(LoopPlays(player, index));
            }
            return;
        }
        if (run.revealedAt < 0) {
            run.revealedAt = run.totalPasses;
            run.runningWhenRevealed = SceneRunning != 0;
            for (const auto &[player, index] : run.registered) {
                run.loopPlaysAfterReveal.push_back(LoopPlays(player, index));
            }
        } else if (run.totalPasses == run.revealedAt + 2) {
            run.inChimes = InChimes();
            run.outChimes = OutChimes();
            hl::RequestClose(Window::Handle);
        }
    }
}

TEST(LoadingScreen, APlainChangeOnlyFadesAndAChangeWithItCoversPlaysInHoldsTwoSecondsPlaysOutAndReveals) {
    const std::filesystem::path stage = std::getenv("LUMENWICK_STAGE");
    ASSERT_TRUE(std::filesystem::exists(stage / "Assets" / "Prefabs" / "Level Transition.pfb"));
    run = Observed{};
    const std::string output =
        testing_support::RunStagedGame(GameState{Load, Init, Update, GameDraw, GameFree, GameUnload},
                                       [] { run.audio = RecordingAudioSystem::Install(); });
    run.audio = nullptr;

    EXPECT_EQ(run.scenes, (std::vector<std::string>{"Lantern Hall", "Garden Walk", "Lantern Hall"})) << output;
    EXPECT_EQ(output.find("Could not find"), std::string::npos) << "every sound is staged:\n" << output;
    // The plain change: black and back, the loading screen left alone.
    EXPECT_TRUE(run.fadeCovered);
    EXPECT_FALSE(run.loadingTouchedByPlain) << "no loading clip, state or chime";

    // Covered after the fixed-step frames its speed of 2 gives (half a second at one step a pass), then the clip in
    // with its chime.
    EXPECT_GE(run.coveredAt, 30);
    EXPECT_LE(run.coveredAt, 31);
    EXPECT_EQ(run.inChimesAtCover, 1);
    // The restart waited for the clip in to run its length, and the scene loaded under the full cover, held.
    EXPECT_GE(run.loadingInSeconds, 0.5f - 1e-4f);
    EXPECT_EQ(run.restartPass, run.changeAt + run.coveredAt + run.loadingInPasses);
    EXPECT_EQ(run.stateAtLoad, TRANSITION_LOADING_HOLD);
    EXPECT_FLOAT_EQ(run.coverAlphaAtLoad, 1.0f);
    EXPECT_TRUE(run.coverShownAtLoad);
    EXPECT_EQ(run.clipAtLoad, LoadingClip::kLoop);
    // 2.0 s of fixed-step time, one step a pass, then the clip out with the other chime.
    EXPECT_GE(run.holdPasses, 120);
    EXPECT_LE(run.holdPasses, 121);
    EXPECT_EQ(run.outChimesAtOut, 1);
    // The reveal ends the change: the scene runs, and every loop the new scene registered for the pause plays
    // again, once.
    EXPECT_GT(run.revealedAt, run.outAt);
    EXPECT_TRUE(run.runningWhenRevealed);
    EXPECT_GE(run.registered.size(), 2u) << "the player's and the puppet's loops";
    ASSERT_EQ(run.loopPlaysAfterReveal.size(), run.registered.size());
    ASSERT_EQ(run.loopPlaysBeforeReveal.size(), run.registered.size());
    for (std::size_t i = 0; i < run.registered.size(); ++i) {
        EXPECT_EQ(run.loopPlaysAfterReveal[i] - run.loopPlaysBeforeReveal[i], 1) << "loop " << i;
    }
    EXPECT_EQ(run.clips, (std::vector<std::string>{LoadingClip::kNone, LoadingClip::kIn, LoadingClip::kLoop,
                                                   LoadingClip::kOut, LoadingClip::kNone}));
    EXPECT_EQ(run.inChimes, 1);
    EXPECT_EQ(run.outChimes, 1);
}

} // namespace

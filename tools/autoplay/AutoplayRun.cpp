/*
 * Runs the game headless under a script and records what comes of it. StartGame brings up the
 * platform and the engine and hands on to EnterGame, which fills the game's state row, loads it
 * and picks the scene; StopGame takes it all down. Between them a Replay goes frame by frame: it
 * hands over the input that is due, runs one pass of the state loop and logs changed hit points.
 * Take copies the play area into a Snapshot, Describe puts one into words, and WriteFrame saves
 * the rendered picture.
 */
#include "tools/autoplay/AutoplayRun.h"

#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/GameState.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"
#include "Platform/Random.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

namespace autoplay {

namespace {

constexpr std::int32_t kGameState = 2; // the game's row of the state table

// A state row may leave a step out; a null callback counts as nothing to do.
void Call(GameState::Callback callback) {
    if (callback != nullptr) {
        callback();
    }
}

// Names of the clips the animator has current. A null component or one of another type gives an
// empty list, since the cast yields null for both, and references that resolve to nothing are
// skipped.
std::vector<std::string> Clips(Component *component) {
    std::vector<std::string> names;
    auto *animator = dynamic_cast<Animator *>(component);
    if (animator == nullptr) {
        return names;
    }
    for (ObjectRef<Animation> &clip : animator->GetCurrentAnimations()) {
        if (Animation *animation = clip.Get()) {
            names.push_back(animation->GetName());
        }
    }
    return names;
}

// Two clips "Idle" and "Wave" become "Idle+Wave"; an empty list becomes "-", so that the column in
// the description is never blank.
std::string Join(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &name : names) {
        text += (text.empty() ? "" : "+") + name;
    }
    return text.empty() ? "-" : text;
}

// "# <frame> hp <object> <value>": the value with every digit a float needs to read back the same.
std::string HitPointLine(int frame, const HitPoints &points) {
    // Nine significant digits with sign, point and exponent need at most 15 characters, as in
    // -1.17549435e-38, so the buffer has room to spare. 0.1f is written as 0.100000001.
    char value[32];
    std::snprintf(value, sizeof value, "%.9g", static_cast<double>(points.value));
    return "# " + std::to_string(frame) + " hp " + points.object + " " + value;
}

std::string Point(const Vector3D &p) {
    // snprintf cuts the text at 63 characters, so extremely large coordinates come out shortened
    // rather than overrunning the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

} // namespace

void StartGame(const Settings &settings) {
    namespace hl = platform::headless;
    // The reset goes first, so that the screen size and frame time below are applied on top of it,
    // before the engine starts.
    hl::Reset();
    hl::SetScreenSize(settings.screenWidth, settings.screenHeight);
    hl::SetFrameTime(settings.frameMilliseconds);
    SystemInitialize(nullptr, "Lumenwick");
    // Window::Handle is read after SystemInitialize, which brings the window up.
    hl::SetFocus(Window::Handle);
    EnterGame(settings.seed, settings.startScene);
}

void EnterGame(unsigned seed, const std::string &startScene) {
    // Seeding comes before the load, so random draws made while loading and initialising already
    // follow the seed.
    platform::srand(seed);
    // The game's state row, as the game's entry point sets it up, then the first turn of the state loop.
    if (GameStateManager::States.size() < 3) {
        GameStateManager::States.resize(3);
    }
    GameStateManager::States[kGameState] = GameState{GameLoad, GameInit, GameUpdate, GameDraw, GameFree, GameUnload};
    // Both indices are set alike; if they differed, the first RunPass would take it for a
    // requested state change.
    GameStateManager::NextState = GameStateManager::CurrentState = kGameState;
    // The scene is chosen between the two calls: the path list is searched after GameLoad, and the
    // choice has to stand before GameInit.
    GameLoad();
    // A script may start in a level rather than the list's first scene (the main menu): its entry is picked by name.
    bool listed = startScene.empty();
    for (std::size_t i = 0; i < SceneManager::ScenePaths.size() && !listed; ++i) {
        if (SceneManager::SceneNameFromPath(SceneManager::ScenePaths[i]) == startScene) {
            // Index, path and name are set together so that they describe the same scene. The
            // first entry that matches wins, because the flag ends the loop.
            SceneManager::CurrentSceneIndex = static_cast<int>(i);
            SceneManager::PendingScenePath = SceneManager::ScenePaths[i];
            SceneManager::PendingSceneName = startScene;
            listed = true;
        }
    }
    if (!listed) {
        std::cerr << "The scene list names no " << startScene << ": the autoplay plays the first scene" << std::endl;
    }
    GameInit();
}

// Runs the current state's free and then its unload, as when a state is left for another, and
// shuts the engine down last, while nothing of the state is left to free.
void StopGame() {
    if (const GameState *row = GameStateManager::Row(GameStateManager::CurrentState)) {
        Call(row->free);
        Call(row->unload);
    }
    GameStateManager::CurrentState = GameStateManager::NextState = 0;
    SystemShutdown();
}

// One pass of the current state, followed by the change of state it asked for, if any. A quit
// request is not acted on here; RunFrame looks for it before the next pass.
void RunPass() {
    GameStateManager::RunPass();
    // A state change asked for in the pass: the turn of the state loop that makes it, as the loop runs it.
    if (GameStateManager::NextState != GameStateManager::CurrentState && GameStateManager::NextState != GS_QUIT) {
        // Copied before the callbacks run, so a free or unload that writes NextState cannot alter
        // which state this turn enters.
        const std::int32_t next = GameStateManager::NextState;
        if (const GameState *row = GameStateManager::Row(GameStateManager::CurrentState)) {
            Call(row->free);
            // A restart keeps what the state has loaded: it goes through free and init but skips
            // unload and load.
            if (next != GS_RESTART) {
                Call(row->unload);
            }
        }
        GameStateManager::PreviousState = GameStateManager::CurrentState;
        GameStateManager::CurrentState = next;
        if (GameStateManager::CurrentState == GS_RESTART) {
            // With state 2 running, a restart first makes PreviousState 2 and CurrentState
            // GS_RESTART; this puts both indices back to 2. If NextState kept GS_RESTART, the
            // following pass would restart again.
            GameStateManager::NextState = GameStateManager::CurrentState = GameStateManager::PreviousState;
        } else if (const GameState *row = GameStateManager::Row(GameStateManager::CurrentState)) {
            Call(row->load);
        }
        // Looked up afresh, since CurrentState now names the state entered.
        if (const GameState *row = GameStateManager::Row(GameStateManager::CurrentState)) {
            Call(row->init);
        }
    }
}

Replay::Replay(Script script) : script_(std::move(script)) {
    log_.push_back("# The autoplay log of " + script_.name +
                   ": every event at the frame it was handed over; checkpoints and hit points as comments.");
    // The starting values are the baseline for RecordHitPoints and are logged as frame 0, so the
    // game must be in its scene before a Replay is constructed.
    hitPoints_ = CharacterHitPoints();
    for (const HitPoints &points : hitPoints_) {
        log_.push_back(HitPointLine(0, points));
    }
}

// The frame of the last event step as the script writes it, which after an await counts from the
// moment that await was met, not from the start. Steer and aim steps are passed over; a script
// without events gives 0.
int Replay::LastEventFrame() const {
    for (auto step = script_.steps.rbegin(); step != script_.steps.rend(); ++step) {
        if (step->kind == StepKind::Event) {
            return step->event.frame;
        }
    }
    return 0;
}

// Events from the script, the steering and the aim all go through here, so the log holds each one
// under the replay's absolute frame, whatever frame the script line named.
void Replay::Hand(const Event &event) {
    Apply(event);
    log_.push_back(EventLine(event, frame_));
}

// Carries out steps in order until one has to wait. Returning without raising next_ keeps that
// step for the next frame. Steer and aim steps have no frame of their own and run as soon as they
// are reached. Event frames count from base_: after an await met at frame 40, an event at 5 is
// handed over at frame 45.
void Replay::Advance() {
    std::vector<Event> made;
    while (next_ < script_.steps.size()) {
        const Step &step = script_.steps[next_];
        if (step.kind == StepKind::Event) {
            // An event whose frame is already past is not dropped but handed over at once, and
            // several due at the same frame all go out in this call.
            if (base_ + step.event.frame > frame_) {
                return;
            }
            Hand(step.event);
        } else if (step.kind == StepKind::Steer) {
            made.clear();
            steering_.Set(step.steer, made);
            for (const Event &event : made) {
                Hand(event);
            }
        } else if (step.kind == StepKind::Aim) {
            Event move;
            if (!AimAt(step.target, move)) {
                // A missing target ends the replay, with the script line and frame in the message;
                // playing on would send later input into a different situation.
                failure_ = script_.name + ":" + std::to_string(step.line) + ": aim: no object \"" + step.target +
                           "\" at frame " + std::to_string(frame_);
                stopped_ = true;
                return;
            }
            Hand(move);
        } else {
            // A negative value means that no await is under way; 0 would not do as the mark,
            // because an await can begin at frame 0.
            if (awaitStart_ < 0) {
                awaitStart_ = frame_;
            }
            // The predicate is tested before the time limit, so even a wait of 0 gets one test.
            // With a wait of 30 begun at frame 100 the last test is at frame 130, and failing that
            // one stops the replay.
            if (!Holds(step.predicate)) {
                if (frame_ - awaitStart_ >= step.wait) {
                    failure_ = script_.name + ":" + std::to_string(step.line) + ": await " + step.predicate.text +
                               ": not met in " + std::to_string(step.wait) + " frames (frame " +
                               std::to_string(frame_) + ")";
                    stopped_ = true;
                }
                return;
            }
            met_.push_back({frame_, step.line, step.predicate});
            log_.push_back("# " + std::to_string(frame_) + " checkpoint " + script_.name + ":" +
                           std::to_string(step.line) + " await " + step.predicate.text);
            base_ = frame_;
            awaitStart_ = -1;
        }
        ++next_;
    }
}

// Logs the characters whose value differs from the previous call's. One not seen before is logged
// too, as no earlier entry matches it; one that has gone simply drops out without a line.
void Replay::RecordHitPoints() {
    std::vector<HitPoints> now = CharacterHitPoints();
    for (const HitPoints &points : now) {
        bool same = false;
        for (const HitPoints &before : hitPoints_) {
            // Both the character and the object name have to agree before the values are compared.
            if (before.character == points.character && before.object == points.object) {
                same = before.value == points.value;
                break;
            }
        }
        if (!same) {
            log_.push_back(HitPointLine(frame_, points));
        }
    }
    hitPoints_ = std::move(now);
}

std::string Replay::HitPointTrace() const {
    std::string trace;
    for (const std::string &line : log_) {
        // "# <frame> hp ...": a checkpoint's predicate may hold " hp " too, but never right after the frame.
        const std::size_t digits = line.find_first_not_of("0123456789", 2);
        // For "# 12 hp Player 80" the first non-digit after the mark is at 4, where " hp "
        // follows. The log's heading has no digit at 2 and is rejected. The npos test must precede
        // compare, which throws on a position beyond the end.
        if (line.rfind("# ", 0) == 0 && digits != std::string::npos && digits > 2 &&
            line.compare(digits, 4, " hp ") == 0) {
            trace += line + "\n";
        }
    }
    return trace;
}

// The order within a frame matters: due steps first, then the quit check, the steering's own
// events, the pass, and last the hit points. Once stopped_ is set, further calls do nothing.
void Replay::RunFrame() {
    if (stopped_) {
        return;
    }
    Advance();
    if (stopped_) {
        return;
    }
    if (GameStateManager::NextState == GS_QUIT) {
        // The game is leaving its loop: no pass runs after a quit request.
        if (next_ < script_.steps.size()) {
            // Quitting with steps still to play is a failure; quitting after the last one just
            // ends the replay and leaves failure_ alone.
            failure_ = script_.name + ":" + std::to_string(script_.steps[next_].line) + ": the game quit at frame " +
                       std::to_string(frame_) + ", before this line";
        }
        stopped_ = true;
        return;
    }
    std::vector<Event> made;
    // The steering moves after the script's steps, so a steer set in this frame already takes
    // effect in it.
    steering_.Frame(made);
    for (const Event &event : made) {
        Hand(event);
    }
    RunPass();
    // Counted up before the hit points are recorded: damage dealt by the pass of frame 7 is logged
    // at 8, and 0 stays reserved for the values before the first pass.
    ++frame_;
    RecordHitPoints();
}

// Stops short of handing over the steps due at the given frame itself; they go out with the next
// RunFrame. A frame already reached does nothing, and a stopped replay ends the loop early.
void Replay::RunTo(int frame) {
    while (frame_ < frame && !stopped_) {
        RunFrame();
    }
}

Snapshot Take(int frame) {
    Snapshot s;
    s.frame = frame;
    s.timeScale = TimeScale;
    GameObject *playerObject = ObjectRegistry::FindByName("Player");
    GameObject *puppetObject = ObjectRegistry::FindByName("Puppet");
    PlayerCharacter *player = playerObject != nullptr ? playerObject->GetComponent<PlayerCharacter>() : nullptr;
    PlayerPuppet *puppet = puppetObject != nullptr ? puppetObject->GetComponent<PlayerPuppet>() : nullptr;
    // Both characters are needed. With either missing their fields keep the defaults of Snapshot,
    // and Describe reports just that.
    s.found = player != nullptr && puppet != nullptr;
    if (s.found) {
        s.player = playerObject->transform_.GetPosition();
        s.puppet = puppetObject->transform_.GetPosition();
        s.playerClips = Clips(player->animator_.Get());
        s.puppetClips = Clips(puppet->animator_.Get());
        s.riding = player->riding_;
        s.playerDead = player->playerDead_;
        s.puppetDown = player->puppetDown_;
        s.pulling = player->pullingForward_;
        s.callingBack = player->callingBack_;
        s.deployed = puppet->isDeployed_;
        s.charging = puppet->sendOutCharged_;
        if (auto *bar = dynamic_cast<ProgressBarController *>(puppet->progressBar_.Get())) {
            s.chargeBar = bar->value_;
        }
        s.dashing = puppet->isDashing_;
        s.dashTagged = puppetObject->CompareTag("PuppetDashing");
        s.puppetDead = puppet->isDead_;
        s.inHi5Pose = puppet->inHi5Pose_;
        s.comboGauge = puppet->comboGauge_;
        s.puppetHp = puppet->currHp_;
        s.playerHp = player->currHp_;
    }
    for (int i = 1; i <= 3; ++i) {
        GameObject *dummy = ObjectRegistry::FindByName("Dummy " + std::to_string(i));
        GameCharacter *character = dummy != nullptr ? dummy->GetComponent<GameCharacter>() : nullptr;
        // The lists get an entry for missing dummies as well, so "Dummy 2" is at index 1 in both.
        // Hit points of -1 mark one that is absent or has no character.
        s.dummyHp.push_back(character != nullptr ? character->currHp_ : -1.0f);
        s.dummies.push_back(dummy != nullptr ? dummy->transform_.GetPosition() : Vector3D(0.0f, 0.0f, 0.0f));
    }
    if (GameObject *box = ObjectRegistry::FindByName("PuppetKillBox")) {
        s.killBoxActive = box->isActive;
    }
    if (GameObject *zone = ObjectRegistry::FindByName("RegenZone")) {
        s.regenZoneShown = zone->isActive;
    }
    return s;
}

// The renderers of the player's and the puppet's models, in that order. Whatever cannot be found
// is left out, so a caller that gets a single renderer cannot tell from its position whose it is.
std::vector<VulkanRenderer *> CharacterModels() {
    std::vector<VulkanRenderer *> renderers;
    for (const auto &[name, modelName] :
         {std::pair{kPlayerObjectName, PlayerChild::kAnimator}, std::pair{kPuppetObjectName, PuppetChild::kAnimator}}) {
        GameObject *object = ObjectRegistry::FindByName(name);
        Transform *model = object != nullptr ? object->transform_.FindChild(modelName, false) : nullptr;
        if (model != nullptr && model->GetGameObject() != nullptr) {
            if (auto *renderer = model->GetGameObject()->GetComponent<VulkanRenderer>()) {
                renderers.push_back(renderer);
            }
        }
    }
    return renderers;
}

std::string Describe(const std::string &name, const Snapshot &s) {
    std::ostringstream line;
    line << "frame " << s.frame << " " << name << ": ";
    if (!s.found) {
        line << "no player or puppet";
        return line.str();
    }
    line << "player " << Point(s.player) << " " << Join(s.playerClips) << " hp " << s.playerHp << "; puppet "
         << Point(s.puppet) << " " << Join(s.puppetClips) << " hp " << s.puppetHp << "; gauge " << s.comboGauge
         << "; dummies";
    for (float hp : s.dummyHp) {
        line << " " << hp;
    }
    line << "; time scale " << s.timeScale << ";";
    // Pairs each label with its value, so a new flag needs one more row here; the loop below
    // prints the labels of those that are set.
    const std::pair<const char *, bool> flags[] = {{"riding", s.riding},
                                                   {"deployed", s.deployed},
                                                   {"charging", s.charging},
                                                   {"dashing", s.dashing},
                                                   {"pulling", s.pulling},
                                                   {"calling back", s.callingBack},
                                                   {"hi-5", s.inHi5Pose},
                                                   {"puppet dead", s.puppetDead},
                                                   {"puppet down", s.puppetDown},
                                                   {"player dead", s.playerDead},
                                                   {"kill box armed", s.killBoxActive},
                                                   {"regen zone", s.regenZoneShown}};
    for (const auto &[flag, on] : flags) {
        if (on) {
            line << " " << flag;
        }
    }
    return line.str();
}

// Writes the offscreen picture as a binary PPM: a text header with the size and the highest value
// 255, then three bytes per pixel. False when the pixels cannot be read or the stream has failed.
bool WriteFrame(const std::string &path) {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!VulkanOffscreenTarget::ReadPixels(pixels, width, height)) {
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    std::vector<char> row(static_cast<std::size_t>(width) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The offscreen images are B8G8R8A8.
            const uint8_t *texel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // PPM wants red first, so the bytes are turned round and alpha is dropped: 10 20 30
            // 255 in memory is written as 30 20 10.
            row[x * 3 + 0] = static_cast<char>(texel[2]);
            row[x * 3 + 1] = static_cast<char>(texel[1]);
            row[x * 3 + 2] = static_cast<char>(texel[0]);
        }
        file.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    // A file that could not be opened ends here too: the stream is bad from the start and the
    // writes above do nothing.
    return static_cast<bool>(file);
}

} // namespace autoplay

// The engine-state reset that the engine-state fixture runs: every subsystem's globals, dirtied here, read as they do
// when the program starts, and what the window and the key states held goes back to the pool. Each registered static,
// changed, is at its start value after ResetAll; every registered reset has its row in the table here (and every row
// a registered reset); the hooks start-up installs are in place again after a reset, whatever a test left in their
// slots.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/FrameProfiler.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/BulletManager.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Level/Event.h"
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/LoadingScreen.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/PlayerObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineHookSlots.h"
#include "tests/support/EngineState.h"
#include "tests/support/PoolBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Does nothing and serves only as a recognisable target: left in a scene hook, it is a different
// function from the one start-up installs, so Holds returns false for it.
void NoCallback() {}

// The hook holds the function.
bool Holds(const std::function<void()> &hook, void (*target)()) {
    // Two std::function objects can't be compared with each other, so the stored target is taken
    // out instead. target() gives null when the hook is empty or holds something of another type,
    // such as a lambda, so the null test has to come before the comparison.
    const auto *held = hook.target<void (*)()>();
    return held != nullptr && *held == target;
}

// Changes the globals by hand, runs one ResetAll and then reads each back. It is a plain TEST,
// with no engine-state fixture around it, so it sets up the platform and the pool itself and
// destroys what the reset does not.
TEST(EngineState, ResetAllPutsEveryGlobalBackToItsStart) {
    platform::headless::Reset();
    // The window token, the key states and the arrow object below come from the pool, which needs
    // a page first. One is added only when the pool has none, so pages left by an earlier test are
    // used again.
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
    Window::Token = Window::Create("Lumenwick", 0);
    ASSERT_NE(Window::Token, nullptr);
    // The reset sets Window::Handle, Window::Token and Input::CurrentKeyState to null. The old
    // values are kept in locals, because the checks at the end ask whether that very window and
    // those very blocks are gone.
    const HWND window = Window::Handle;
    std::uint8_t *const token = Window::Token;
    Input::InitKeyStates();
    ASSERT_NE(Input::CurrentKeyState, nullptr);
    std::uint8_t *const keys = Input::CurrentKeyState;

    std::vector<std::string> trace;
    int someObject = 0;
    TimeScale = 0.5f;
    DeltaTime = 1.0f;
    FixedTimeStep = 0.1f;
    FixedStepAccumulator = 3.0f;
    FixedStepCount = 4;
    FrameClock = 99;
    SceneRunning = 0;
    EditorMode = 1;
    DebugManager::ShowDebug = 1;
    DebugManager::ShowColliders = 1;
    DebugManager::VelocityMode = 1;
    OnScreenMessageList.push_back({"left over", 0.0f, 1});
    UIManager::PausedSounds.push_back({{}, 7, 1});
    CursorVisible = 1;
    GameObject *arrow = MemoryPool::New<GameObject>("LeftSelector", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    // The two selectors cover both forms of a reference: the left one holds a uid, a name and the
    // pointer to a real object, the right one only a uid and a name. After the reset neither may
    // count as set, and the left must not hand out the arrow any more.
    UIManager::LeftSelector.SetResolved(arrow->uid_, "LeftSelector", arrow);
    UIManager::RightSelector.Set(42, "RightSelector");
    CursorController cursor;
    // The cursor lives on this function's stack, so Current must be null again before the test
    // returns, or it would point at a dead object.
    CursorController::Current = &cursor;
    GameConfig::lastUnlockedLevel_ = 3;
    // Both collectable tables are changed, at different places, and later compared whole with an
    // empty table. A reset that clears only one of them, or only part of one, fails.
    GameConfig::collectableState_[4] = true;
    GameConfig::savedCollectableState_[17] = true;
    GameConfig::FilePath = "Saves\\GameConfig.txt";
    UIManager::RunStateRequest = true;
    UIManager::PauseRequested = true;
    UIManager::QuitFadeActive = true;
    UIManager::CreditsPage = 3;
    SceneManager::ScenePaths = {"Scenes\\A.scn"};
    SceneManager::CurrentSceneIndex = 3;
    SceneManager::PendingSceneName = "A";
    SceneManager::Mode = SceneManager::kModePlaying;
    SceneManager::TransitionPending = 1;
    SceneManager::FadeOnLoad = 1;
    // Replaces the hook start-up put in place. The value expected after the reset is
    // UIManager::ForgetPausedSounds and not an empty hook, so merely clearing the slot would fail.
    SceneManager::Hooks.forgetPausedSounds = NoCallback;
    // The address of an int passed off as a game object: enough to be non-null, but following it
    // would be invalid. The reset must drop the pointer without looking through it.
    PlayerObject = reinterpret_cast<GameObject *>(&someObject);
    // A null entry is enough here and in the moveable and force-set lists below, since the checks
    // only ask whether each list is empty. Code that walks these lists must not run before the
    // reset.
    SoundPlayerList.push_back(nullptr);
    SoundSystem::MasterVolume = 0.5f;
    SoundSystem::OcclusionLayerMask = 6;
    SoundSystem::Level3D = 3.0f;
    SoundSystem::TypeVolumeScale[2] = 0.75f;
    // The start value of this pointer is a function, CountSegmentHits, so null is the changed
    // state here and the reset has to put the function back.
    SoundSystem::OccluderQuery = nullptr;
    CollisionManager::PassCount = 5;
    CollisionManager::MatrixFilePath = "CollisionMatrix.cfg";
    MoveableList.push_back(nullptr);
    ForceSetList.push_back(nullptr);
    PhysicsVariables::Gravity = 1.0f;
    PhysicsVariables::FilePath = "PhysicsVariables.cfg";
    Input::InputActive = 0;
    Input::RebindingActive = 1;
    Input::GamepadConnected = 1;
    Input::ActionToKey[0] = 32;
    // Three states make 2 the last valid index, which all three state numbers then take.
    // Afterwards the list must be empty and the sum of the three numbers 0; with none of them
    // reset it would be 6.
    GameStateManager::States.resize(3);
    GameStateManager::CurrentState = GameStateManager::NextState = GameStateManager::PreviousState = 2;
    FrameProfiler::Sections.push_back({"Physics: ", 1.0f, 5});
    LoadingTimer = 0.7f;
    LoadingFrame = 42;
    // The sink points at a vector local to this test. The reset has to detach it, since a trace
    // written after the test returned would go to a destroyed vector.
    CallTrace::Sink = &trace;
    // The capture is started and deliberately not taken back in this test: ending it is the
    // reset's work, which the printed message near the end checks.
    testing_support::CaptureOutput();

    testing_support::EngineState::ResetAll();

    EXPECT_FLOAT_EQ(TimeScale, 1.0f);
    EXPECT_FLOAT_EQ(LoadingTimer, 0.0f);
    EXPECT_EQ(LoadingFrame, 0);
    // Not every start value is zero: DeltaTime begins at 0.01, TimeScale at 1, and SceneRunning,
    // InputActive and Fullscreen at 1. A reset that simply zeroed its globals would fail on these.
    EXPECT_FLOAT_EQ(DeltaTime, 0.01f);
    EXPECT_FLOAT_EQ(FixedTimeStep, 0.0f);
    EXPECT_FLOAT_EQ(FixedStepAccumulator, 0.0f);
    EXPECT_EQ(FixedStepCount, 0);
    EXPECT_EQ(FrameClock, 0);
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_EQ(CursorVisible, 0);
    EXPECT_EQ(EditorMode, 0);
    // The three flags were each set to 1, so the sum is 3 when none is reset and 1 when a single
    // one is missed; only with all of them back at 0 does it match.
    EXPECT_EQ(DebugManager::ShowDebug + DebugManager::ShowColliders + DebugManager::VelocityMode, 0);
    EXPECT_TRUE(OnScreenMessageList.empty());
    EXPECT_TRUE(UIManager::PausedSounds.empty());
    EXPECT_FALSE(UIManager::RunStateRequest || UIManager::PauseRequested || UIManager::QuitFadeActive);
    EXPECT_EQ(UIManager::CreditsPage, 0);
    EXPECT_FALSE(UIManager::LeftSelector.IsSet());
    EXPECT_FALSE(UIManager::RightSelector.IsSet());
    EXPECT_EQ(UIManager::LeftSelector.Get(), nullptr);
    EXPECT_EQ(CursorController::Current, nullptr);
    EXPECT_EQ(GameConfig::lastUnlockedLevel_, 0);
    EXPECT_EQ(GameConfig::collectableState_, GameConfig::CollectableFlags{});
    EXPECT_EQ(GameConfig::savedCollectableState_, GameConfig::CollectableFlags{});
    EXPECT_EQ(GameConfig::FilePath, "");
    EXPECT_TRUE(SceneManager::ScenePaths.empty());
    EXPECT_EQ(SceneManager::CurrentSceneIndex, 0);
    EXPECT_EQ(SceneManager::PendingSceneName, "");
    EXPECT_EQ(SceneManager::Mode, SceneManager::kModeNone);
    EXPECT_EQ(SceneManager::TransitionPending + SceneManager::FadeOnLoad, 0);
    EXPECT_TRUE(Holds(SceneManager::Hooks.forgetPausedSounds, &UIManager::ForgetPausedSounds))
        << "the hook start-up installs, in place of the test's";
    EXPECT_EQ(PlayerObject, nullptr);
    EXPECT_TRUE(SoundPlayerList.empty());
    EXPECT_FLOAT_EQ(SoundSystem::MasterVolume, 1.0f);
    EXPECT_EQ(SoundSystem::OcclusionLayerMask, 0u);
    EXPECT_FLOAT_EQ(SoundSystem::Level3D, 0.0f);
    EXPECT_FLOAT_EQ(SoundSystem::TypeVolumeScale[2], 0.0f);
    EXPECT_EQ(SoundSystem::OccluderQuery, &SoundSystem::CountSegmentHits);
    EXPECT_FALSE(SoundSystem::System);
    EXPECT_EQ(CollisionManager::PassCount, 0);
    EXPECT_EQ(CollisionManager::MatrixFilePath, "");
    EXPECT_TRUE(MoveableList.empty());
    EXPECT_TRUE(ForceSetList.empty());
    EXPECT_FLOAT_EQ(PhysicsVariables::Gravity, PhysicsVariables::kDefaultGravity);
    EXPECT_EQ(PhysicsVariables::FilePath, "");
    EXPECT_EQ(Input::InputActive, 1);
    EXPECT_EQ(Input::RebindingActive, 0);
    EXPECT_EQ(Input::GamepadConnected, 0);
    EXPECT_TRUE(Input::ActionToKey.empty());
    EXPECT_TRUE(GameStateManager::States.empty());
    EXPECT_EQ(GameStateManager::CurrentState + GameStateManager::NextState + GameStateManager::PreviousState, 0);
    EXPECT_TRUE(FrameProfiler::Sections.empty());
    EXPECT_EQ(CallTrace::Sink, nullptr);

    // The window is gone and its token and the key states are back in the pool.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Window::Handle, nullptr);
    EXPECT_EQ(Window::Token, nullptr);
    EXPECT_EQ(Window::Fullscreen, 1);
    EXPECT_EQ(Input::CurrentKeyState, nullptr);
    // The old addresses are only looked up in the pool, never read through, because their blocks
    // have been given back. Don't allocate from the pool between the reset and these two lines: a
    // new allocation could take the same block and make it count as in use.
    EXPECT_FALSE(testing_support::BlockInUse(token));
    EXPECT_FALSE(testing_support::BlockInUse(keys));

    // The capture that was running has ended: messages reach the stream attached from now on.
    std::ostringstream after;
    // Attach returns the stream that was attached before. It is put back straight after the one
    // message, because the string stream is a local and must not stay attached once the test ends.
    // Print adds the line end itself, hence the newline in the expected text.
    std::ostream *before = Output::Attach(&after);
    Output::Print("after the reset");
    Output::Attach(before);
    EXPECT_EQ(after.str(), "after the reset\n");
    // The reset cleared the selector that referred to the arrow but not the object, which this
    // test made and so has to destroy.
    GameObject::Destroy(arrow);
}

using testing_support::EngineState::ResetAll;

// A registered reset: what a test might leave changed, and whether everything it resets is at its start value.
struct ResetRow {
    // Must be spelled exactly as the name the reset is registered under, since the last test
    // compares the two sets of names as text.
    const char *name;
    // Has to move at least one value that atStart looks at, or the test stops at this row.
    // Whatever it points a global at must outlive the call, because the reset comes only after all
    // rows have been changed.
    std::function<void()> change;
    // Called before the change, after it and after the reset, so it must not alter what it checks.
    std::function<bool()> atStart;
};

// Has the signature of vkQueueSubmit so that it fits the slot. The table only compares its
// address; if called, it would report a lost device.
VkResult FailingSubmit(VkQueue, uint32_t, const VkSubmitInfo *, VkFence) {
    return VK_ERROR_DEVICE_LOST;
}

// Standing in for a registered event and a player object: nothing dereferences them before the reset drops them.
int someObject = 0;

// The table is built at the first call and then shared by both tests that use it. Rows are checked
// and changed one after the other, so a row's change must not disturb what a later row checks, or
// that later row fails before its own turn.
const std::vector<ResetRow> &Rows() {
    static const std::vector<ResetRow> rows = {
        {"CallTrace",
         [] {
             // Static, because the sink keeps the address after this lambda has returned, while
             // the rows below are still being changed. The cursor in the CursorController row is
             // static for the same reason.
             static std::vector<std::string> trace;
             CallTrace::Sink = &trace;
         },
         [] { return CallTrace::Sink == nullptr; }},
        {"CapturedOutput", [] { testing_support::CaptureOutput(); }, [] { return &Output::Stream() == &std::cout; }},
        {"GameStates",
         [] {
             OnScreenMessageList.push_back({"left over", 0.0f, 1});
         },
         [] { return OnScreenMessageList.empty(); }},
        {"UIManager",
         [] {
             UIManager::PausedSounds.push_back({{}, 7, 1});
             UIManager::RunStateRequest = true;
             UIManager::CameraMovePending = true;
             UIManager::RightSelector.Set(42, "RightSelector");
         },
         [] {
             return UIManager::PausedSounds.empty() && !UIManager::RunStateRequest && !UIManager::CameraMovePending &&
                    !UIManager::RightSelector.IsSet();
         }},
        {"GameConfig",
         [] {
             GameConfig::lastUnlockedLevel_ = 3;
             GameConfig::collectableState_[4] = true;
             GameConfig::savedCollectableState_[17] = true;
             GameConfig::FilePath = "Saves\\GameConfig.txt";
         },
         [] {
             return GameConfig::lastUnlockedLevel_ == 0 &&
                    GameConfig::collectableState_ == GameConfig::CollectableFlags{} &&
                    GameConfig::savedCollectableState_ == GameConfig::CollectableFlags{} &&
                    GameConfig::FilePath.empty();
         }},
        {"AIDirector",
         [] {
             AIDirector::isActive = true;
             AIDirector::maxAttacking = 5;
             AIDirector::attackingCount = 3;
         },
         [] {
             // The limit starts at 2, not 0. The engaged list is checked too, although the change
             // above leaves it alone, so this row would not notice a reset that forgot to clear
             // that list.
             return !AIDirector::isActive && AIDirector::maxAttacking == 2 && AIDirector::attackingCount == 0 &&
                    AIDirector::engagedEnemies.empty();
         }},
        {"EnemyCharacter::Queries", [] { EnemyCharacter::Queries.findPath = nullptr; },
         [] { return EnemyCharacter::Queries.findPath == EnemyCharacter::kGraphQueries.findPath; }},
        {"Manager<Bullet>",
         [] {
             Manager<Bullet>::ObjectPools.emplace_back(1);
             Manager<Bullet>::ComponentPools.emplace_back(2);
         },
         [] { return Manager<Bullet>::ObjectPools.empty() && Manager<Bullet>::ComponentPools.empty(); }},
        {"CursorController::Current",
         [] {
             static CursorController cursor;
             CursorController::Current = &cursor;
         },
         [] { return CursorController::Current == nullptr; }},
        {"SceneManager",
         [] {
             SceneManager::ScenePaths = {"Scenes\\A.scn"};
             SceneManager::Mode = SceneManager::kModePlaying;
             SceneManager::HasCorruptedObjects = 1;
         },
         [] {
             return SceneManager::ScenePaths.empty() && SceneManager::Mode == SceneManager::kModeNone &&
                    SceneManager::HasCorruptedObjects == 0;
         }},
        {"ErrorLog::DamagedFiles", [] { ErrorLog::NoteDamagedFile("Prefabs/Left.pfb line 1: left over"); },
         [] { return ErrorLog::DamagedFiles().empty(); }},
        {"Prefab::UnreadFiles", [] { Prefab::UnreadFiles().push_back("Prefabs/Left.pfb"); },
         [] { return Prefab::UnreadFiles().empty(); }},
        {"PlayerObject", [] { PlayerObject = reinterpret_cast<GameObject *>(&someObject); },
         [] { return PlayerObject == nullptr; }},
        {"CollisionManager", [] { CollisionManager::PassCount = 5; }, [] { return CollisionManager::PassCount == 0; }},
        {"EventList", [] { EventList.push_back(reinterpret_cast<Event *>(&someObject)); },
         [] { return EventList.empty(); }},
        {"PhysicsVariables", [] { PhysicsVariables::Gravity = 1.0f; },
         [] { return PhysicsVariables::Gravity == PhysicsVariables::kDefaultGravity; }},
        {"PlayerCharacter::CallbackEffectFired", [] { PlayerCharacter::CallbackEffectFired = true; },
         [] { return !PlayerCharacter::CallbackEffectFired; }},
        {"PlayerCharacter::Instance", [] { PlayerCharacter::Instance.SetResolved(7, "Player", nullptr); },
         [] { return !PlayerCharacter::Instance.IsSet() && PlayerCharacter::Instance.uid == 0; }},
        {"PlayerCharacter::PullEffectFired", [] { PlayerCharacter::PullEffectFired = true; },
         [] { return !PlayerCharacter::PullEffectFired; }},
        {"PlayerCharacter::PulseSoundCooldown", [] { PlayerCharacter::PulseSoundCooldown = 0.05f; },
         [] { return PlayerCharacter::PulseSoundCooldown == 0.0f; }},
        {"PlayerPuppet::LandingFired", [] { PlayerPuppet::LandingFired = true; },
         [] { return !PlayerPuppet::LandingFired; }},
        {"Respawner",
         [] {
             Respawner::IsActive = true;
             Respawner::RespawnPoint = Vector3D(1.0f, 2.0f, 3.0f);
         },
         [] { return !Respawner::IsActive && Respawner::RespawnPoint == Vector3D(0.0f, 0.0f, 0.0f); }},
        {"SoundPlayerList", [] { SoundPlayerList.push_back(nullptr); }, [] { return SoundPlayerList.empty(); }},
        {"SoundSystem", [] { SoundSystem::MasterVolume = 0.5f; }, [] { return SoundSystem::MasterVolume == 1.0f; }},
        {"DebugManager", [] { DebugManager::ShowColliders = 1; }, [] { return DebugManager::ShowColliders == 0; }},
        {"Input",
         [] {
             Input::InputActive = 0;
             Input::ActionToKey[0] = 32;
         },
         [] { return Input::InputActive == 1 && Input::ActionToKey.empty(); }},
        {"Window", [] { Window::Fullscreen = 0; }, [] { return Window::Fullscreen == 1; }},
        {"FrameProfiler",
         [] {
             FrameProfiler::Sections.push_back({"Physics: ", 1.0f, 5});
         },
         [] { return FrameProfiler::Sections.empty(); }},
        {"GameStateManager", [] { GameStateManager::CurrentState = 2; },
         [] { return GameStateManager::CurrentState == 0; }},
        {"GameTime", [] { TimeScale = 0.5f; }, [] { return TimeScale == 1.0f; }},
        {"RandomEngine::Shared", [] { RandomEngine::Shared().Next(); },
         [] {
             // The probe is a copy, so drawing from it leaves the shared engine where it stands;
             // drawing from the shared engine itself would move it on and spoil the next check. At
             // the start, its next number equals the first one of a newly made engine; the change
             // draws one number to put it a step ahead.
             RandomEngine probe = RandomEngine::Shared();
             return probe.Next() == RandomEngine().Next();
         }},
        {"Gizmo",
         [] {
             Gizmo::VertexCount = 6;
             Gizmo::TextCount = 2;
         },
         [] { return Gizmo::VertexCount == 0 && Gizmo::TextCount == 0; }},
        {"LoadingScreen", [] { LoadingFrame = 42; }, [] { return LoadingFrame == 0; }},
        {"VulkanCore::MaterialPreviews", [] { VulkanCore::MaterialPreviewCount = 3; },
         [] { return VulkanCore::MaterialPreviewCount == 0; }},
        {"VulkanDescriptorSets", [] { VulkanDescriptorSets::DrawSetsExhausted = true; },
         [] { return !VulkanDescriptorSets::DrawSetsExhausted; }},
        {"VulkanFont", [] { FontSlots[0].vertexCount = 12; }, [] { return FontSlots[0].vertexCount == 0; }},
        {"VulkanFrameCalls", [] { VulkanFrameCalls::QueueSubmit = FailingSubmit; },
         [] { return VulkanFrameCalls::QueueSubmit == vkQueueSubmit; }},
        {"platform::headless",
         [] {
             // The state is changed through the ordinary platform calls, which the headless
             // platform records: a message box in one list, a cursor move in the other. Both lists
             // must be empty again.
             MessageBoxA(nullptr, "left over", "Error", 0);
             SetCursorPos(3, 4);
         },
         [] {
             return platform::headless::CapturedMessageBoxes().empty() && platform::headless::CursorWarps().empty();
         }},
        {"EngineHooks", [] { testing_support::EmptyEngineHookSlots(); },
         [] { return testing_support::EngineHookSlotsNotInstalled().empty(); }},
    };
    return rows;
}

// Adds nothing to the engine-state fixture but a suite name of its own. GoogleTest does not allow
// TEST and TEST_F in one suite, so the plain test below uses StateReset instead.
class StateResetTest : public testing_support::EngineStateTest {};

// All rows are changed first, then reset by one call, then all checked, so the resets have to work
// together with every listed state changed at once.
TEST_F(StateResetTest, EveryRegisteredStaticIsAtItsStartValueAfterResetAll) {
    for (const ResetRow &row : Rows()) {
        SCOPED_TRACE(row.name);
        // An assertion that ends the test, since a row that is already changed proves nothing
        // about the reset. It also catches a change in an earlier row that reaches into this one.
        ASSERT_TRUE(row.atStart()) << "at its start value before the test changes it";
        row.change();
        // This shows only that atStart noticed something: in a row that changes several values,
        // one seen value is enough. When adding a value to a row, put it in both change and
        // atStart.
        ASSERT_FALSE(row.atStart()) << "the change must be one the check sees";
    }
    ResetAll();
    for (const ResetRow &row : Rows()) {
        // An expectation, not an assertion, so that one run names every row whose reset failed.
        EXPECT_TRUE(row.atStart()) << row.name;
    }
}

// A static that registers a reset gets a row above; a reset registered twice (from a header, once for every file
// that includes it) or a row whose reset is gone fails here.
TEST(StateReset, EveryRegisteredResetHasOneRowAndEveryRowARegisteredReset) {
    // Only names are gathered here; no change is made and no reset is run, so the test needs no
    // fixture.
    std::vector<std::string> registered;
    for (const StateReset::Entry &entry : StateReset::Registered().Ordered()) {
        registered.emplace_back(entry.name);
    }
    // The table is not kept in the order of registration, so both lists are sorted before they are
    // compared. Sorting keeps duplicates: a name registered twice but listed once makes the lists
    // differ in length.
    std::sort(registered.begin(), registered.end());
    std::vector<std::string> rows;
    for (const ResetRow &row : Rows()) {
        rows.emplace_back(row.name);
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(registered, rows);
    // Catches what the comparison above lets through: with A, A, B registered and A, A, B in the
    // table the lists are equal, but the set holds 2 names against 3 registered.
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()).size(), registered.size())
        << "a reset registered twice";
}

} // namespace

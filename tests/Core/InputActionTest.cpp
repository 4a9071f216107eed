// Actions over keyboard and pad, rebinding, pad translation and rumble.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "tests/Core/InputTestSupport.h"
#include "tests/support/VirtualPad.h"
#include <set>

namespace {

namespace hl = platform::headless;

// The arguments run sticks, triggers, buttons, so a case about a trigger or button passes zeros
// for what comes before it. Whatever is not passed stays at rest, which lets a table row move one
// control and expect everything else to read zero.
XINPUT_STATE Pad(SHORT lx, SHORT ly, SHORT rx = 0, SHORT ry = 0, BYTE lt = 0, BYTE rt = 0, WORD buttons = 0) {
    XINPUT_STATE s{};
    s.Gamepad.wButtons = buttons;
    s.Gamepad.sThumbLX = lx;
    s.Gamepad.sThumbLY = ly;
    s.Gamepad.sThumbRX = rx;
    s.Gamepad.sThumbRY = ry;
    s.Gamepad.bLeftTrigger = lt;
    s.Gamepad.bRightTrigger = rt;
    return s;
}

// Gives the indices of the flags that are on. Comparing whole sets makes a test fail on a flag
// that is on by mistake as well as on one that is missing, and the failure shows the indices.
std::set<int> Flags(const GamepadState &pad) {
    std::set<int> on;
    for (int i = 0; i < GamepadState::kButtonCount; ++i) {
        if (pad.buttons[i]) {
            on.insert(i);
        }
    }
    return on;
}

// The expected sets use the flag numbering of GamepadState: 0 to 13 are the plain buttons, 14 and
// 15 the left and right trigger, 16 the left stick being out, 17 to 20 its up, down, left and
// right, and 21 the right stick being out.
TEST(TranslateGamepad, DeadZonesDirectionsAndTriggers) {
    struct Case {
        const char *name;
        XINPUT_STATE state;
        std::set<int> flags;
        Vector2D left;
        Vector2D right;
        int leftTrigger;
        int rightTrigger;
    };
    // The stick dead zone works per axis, not by distance: (19999, -19999) is about 28283 long and
    // still reads as rest, while (20000, 0) counts. Once one axis reaches 20000 the other is kept
    // even when small, as in (30000, 15000) and (-25000, 100). Directions depend on the share of
    // the length: 23170 of 32767 is about 0.71 and sets both directions of a diagonal, while 15000
    // of 33541 is about 0.45 and sets only the stronger one. A trigger counts from 31 and then
    // keeps its raw value.
    const Case cases[] = {
        {"rest", Pad(0, 0), {}, {}, {}, 0, 0},
        {"full up", Pad(0, 32767), {16, 17}, {0, 32767}, {}, 0, 0},
        {"half up", Pad(0, 16000), {}, {}, {}, 0, 0},
        {"just inside", Pad(19999, -19999), {}, {}, {}, 0, 0},
        {"edge right", Pad(20000, 0), {16, 20}, {20000, 0}, {}, 0, 0},
        {"edge left", Pad(-20000, 0), {16, 19}, {-20000, 0}, {}, 0, 0},
        {"full down", Pad(0, -32768), {16, 18}, {0, -32768}, {}, 0, 0},
        {"up right", Pad(23170, 23170), {16, 17, 20}, {23170, 23170}, {}, 0, 0},
        {"down left", Pad(-23170, -23170), {16, 18, 19}, {-23170, -23170}, {}, 0, 0},
        // Mostly right: the up/down pair is clear (about 0.45 up is not enough).
        {"right, a little up", Pad(30000, 15000), {16, 20}, {30000, 15000}, {}, 0, 0},
        {"right stick out", Pad(0, 0, -25000, 100), {21}, {}, {-25000, 100}, 0, 0},
        {"right stick in", Pad(0, 0, 19999, 19999), {}, {}, {}, 0, 0},
        {"triggers at 30", Pad(0, 0, 0, 0, 30, 30), {}, {}, {}, 0, 0},
        {"triggers at 31", Pad(0, 0, 0, 0, 31, 255), {14, 15}, {}, {}, 31, 255},
        {"buttons",
         Pad(0, 0, 0, 0, 0, 0,
             XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_BACK | XINPUT_GAMEPAD_RIGHT_SHOULDER | XINPUT_GAMEPAD_A |
                 XINPUT_GAMEPAD_Y),
         {0, 5, 9, 10, 13},
         {},
         {},
         0,
         0},
        {"all buttons", Pad(0, 0, 0, 0, 0, 0, 0xF3FF), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GamepadState pad = Input::TranslateGamepad(c.state);
        EXPECT_EQ(Flags(pad), c.flags);
        EXPECT_EQ(pad.leftStick.x, c.left.x);
        EXPECT_EQ(pad.leftStick.y, c.left.y);
        EXPECT_EQ(pad.rightStick.x, c.right.x);
        EXPECT_EQ(pad.rightStick.y, c.right.y);
        EXPECT_EQ(pad.leftTrigger, c.leftTrigger);
        EXPECT_EQ(pad.rightTrigger, c.rightTrigger);
    }
}

using InputActions = InputFixture;

// GetAction answers from one device at a time: the pad when one is connected, otherwise the
// keyboard. Only the keyboard depends on the focus, and an active rebinding silences both.
TEST_F(InputActions, ActionsFollowTheKeyboardWithoutAPadAndThePadWithOne) {
    struct Case {
        const char *name;
        bool pad;
        bool prev;
        bool cur;
        bool focused;
        bool rebinding;
        // PRESSED, HELD, RELEASED, UP, and an unknown state value
        std::array<int, 5> expected;
    };
    // Columns after the name are pad, previous state, current state, focus and rebinding. The
    // unfocused rows expect 0 even for UP, so a caller cannot take "not UP" to mean that the key
    // is down.
    const Case cases[] = {
        {"key going down", false, false, true, true, false, {1, 0, 0, 0, 0}},
        {"key held", false, true, true, true, false, {0, 1, 0, 0, 0}},
        {"key coming up", false, true, false, true, false, {0, 0, 1, 0, 0}},
        {"key up", false, false, false, true, false, {0, 0, 0, 1, 0}},
        {"unfocused: nothing, not even up", false, false, false, false, false, {0, 0, 0, 0, 0}},
        {"unfocused key held", false, true, true, false, false, {0, 0, 0, 0, 0}},
        {"keyboard while rebinding", false, false, true, true, true, {0, 0, 0, 0, 0}},
        {"button going down", true, false, true, true, false, {1, 0, 0, 0, 0}},
        {"button held", true, true, true, true, false, {0, 1, 0, 0, 0}},
        {"button coming up", true, true, false, true, false, {0, 0, 1, 0, 0}},
        {"button up", true, false, false, true, false, {0, 0, 0, 1, 0}},
        {"pad works without the focus", true, true, true, false, false, {0, 1, 0, 0, 0}},
        {"pad while rebinding", true, false, true, true, true, {0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The static state is written directly, without a poll, and every input that differs
        // between rows is set again here, so no row depends on the one before it.
        Input::GamepadConnected = c.pad;
        Input::InputActive = c.focused;
        Input::RebindingActive = c.rebinding;
        // The device not in use disagrees (held before), so a wrong source shows.
        Input::PreviousKeyState[VK_SPACE] = (c.pad || c.prev) ? 0x80 : 0;
        Input::CurrentKeyState[VK_SPACE] = c.cur ? 0x80 : 0;
        // In "key going down" the pad record has A down in both passes, so reading the pad by
        // mistake would answer HELD instead of PRESSED. In "key up" the same mistake would answer
        // RELEASED.
        Input::PreviousPad.buttons[GamepadState::A] = !c.pad || c.prev;
        Input::CurrentPad.buttons[GamepadState::A] = c.cur;
        // The order must match the columns of expected. The 7 is no known state and has to give 0
        // in every row.
        const int states[5] = {InputState::PRESSED, InputState::HELD, InputState::RELEASED, InputState::UP, 7};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Input::GetAction(JUMP, states[i]), c.expected[i]) << "state " << states[i];
        }
    }
}

// A key is down when its state byte is 16 or more: 0x10 is the lowest value that counts and 0x0F
// the highest that does not. GetKeyboardState keeps the toggle state in the lowest bit, so a test
// for nonzero would take a toggled key for a held one.
TEST_F(InputActions, KeyStatesAboveFifteenCountAsDownAndUnboundActionsReadNothing) {
    Input::CurrentKeyState['W'] = 0x10;
    Input::CurrentKeyState['S'] = 0x0F; // only low bits: not down
    EXPECT_EQ(Input::GetAction(UP, InputState::PRESSED), 1);
    EXPECT_EQ(Input::GetAction(DOWN, InputState::UP), 1);
    // -1 in ActionToKey marks an action without a key. Such an action gives 0 for UP too, so
    // unbound is not the same as released.
    Input::ActionToKey[UP] = -1;
    EXPECT_EQ(Input::GetAction(UP, InputState::PRESSED), 0);
    EXPECT_EQ(Input::GetAction(UP, InputState::UP), 0);
    EXPECT_EQ(Input::GetAction(kNoInputAction, InputState::UP), 0);
}

// Whole maps are compared, so an added default fails here as well as a changed one. Keys are
// Windows virtual key codes, where letters equal their ASCII capitals: 87 is W and 32 is Space.
TEST_F(InputActions, DefaultBindings) {
    const std::map<std::int32_t, std::int32_t> keys = {{JUMP, 32},
                                                       {UP, 87},
                                                       {DOWN, 83},
                                                       {LEFT, 65},
                                                       {RIGHT, 68},
                                                       {LIGHT_ATTACK, 1},
                                                       {HEAVY_ATTACK, 2},
                                                       {CALLBACK_PUPPET, 81},
                                                       {PULL_TOWARDS_PUPPET, 69}};
    // These are GamepadState flag indices, not XInput masks. Movement sits on the left stick
    // directions 17 to 20 and two actions sit on the triggers 14 and 15, which works because
    // translation turns sticks and triggers into flags like those of buttons.
    const std::map<std::int32_t, std::int32_t> buttons = {{JUMP, 10},
                                                          {UP, 17},
                                                          {DOWN, 18},
                                                          {LEFT, 19},
                                                          {RIGHT, 20},
                                                          {LIGHT_ATTACK, 15},
                                                          {HEAVY_ATTACK, 9},
                                                          {CALLBACK_PUPPET, 14},
                                                          {PULL_TOWARDS_PUPPET, 8}};
    EXPECT_EQ(Input::ActionToKey, keys);
    EXPECT_EQ(Input::ActionToButton, buttons);
    // KeyToAction is the reverse of ActionToKey, and rebinding has to keep the two in step. Using
    // at() throws on a missing key instead of inserting an entry.
    for (auto [action, key] : keys) {
        EXPECT_EQ(Input::KeyToAction.at(key), action);
    }
    EXPECT_TRUE(SystemLog().empty()); // every default is valid
    EXPECT_EQ(Input::RebindHandler, &Input::RebindKey);
    Input::GamepadConnected = 1;
    // The rebinding handler is chosen by this call from GamepadConnected, so the flag has to be
    // set first.
    Input::InitActionBindings();
    EXPECT_EQ(Input::RebindHandler, &Input::RebindButton);
}

// Drives a rebinding pass by pass. A key pressed before Pass is recorded by the poll at its end
// and first seen by UpdateRebinding in the next Pass, which is why the tests call Pass twice after
// PressKey.
class InputRebinding : public InputFixture {
protected:
    // Resetting the frame counter matters when a test starts a second rebinding: counting from 0
    // gives each one its idle first pass before the prompt.
    void Start(std::int32_t action) {
        Input::RebindingActive = 1;
        Input::RebindingAction = action;
        Input::RebindingFrame = 0;
    }
    // One pass of the game: the rebinding step runs before this pass's keyboard poll.
    void Pass() {
        Input::UpdateRebinding();
        Poll();
    }
};

// A refused key keeps the rebinding open for another try, with no second prompt. Only a valid key
// ends it.
TEST_F(InputRebinding, JumpToKWaitsAPassPromptsOnceAndSkipsAnInvalidKey) {
    Start(JUMP);
    Pass();
    EXPECT_TRUE(SystemLog().empty()); // the first pass does nothing
    hl::PressKey(VK_F1);
    Pass(); // prompt; nothing went down before this pass's poll
    Pass(); // F1 went down in the last poll: invalid
    EXPECT_EQ(SystemLog(),
              (std::vector<std::string>{"[SYSTEM] Enter new key for JUMP", "[SYSTEM] 112: Invalid key chosen!\n"}));
    EXPECT_EQ(Input::RebindingActive, 1);
    EXPECT_EQ(Input::GetAction(JUMP, InputState::UP), 0); // nothing reads while rebinding
    hl::ReleaseKey(VK_F1);
    hl::PressKey('K');
    Pass();
    Pass();
    EXPECT_EQ(SystemLog().back(), "[SYSTEM] Changed key of JUMP to 75");
    EXPECT_EQ(SystemLog().size(), 3u); // the prompt is logged once
    EXPECT_EQ(Input::RebindingActive, 0);
    // Ending a rebinding also resets the action, so no stale target is left behind.
    EXPECT_EQ(Input::RebindingAction, kNoInputAction);
    EXPECT_EQ(Input::ActionToKey[JUMP], 75);
    EXPECT_EQ(Input::KeyToAction[75], JUMP);
    // The old key must leave the reverse map, or Space would still lead to JUMP. The check uses
    // count because operator[] would insert the missing entry.
    EXPECT_EQ(Input::KeyToAction.count(32), 0u); // Space is free
    // K has stayed down since it was chosen, so the new binding reads HELD: the keystroke that
    // picked the key does not linger as a fresh jump.
    Poll();
    EXPECT_EQ(Input::GetAction(JUMP, InputState::HELD), 1);
}

// A key serves one action at most. UP takes A from LEFT, then LEFT takes it back, and each time
// the loser is left unbound instead of receiving the winner's old key.
TEST_F(InputRebinding, TakingAnotherActionsKeyUnbindsThatAction) {
    Start(UP);
    Pass();
    hl::PressKey('A');
    Pass();
    Pass();
    EXPECT_EQ(SystemLog(), (std::vector<std::string>{"[SYSTEM] Enter new key for UP", "[SYSTEM] LEFT replaced\n",
                                                     "[SYSTEM] Changed key of UP to 65"}));
    EXPECT_EQ(Input::ActionToKey[LEFT], -1);
    EXPECT_EQ(Input::ActionToKey[UP], 65);
    EXPECT_EQ(Input::KeyToAction.count(87), 0u); // W, the old key of UP, is free
    // A has to be seen up by a poll first, otherwise pressing it again would not count as going
    // down.
    hl::ReleaseKey('A');
    Poll();

    Start(LEFT);
    Pass();
    hl::PressKey('A');
    Pass();
    Pass();
    // The log still holds the three lines of the first rebinding, so the second starts at index 3.
    EXPECT_EQ(SystemLog()[3], "[SYSTEM] Enter new key for LEFT");
    EXPECT_EQ(SystemLog()[4], "[SYSTEM] UP replaced\n");
    EXPECT_EQ(SystemLog()[5], "[SYSTEM] Changed key of LEFT to 65");
    EXPECT_EQ(Input::ActionToKey[UP], -1);
    EXPECT_EQ(Input::KeyToAction[65], LEFT);
    EXPECT_EQ(Input::KeyToAction.count(87), 0u);
}

// When the chosen key already belongs to the action itself, the log reports it as replaced, but
// the binding must end as 32 and not as the unbound -1.
TEST_F(InputRebinding, RebindingAnActionToItsOwnKeyAndADeviceChangeEndsIt) {
    Start(JUMP);
    Pass();
    hl::PressKey(VK_SPACE);
    Pass();
    Pass();
    EXPECT_EQ(SystemLog()[1], "[SYSTEM] JUMP replaced\n");
    EXPECT_EQ(Input::ActionToKey[JUMP], 32);
    EXPECT_EQ(Input::KeyToAction[32], JUMP);

    Start(DOWN);
    Pass();
    // The rebinding was started for the keyboard. When the device changes it is dropped and DOWN
    // keeps its old key 83.
    Input::GamepadConnected = 1; // a pad arrives during a keyboard rebinding
    Pass();
    EXPECT_EQ(Input::RebindingActive, 0);
    EXPECT_EQ(Input::ActionToKey[DOWN], 83);
}

TEST_F(InputRebinding, PadButtonsRebindThroughThePadMaps) {
    Input::GamepadConnected = 1;
    Input::InitActionBindings();
    Start(HEAVY_ATTACK);
    Pass();
    // The button is written straight into the current record while the previous one has it up, so
    // a single UpdateRebinding sees it go down without waiting for a poll.
    Input::CurrentPad.buttons[GamepadState::X] = 1; // goes down
    Input::UpdateRebinding();
    EXPECT_EQ(SystemLog().back(), "[SYSTEM] Changed key of HEAVY_ATTACK to 12");
    EXPECT_EQ(Input::ActionToButton[HEAVY_ATTACK], 12);
    // Flag 9 was the default of HEAVY_ATTACK and must be free once X, flag 12, takes over.
    EXPECT_EQ(Input::ButtonToAction.count(9), 0u);
    Start(JUMP);
    Pass();
    Input::GamepadConnected = 0; // the pad leaves during a pad rebinding
    Input::UpdateRebinding();
    EXPECT_EQ(Input::RebindingActive, 0);
}

// The first update is the idle pass and the second meets the bad number. Nothing is logged, so not
// even a prompt appears for an action outside the table.
TEST_F(InputRebinding, AnActionNumberOutsideTheTableEndsTheRebinding) {
    Start(kNoInputAction);
    Input::UpdateRebinding();
    Input::UpdateRebinding();
    EXPECT_EQ(Input::RebindingActive, 0);
    EXPECT_TRUE(SystemLog().empty());
}

using InputPad = InputFixture;

// The A flag left in the pad record does not reach the actions, because GamepadConnected is 0 and
// JUMP is read from the keyboard.
TEST_F(InputPad, WithNoPadNothingIsConnectedAndTheRecordsStay) {
    Input::CurrentPad.buttons[GamepadState::A] = 1;
    Input::PollGamepad();
    EXPECT_EQ(Input::GamepadConnected, 0);
    EXPECT_EQ(Input::CurrentPad.buttons[GamepadState::A], 1);
    EXPECT_EQ(hl::VibrationCalls(), 0);
    EXPECT_EQ(Input::GetAction(JUMP, InputState::UP), 1); // the keyboard answers
}

// Each successful poll moves the current record to the previous one before the new state counts,
// so the same held A reads PRESSED after one poll and HELD after two.
TEST_F(InputPad, PollingShiftsThePadRecordsAndRunsTheRumbleTimer) {
    XINPUT_GAMEPAD pad{};
    pad.wButtons = XINPUT_GAMEPAD_A;
    hl::SetPad(pad);
    Input::PollGamepad();
    EXPECT_EQ(Input::GamepadConnected, 1);
    EXPECT_EQ(Input::GetAction(JUMP, InputState::PRESSED), 1);
    EXPECT_EQ(hl::LastVibration().wLeftMotorSpeed, 0); // no rumble: motors off on every pass
    Input::PollGamepad();
    EXPECT_EQ(Input::GetAction(JUMP, InputState::HELD), 1);

    TimeScale = 1.0f;
    DeltaTime = 0.25f;
    // The values are time left, running, left and right strength. With a step of 0.25 the first
    // poll leaves 0.4 - 0.25 = 0.15, and the second would go below zero, so it stops the rumble
    // and sets the time to exactly 0.
    Input::Rumble = Input::RumbleState{0.4f, 1, 0.5f, 2.0f};
    Input::PollGamepad();
    // Strength scales to the 16-bit motor range and drops the fraction: 0.5 * 65535 = 32767.5
    // gives 32767.
    EXPECT_EQ(hl::LastVibration().wLeftMotorSpeed, 32767);
    EXPECT_EQ(hl::LastVibration().wRightMotorSpeed, 65535); // strength held to 1
    EXPECT_NEAR(Input::Rumble.timeLeft, 0.15f, 1e-6);
    Input::PollGamepad();
    EXPECT_EQ(Input::Rumble.running, 0);
    EXPECT_EQ(Input::Rumble.timeLeft, 0.0f);
    EXPECT_EQ(hl::LastVibration().wLeftMotorSpeed, 0);
    EXPECT_EQ(hl::LastVibration().wRightMotorSpeed, 0);
    DeltaTime = 0.01f;

    // SetRumble reaches the motors at once, without a poll. -1 is held to 0, and 0.25 * 65535 =
    // 16383.75 gives 16383.
    Input::SetRumble(-1.0f, 0.25f);
    EXPECT_EQ(hl::LastVibration().wLeftMotorSpeed, 0);
    EXPECT_EQ(hl::LastVibration().wRightMotorSpeed, 16383);

    hl::DisconnectPad();
    Input::PollGamepad();
    EXPECT_EQ(Input::GamepadConnected, 0);
    EXPECT_EQ(Input::CurrentPad.buttons[GamepadState::A], 1);
}

// A virtual SDL game controller drives the whole path: SDL, the pad calls, translation and actions.
TEST_F(InputPad, VirtualControllerGivesPadStateDirectionsAndActions) {
    hl::UseSdlControllers(true);
    Input::PollGamepad(); // starts the controller subsystem; nothing attached yet
    EXPECT_EQ(Input::GamepadConnected, 0);
    int index = testing_support::AttachVirtualPad();
    // The rest of the test needs the device, so a failed attach stops here and shows SDL's own
    // reason.
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick *js = SDL_JoystickOpen(index);
    ASSERT_NE(js, nullptr);

    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, -32768); // fully up
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Input::PollGamepad();
    EXPECT_EQ(Input::GamepadConnected, 1);
    EXPECT_EQ(Flags(Input::CurrentPad), (std::set<int>{10, 15, 16, 17}));
    // SDL's Y axis grows downwards and XInput's upwards, so the sign is turned. Negating -32768
    // gives 32768, which does not fit in a SHORT, hence 32767.
    EXPECT_EQ(Input::CurrentPad.leftStick.y, 32767);
    EXPECT_EQ(Input::CurrentPad.rightTrigger, 255);
    EXPECT_EQ(Input::GetAction(JUMP, InputState::PRESSED), 1);
    EXPECT_EQ(Input::GetAction(UP, InputState::PRESSED), 1);
    EXPECT_EQ(Input::GetAction(LIGHT_ATTACK, InputState::PRESSED), 1);

    // The stick turns to point right: up clears at once, right comes on.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 0);
    Input::PollGamepad();
    EXPECT_EQ(Input::GetAction(UP, InputState::RELEASED), 1);
    EXPECT_EQ(Input::GetAction(RIGHT, InputState::PRESSED), 1);
    EXPECT_EQ(Input::GetAction(JUMP, InputState::RELEASED), 1);
    // The trigger was never let go, so 15 stays on, and the stick is still out, so 16 stays while
    // 17 gives way to 20.
    EXPECT_EQ(Flags(Input::CurrentPad), (std::set<int>{15, 16, 20}));

    SDL_JoystickClose(js);
    hl::Reset();
    // SDL device indices can shift when devices come or go. This one still fits because the test
    // attaches and detaches nothing in between.
    SDL_JoystickDetachVirtual(index);
}

} // namespace

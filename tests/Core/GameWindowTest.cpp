// The game window on a real X server (Xvfb, 1600x900): borderless at the screen size, Control+F to a framed window
// and back, the close request, and X key and mouse input reaching the key states.
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "Platform/Backend.h"
#include "tests/support/Desktop.h"
#include "tests/support/PlatformSdl.h"
#include "tests/support/TempDir.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testing_support::RunAndRead;
using testing_support::RunCommand;

// Sizes passed to Window::ResizeHook, in call order. SetUp empties the list and sets the hook
// before Window::Create, so a resize during creation is recorded too.
std::vector<std::pair<int, int>> gResizes;

// Tests only the high four bits of the key's state byte, so a low toggle bit does not count as
// pressed: 0x80 and 0x81 are down, 0x01 is up. A null array reads as every key up.
bool Down(const std::uint8_t *state, int vk) {
    return state && (state[vk] & 0xF0) != 0;
}

class GameWindowOnX : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
        ASSERT_NE(Window::RegisterWindowClass(GetModuleHandleW(nullptr)), 0);
        // A page is added only when the pool has none, so pages already present in this process
        // stay in use.
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
    }
    void SetUp() override {
        gResizes.clear();
        Window::ResizeHook = [](int w, int h) { gResizes.emplace_back(w, h); };
        // The close request leaves GS_QUIT in this shared state, so each test sets it afresh.
        GameStateManager::NextState = 2;
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        Input::InitKeyStates();
        // Pass polls input only while the window has the focus; a key sent by xdotool before that
        // would not reach the key states.
        ASSERT_TRUE(testing_support::PumpUntil([] { return GetFocus() == Window::Handle; }))
            << "the window never got the keyboard focus";
    }
    void TearDown() override {
        // Nothing stays held for the next test, whatever this one did.
        RunCommand("xdotool keyup ctrl keyup f mouseup 1 mouseup 3");
        // The close test has already destroyed its window by this point, so the handle is checked
        // first.
        if (IsWindow(Window::Handle)) {
            DestroyWindow(Window::Handle);
        }
        Input::FreeKeyStates();
        MemoryPool::Free(Window::Token);
        Window::Token = nullptr;
        Window::Handle = nullptr;
        Window::ResizeHook = Window::NoOp;
    }

    // The input part of one pass of the game: the message pump, then the polls while the window has the focus,
    // then the fullscreen chord (Control held, F going down).
    static void Pass() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (Window::Token && GetFocus() == Window::Handle) {
            Input::InputActive = 1;
            Input::PollKeyboard();
            Input::PollMouse();
        } else {
            Input::InputActive = 0;
        }
        // The toggle needs Control down in two successive polls and F going from up to down
        // between them. With Control held and F polled as up, down, down, only the second poll
        // toggles. If both keys first show as down in the same poll, nothing toggles, and holding
        // them does not make up for it. InputActive comes first because without the focus no poll
        // runs, and a chord left in the two arrays would toggle again on every pass.
        if (Input::InputActive && Down(Input::PreviousKeyState, 0x11) && Down(Input::CurrentKeyState, 0x11) &&
            !Down(Input::PreviousKeyState, 0x46) && Down(Input::CurrentKeyState, 0x46)) {
            Window::ToggleFullscreen();
        }
    }
    // Runs passes until done holds (or about five seconds have passed).
    static bool PassUntil(const std::function<bool()> &done) {
        // At least one pass runs before done is asked, and done is called exactly once after each
        // pass, which lets a caller count polls inside it. The limit comes from 500 waits of 10
        // ms, plus the time the passes take.
        for (int i = 0; i < 500; ++i) {
            Pass();
            if (done()) {
                return true;
            }
            SDL_Delay(10);
        }
        return false;
    }
    static std::string WindowId() { return testing_support::GameWindowId(); }
    static std::string Geometry(const std::string &id) {
        std::string info = RunAndRead("xwininfo -id " + id);
        // Takes the text from the end of the label to the end of its line, so "Width: 1600" yields
        // "1600". A label that is not found yields "?", which makes a comparison fail with a
        // readable value.
        auto field = [&](const std::string &name) {
            std::size_t at = info.find(name);
            return at == std::string::npos ? std::string("?")
                                           : info.substr(at + name.size(), info.find('\n', at) - at - name.size());
        };
        return field("Absolute upper-left X:  ") + "," + field("Absolute upper-left Y:  ") + " " + field("Width: ") +
               "x" + field("Height: ");
    }
};

TEST_F(GameWindowOnX, OpensBorderlessAtTheScreenSizeAndAScreenshotShowsIt) {
    SDL_Window *sdl = platform::GetSdlWindow(Window::Handle);
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_VULKAN);
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    // The X server applies position and size asynchronously, so the geometry is asked for
    // repeatedly rather than once.
    EXPECT_TRUE(PassUntil([&] { return Geometry(id) == "0,0 1600x900"; })) << Geometry(id);
    RECT client{};
    GetClientRect(Window::Handle, &client);
    EXPECT_EQ(client.right, 1600);
    EXPECT_EQ(client.bottom, 900);

    testing_support::TempDir dir;
    const std::string shot = (dir.Path() / "screen.png").string();
    // This captures the root window, so the picture has the size of the whole screen.
    ASSERT_EQ(RunCommand("import -window root " + shot), 0);
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    EXPECT_EQ(RunAndRead("identify -format '%w %h' " + shot), "1600 900");
}

TEST_F(GameWindowOnX, ControlFTogglesAFramedWindowAndBack) {
    SDL_Window *sdl = platform::GetSdlWindow(Window::Handle);
    const std::string id = WindowId();
    // Control held, F going down: one toggle however long F stays down.
    ASSERT_EQ(RunCommand("xdotool keydown ctrl"), 0);
    // Control has to be seen by a poll before F is sent, or both could arrive in one pass and the
    // chord would be missed.
    ASSERT_TRUE(PassUntil([] { return Down(Input::CurrentKeyState, VK_CONTROL); }));
    ASSERT_EQ(RunCommand("xdotool keydown f"), 0);
    ASSERT_TRUE(PassUntil([] { return Window::Fullscreen == 0; }));
    for (int i = 0; i < 5; ++i) {
        Pass();
    }
    EXPECT_EQ(Window::Fullscreen, 0);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
    // Equality with WS_CAPTION under this mask means that all caption bits are set and WS_POPUP is
    // clear.
    EXPECT_EQ(GetWindowLongPtrW(Window::Handle, GWL_STYLE) & (WS_POPUP | WS_CAPTION), WS_CAPTION);
    ASSERT_EQ(RunCommand("xdotool keyup f"), 0);
    // The release must be polled before F is pressed again; otherwise there is no change from up
    // to down and the second toggle never comes.
    ASSERT_TRUE(PassUntil([] { return !Down(Input::CurrentKeyState, 'F'); }));
    ASSERT_EQ(RunCommand("xdotool keydown f"), 0);
    ASSERT_TRUE(PassUntil([] { return Window::Fullscreen == 1; }));
    ASSERT_EQ(RunCommand("xdotool keyup f keyup ctrl"), 0);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(PassUntil([&] { return Geometry(id) == "0,0 1600x900"; })) << Geometry(id);
}

TEST_F(GameWindowOnX, CloseRequestEndsWithQuitAndAZeroResize) {
    // The event SDL makes of the window manager's close request (WM_DELETE_WINDOW).
    SDL_Event close{};
    // Pushing the event straight into SDL's queue means the test needs no running window manager.
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(platform::GetSdlWindow(Window::Handle));
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    HWND window = Window::Handle;
    ASSERT_TRUE(PassUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(GameStateManager::NextState, GS_QUIT);
    ASSERT_FALSE(gResizes.empty());
    EXPECT_EQ(gResizes.back(), std::make_pair(0, 0));
    EXPECT_EQ(WindowId(), ""); // gone from the X server
}

TEST_F(GameWindowOnX, XKeysAndButtonsArePressedOnceThenHeldThenReleased) {
    struct Case {
        const char *down;
        const char *up;
        int vk;
    };
    const Case cases[] = {
        {"keydown a", "keyup a", 'A'},
        {"keydown space", "keyup space", VK_SPACE},
        {"keydown ctrl", "keyup ctrl", VK_CONTROL},
        {"keydown F7", "keyup F7", VK_F7},
        {"keydown F12", "keyup F12", VK_F12},
        {"keydown Up", "keyup Up", VK_UP},
        {"keydown Down", "keyup Down", VK_DOWN},
        {"keydown Left", "keyup Left", VK_LEFT},
        {"keydown Right", "keyup Right", VK_RIGHT},
        {"mousemove 400 300 mousedown 1", "mouseup 1", VK_LBUTTON},
        {"mousemove 400 300 mousedown 3", "mouseup 3", VK_RBUTTON},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vk);
        Pass();
        int pressed = 0, held = 0, released = 0;
        // Sorts each poll by the previous and current state: polls of up, down, down, down, down,
        // up give one press, three holds and one release.
        auto count = [&] {
            bool cur = Down(Input::CurrentKeyState, c.vk);
            bool prev = Down(Input::PreviousKeyState, c.vk);
            pressed += cur && !prev;
            held += cur && prev;
            released += prev && !cur;
        };
        ASSERT_EQ(RunCommand(std::string("xdotool ") + c.down), 0);
        ASSERT_TRUE(PassUntil([&] {
            count();
            return held >= 3;
        }));
        ASSERT_EQ(RunCommand(std::string("xdotool ") + c.up), 0);
        // Waiting until both states are up lets the pass with the release be counted and leaves no
        // held key for the next case.
        ASSERT_TRUE(PassUntil([&] {
            count();
            return !Down(Input::CurrentKeyState, c.vk) && !Down(Input::PreviousKeyState, c.vk);
        }));
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(released, 1);
        EXPECT_GE(held, 3);
    }
    // The window covers the screen from 0,0, so the pointer's screen position and its position in
    // the window are the same.
    EXPECT_EQ(Input::MousePosition.x, 400);
    EXPECT_EQ(Input::MousePosition.y, 300);
}

} // namespace

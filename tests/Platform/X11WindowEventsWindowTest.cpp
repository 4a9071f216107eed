// A window destroyed by another X client: it becomes a close request, and the calls made on the window until it
// is closed neither wait for the X server nor end the process.
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/Desktop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using testing_support::PumpUntil;
using testing_support::RunAndRead;
using testing_support::RunCommand;

std::vector<UINT> gMessages;

LRESULT ClosingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    gMessages.push_back(m);
    if (m == WM_CLOSE) {
        DestroyWindow(w);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

TEST(WindowDestroyedFromOutside, BecomesACloseRequestAndTheWindowEndsInOrder) {
    ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ClosingProc;
    wc.lpszClassName = L"GoneWindowTest";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    HWND window = CreateWindowExA(0, "GoneWindowTest", "GoneWindowTest", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == window; })) << "the window never got the focus";

    std::string id = RunAndRead("xdotool search --name '^GoneWindowTest$' | head -n 1");
    ASSERT_FALSE(id.empty());
    id.pop_back();
    gMessages.clear();
    ASSERT_EQ(RunCommand("xdotool windowclose " + id), 0);

    // Calls on the window between its end on the server and the close request come back at once.
    ShowWindow(window, SW_MINIMIZE);
    ShowWindow(window, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); })) << "no close request came";
    ASSERT_FALSE(gMessages.empty());
    EXPECT_NE(std::find(gMessages.begin(), gMessages.end(), WM_CLOSE), gMessages.end());
    EXPECT_NE(std::find(gMessages.begin(), gMessages.end(), WM_DESTROY), gMessages.end());
    EXPECT_EQ(GetFocus(), nullptr);
}

} // namespace

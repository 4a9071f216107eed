// The game under a window manager (openbox) on a display of its own: after every start, and after each of three
// Control+F switches, the window covers the screen exactly: the borderless window with its client area, the
// framed window with its frame. Control+F comes as the desktop sends it, both keys within a few milliseconds.
#include "tests/support/Desktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using testing_support::PreloadedLibraries;
using testing_support::ReadFileBytes;
using testing_support::RunAndRead;
using testing_support::RunCommand;
using testing_support::ShellQuote;
using testing_support::Trimmed;
using testing_support::WaitFor;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;

// Where a window and its frame are, as the X server and the window manager say.
struct Geometry {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    int left = 0; // the frame around the client area
    int right = 0;
    int top = 0;
    int bottom = 0;

    bool CoversTheScreenWithItsClientArea() const {
        return x == 0 && y == 0 && width == kScreenWidth && height == kScreenHeight && left + right + top + bottom == 0;
    }
    bool CoversTheScreenWithItsFrame() const {
        return top > 0 && x - left == 0 && y - top == 0 && width + left + right == kScreenWidth &&
               height + top + bottom == kScreenHeight;
    }
    std::string Text() const {
        std::ostringstream out;
        out << width << "x" << height << " at (" << x << ", " << y << "), frame " << left << ", " << right << ", "
            << top << ", " << bottom;
        return out.str();
    }
};

int NumberAfter(const std::string &text, const std::string &label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// A private X server with a window manager, ended when the test ends.
class ManagedDesktop {
public:
    // Tries a few times: two servers started at the same moment may both reach for the same display number.
    explicit ManagedDesktop(const std::filesystem::path &dir) {
        for (int attempt = 0; attempt < 3 && !Managed(); ++attempt) {
            Stop();
            Start(dir / ("display" + std::to_string(attempt) + ".txt"));
        }
    }
    ~ManagedDesktop() { Stop(); }
    const std::string &Display() const { return display_; }
    bool Managed() const {
        return !display_.empty() &&
               !Run("xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep 'window id'").empty();
    }
    std::string Run(const std::string &command) const { return RunAndRead("DISPLAY=" + display_ + " " + command); }

    Geometry Of(const std::string &window) const {
        Geometry g;
        const std::string info = Run("xwininfo -id " + window + " 2> /dev/null");
        g.x = NumberAfter(info, "Absolute upper-left X:");
        g.y = NumberAfter(info, "Absolute upper-left Y:");
        g.width = NumberAfter(info, "Width:");
        g.height = NumberAfter(info, "Height:");
        const std::string extents = Run("xprop -id " + window + " _NET_FRAME_EXTENTS 2> /dev/null");
        const std::size_t at = extents.find(" = ");
        if (at != std::string::npos) {
            std::istringstream values(extents.substr(at + 3));
            char comma = 0;
            values >> g.left >> comma >> g.right >> comma >> g.top >> comma >> g.bottom;
        }
        return g;
    }

private:
    void Start(const std::filesystem::path &displayFile) {
        const std::string file = displayFile.string();
        serverPid_ = Trimmed(RunAndRead("Xvfb -displayfd 1 -screen 0 " + std::to_string(kScreenWidth) + "x" +
                                        std::to_string(kScreenHeight) + "x24 -nolisten tcp > " + ShellQuote(file) +
                                        " 2> /dev/null & echo $!"));
        WaitFor([&] { return !Trimmed(ReadFileBytes(file)).empty(); }, std::chrono::seconds(30));
        const std::string number = Trimmed(ReadFileBytes(file));
        if (number.empty()) {
            return;
        }
        display_ = ":" + number;
        managerPid_ = Trimmed(RunAndRead("DISPLAY=" + display_ + " openbox --sm-disable > /dev/null 2>&1 & echo $!"));
        // The manager is running once it has claimed the screen.
        WaitFor([&] { return Managed(); }, std::chrono::seconds(30));
    }
    // Ends the manager and the server this object started, by their process ids.
    void Stop() {
        for (std::string *pid : {&managerPid_, &serverPid_}) {
            if (!pid->empty()) {
                RunCommand("kill " + *pid + " 2> /dev/null");
                pid->clear();
            }
        }
        display_.clear();
    }

    std::string serverPid_;
    std::string managerPid_;
    std::string display_;
};

class FullscreenUnderAWindowManager : public testing::TestWithParam<int> {};

TEST_P(FullscreenUnderAWindowManager, EveryStartAndEverySwitchCoversTheScreenExactly) {
    ASSERT_EQ(RunCommand("command -v openbox > /dev/null && command -v Xvfb > /dev/null"), 0)
        << "scripts/install-deps installs openbox and Xvfb";
    const std::string binary = std::getenv("LUMENWICK_BINARY");
    const std::string stage = std::getenv("LUMENWICK_STAGE");
    testing_support::TempDir dir;
    ManagedDesktop desktop(dir.Path());
    ASSERT_TRUE(desktop.Managed()) << "no window manager on the private display";

    constexpr int kStarts = 5;
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(GetParam() * kStarts + start + 1));
        const std::filesystem::path run = dir.Path() / ("run" + std::to_string(start));
        std::filesystem::create_directories(run / "runtime");
        std::filesystem::permissions(run / "runtime", std::filesystem::perms::owner_all);
        const std::string output = (run / "output.txt").string();
        const std::string status = (run / "status.txt").string();
        std::ostringstream command;
        command << "cd " << ShellQuote(stage) << " && ( env LD_PRELOAD=" << ShellQuote(PreloadedLibraries())
                << " DISPLAY=" << desktop.Display() << " XDG_RUNTIME_DIR=" << ShellQuote((run / "runtime").string())
                << " XDG_DOCUMENTS_DIR=" << ShellQuote((run / "Documents").string()) << " " << ShellQuote(binary)
                << " > " << ShellQuote(output) << " 2>&1; echo $? > " << ShellQuote(status) << " ) > /dev/null 2>&1 &";
        ASSERT_EQ(RunCommand(command.str()), 0);
        auto finished = [&status] { return std::filesystem::exists(status) && !ReadFileBytes(status).empty(); };
        const bool loaded = WaitFor(
            [&] {
                return ReadFileBytes(output).find("Successfully loaded scene : ") != std::string::npos || finished();
            },
            std::chrono::seconds(120));
        ASSERT_TRUE(loaded && !finished()) << ReadFileBytes(output);
        const std::string window = testing_support::GameWindowId(desktop.Display());
        ASSERT_FALSE(window.empty()) << ReadFileBytes(output);

        Geometry g;
        auto settlesTo = [&](bool framed) {
            return WaitFor(
                [&] {
                    g = desktop.Of(window);
                    return framed ? g.CoversTheScreenWithItsFrame() : g.CoversTheScreenWithItsClientArea();
                },
                std::chrono::seconds(30));
        };
        EXPECT_TRUE(settlesTo(false)) << "at start: " << g.Text();
        for (int toggle = 1; toggle <= 3; ++toggle) {
            desktop.Run("xdotool windowactivate --sync " + window + " 2> /dev/null");
            // The keys go to the window that has the focus: the game's, as a player's would.
            WaitFor([&] { return Trimmed(desktop.Run("xdotool getwindowfocus 2> /dev/null")) == window; },
                    std::chrono::seconds(10));
            desktop.Run("xdotool key ctrl+f");
            const bool framed = toggle % 2 == 1;
            EXPECT_TRUE(settlesTo(framed)) << "after Control+F number " << toggle << ": " << g.Text();
        }

        desktop.Run("xdotool windowclose " + window);
        ASSERT_TRUE(WaitFor(finished, std::chrono::seconds(120))) << ReadFileBytes(output);
        EXPECT_EQ(std::atoi(ReadFileBytes(status).c_str()), 0) << ReadFileBytes(output);
        EXPECT_EQ(ReadFileBytes(output).find("Sanitizer"), std::string::npos) << ReadFileBytes(output);
    }
}

// Twenty starts in four runs of five, each run on a display of its own.
INSTANTIATE_TEST_SUITE_P(FourRuns, FullscreenUnderAWindowManager, testing::Range(0, 4));

} // namespace

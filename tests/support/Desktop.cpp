/*
 * Runs shell commands, waits on conditions and starts a private Xvfb for window tests. Commands
 * reach the shell as one string, so text with spaces or quotes in it has to pass through
 * ShellQuote first. WaitFor only sleeps between its questions, while PumpUntil and PumpFor also
 * dispatch the calling thread's window messages, so a condition that depends on message handling
 * belongs with those. PrivateXServer builds on the command helpers and keeps the server's process
 * id as text until Stop ends it.
 */
#include "tests/support/Desktop.h"
#include "Platform/Win32.h"
#include "tests/support/TempDir.h"
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace testing_support {

int RunCommand(const std::string &command) {
    int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code: a shell that exits with 3 gives 768 on
    // Linux, which WEXITSTATUS turns back into 3. A shell ended by a signal has no exit code and
    // counts as -1.
    if (status == -1 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::string RunAndRead(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        // Appending by length keeps zero bytes in the output and ignores what an earlier, longer
        // read left in the buffer.
        out.append(buffer.data(), n);
    }
    pclose(pipe);
    return out;
}

std::string GameWindowId(const std::string &display) {
    // With ":7" the command starts "DISPLAY=:7 xdotool", which sets the variable for that one
    // process and leaves this one's environment alone.
    const std::string on = display.empty() ? "" : "DISPLAY=" + display + " ";
    return Trimmed(RunAndRead(on + "xdotool search --name '^Lumenwick$' 2> /dev/null | head -n 1"));
}

std::string ShellQuote(const std::string &text) {
    std::string quoted = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: a'b becomes 'a'\''b'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string PreloadedLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string libraries;
    while (std::getline(maps, line)) {
        // The path is the last field of a maps line, so everything from the first slash on is the
        // library's file.
        const std::size_t at = line.find('/');
        if (at != std::string::npos && line.find("libasan.so") != std::string::npos) {
            libraries = line.substr(at);
            break;
        }
    }
    for (const char *driver : {"/usr/lib/x86_64-linux-gnu/libvulkan_lvp.so", "/usr/lib/libvulkan_lvp.so"}) {
        if (std::filesystem::exists(driver)) {
            libraries += (libraries.empty() ? "" : ":") + std::string(driver);
            break;
        }
    }
    return libraries;
}

bool WaitFor(const std::function<bool()> &condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Asked once more after the limit, so a change during the last sleep still counts and a limit
    // of zero asks once.
    return condition();
}

namespace {
void DispatchAll() {
    MSG m;
    // PM_REMOVE takes each message off the queue; without it the loop would see the same one
    // again.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}
} // namespace

bool PumpUntil(const std::function<bool()> &done, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        DispatchAll();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    DispatchAll();
    return done();
}

void PumpFor(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        DispatchAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

PrivateXServer::PrivateXServer(const std::filesystem::path &dir, int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) {
        // Ends the server of a failed attempt before its process id is overwritten. After the last
        // attempt the destructor does this.
        Stop();
        const std::string file = (dir / ("display" + std::to_string(attempt) + ".txt")).string();
        // The server also ends when its last client goes, so a test process that dies leaves none behind.
        pid_ = Trimmed(RunAndRead("Xvfb -displayfd 1 -screen 0 " + screen + " -nolisten tcp -terminate > '" + file +
                                  "' 2> /dev/null & echo $!"));
        // The number is written once the server accepts connections; a server that gave up writes nothing.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string number;
        while (number.empty() && std::chrono::steady_clock::now() < end) {
            number = Trimmed(ReadFileBytes(file));
            if (number.empty()) {
                // Signal 0 only tests whether the process exists, so a server that has exited ends
                // the wait at once instead of after 30 seconds.
                if (RunCommand("kill -0 " + pid_ + " 2> /dev/null") != 0) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
}

PrivateXServer::~PrivateXServer() {
    Stop();
}

void PrivateXServer::Stop() {
    if (!pid_.empty()) {
        RunCommand("kill " + pid_ + " 2> /dev/null");
        pid_.clear();
    }
    display_.clear();
}

} // namespace testing_support

#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

// Helpers for window tests that drive the X server under Xvfb: running xdotool and friends, and pumping window
// messages until something has happened.
namespace testing_support {

// Runs a shell command and returns its exit status (-1 when it could not run).
int RunCommand(const std::string &command);
// Runs a shell command and returns what it wrote to standard output.
std::string RunAndRead(const std::string &command);
// The X id of the game's window, found by its title on the display given (":N"; DISPLAY's when none is); empty when
// there is none.
std::string GameWindowId(const std::string &display = "");
// The text without the new lines and spaces at its end (a command's output line).
std::string Trimmed(std::string text);

// The text in single quotes for the shell, each single quote of its own written out ('\'').
std::string ShellQuote(const std::string &text);
// What a game started by a test program as a child must keep loaded (LD_PRELOAD, ':' between): under the address
// sanitizer its runtime first, then the CPU Vulkan driver, so that the sanitizer does not take the driver's
// still-reachable memory for a leak when the loader unloads it (the test programs keep it loaded the same way).
std::string PreloadedLibraries();
// Asks the condition every 100 ms until it holds or the time is over; its last answer. The time is an upper bound for
// a slow machine, not a measurement.
bool WaitFor(const std::function<bool()> &condition, std::chrono::seconds limit);

// Dispatches window messages (PeekMessageA / TranslateMessage / DispatchMessageA) and calls done after each round,
// until done returns true or the rounds (10 ms each; about thirty seconds by default) have passed. Returns done's
// last answer. The wait is an upper bound for a slow X server, not a measurement.
bool PumpUntil(const std::function<bool()> &done, int rounds = 3000);
// Dispatches window messages for a few rounds, giving the X server time to deliver what is under way.
void PumpFor(int rounds);

// An X server of its own (Xvfb, one screen of the given size, no TCP), ended by its process id when the object
// goes, or by itself when its last client disconnects. Display() (":N") is empty when the server did not come up.
class PrivateXServer {
public:
    // The server writes its display number into a file of the folder given; two servers started at the same moment
    // may both reach for one number, so the start is tried a few times.
    PrivateXServer(const std::filesystem::path &dir, int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    const std::string &Display() const { return display_; }

private:
    void Stop();

    std::string pid_;
    std::string display_;
};

} // namespace testing_support

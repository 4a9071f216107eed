#pragma once
#include <functional>
#include <string>

// Helpers for window tests that drive the X server under Xvfb: running xdotool and friends, and pumping window
// messages until something has happened.
namespace testing_support {

// Runs a shell command and returns its exit status (-1 when it could not run).
int RunCommand(const std::string &command);
// Runs a shell command and returns what it wrote to standard output.
std::string RunAndRead(const std::string &command);

// Dispatches window messages (PeekMessageA / TranslateMessage / DispatchMessageA) and calls done after each round,
// until done returns true or the rounds (10 ms each; about thirty seconds by default) have passed. Returns done's
// last answer. The wait is an upper bound for a slow X server, not a measurement.
bool PumpUntil(const std::function<bool()> &done, int rounds = 3000);
// Dispatches window messages for a few rounds, giving the X server time to deliver what is under way.
void PumpFor(int rounds);

} // namespace testing_support

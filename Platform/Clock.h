#pragma once
#include <cstdint>

namespace platform {

// Ticks per second of platform::clock(): the engine's frame clock counts milliseconds.
constexpr long kClocksPerSec = 1000;

// Wall-clock milliseconds from a monotonic source. The engine's timing code expects clock() to advance
// with real time; the C library's clock() on Linux counts CPU time instead.
// With the headless backend the clock is manual: it moves only when something sleeps (Sleep), when a frame is drawn
// (FrameDrawn) and when a test moves it (headless::AdvanceClock), so the same script takes the same time on any
// machine. It takes over from the real reading it starts at, so it never runs backwards.
long clock();

// Waits the given milliseconds. With the headless backend the manual clock moves on by that much at once instead.
void Sleep(long milliseconds);

// The renderer is drawing a frame. A real display paces the frames itself, so with the SDL backend this does
// nothing; on the headless display every frame takes one frame time of the manual clock (headless::SetFrameTime).
void FrameDrawn();

namespace detail {

// The backend switches the clock: manual for the headless backend, real for SDL.
void UseManualClock(bool manual);
bool ManualClock();
void AdvanceManualClock(long milliseconds);
void SetManualFrameTime(long milliseconds);
long ManualFrameTime();

} // namespace detail

} // namespace platform

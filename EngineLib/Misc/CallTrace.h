#pragma once
#include <string>
#include <vector>

// A record of the engine's start-up, per-pass and shut-down calls, kept only while a sink is attached. The loop and
// the services it drives note each call by name before making it; with no sink attached noting does nothing.
namespace CallTrace {

extern std::vector<std::string> *Sink;

// Detaches the sink.
inline void Reset() {
    Sink = nullptr;
}

inline void Note(const char *name) {
    if (Sink != nullptr) {
        Sink->emplace_back(name);
    }
}

} // namespace CallTrace

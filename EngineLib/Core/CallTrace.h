#pragma once
#include <string>
#include <vector>

// A record of the engine's start-up, per-pass and shut-down calls, kept only while a sink is attached. Each traced
// function notes its own name as it starts; the loop notes a call itself only where the callee cannot: a platform
// call, a broadcast that recurses through the object tree, the pool calls that everything makes, and the key-state
// calls that call each other. With no sink attached noting does nothing.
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

inline void Note(const std::string &name) {
    if (Sink != nullptr) {
        Sink->push_back(name);
    }
}

} // namespace CallTrace

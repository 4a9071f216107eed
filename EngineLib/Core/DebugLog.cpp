/*
 * Keeps the shared stream and the channel histories, and turns the fixed-form messages into calls
 * of the general Log template, which picks the prefix, writes the parts, stores the line through
 * AddEntry and then empties the stream.
 */
#include "EngineLib/Core/DebugLog.h"

#include <algorithm>

namespace DebugLog {

std::stringstream Stream;
std::array<std::vector<std::string>, kChannelCount> History;

const char *Prefix(int type) {
    switch (type) {
    case SYSTEM:
        return "[SYSTEM] ";
    case SYSTEM_DEBUG:
        return "[SYSTEM_DEBUG] ";
    case SYSTEM_ERROR:
        return "[SYSTEM_ERROR] ";
    default:
        return nullptr;
    }
}

void AddEntry(int type, std::size_t partCount) {
    // The type indexes unchecked; Log gets here only after Prefix has accepted it.
    std::vector<std::string> &history = History[static_cast<std::size_t>(type)];
    // The inner min keeps the unsigned subtraction from wrapping. With 47 lines kept, a four-part
    // message finds 3 places free, drops 4 lines and leaves 44 after the push.
    if (kHistoryLength - std::min(history.size(), kHistoryLength) < partCount) {
        const std::size_t dropped = std::min(partCount, history.size());
        history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    history.push_back(Stream.str());
}

void ResetStream() {
    Stream.str(std::string());
    // Replacing the text leaves the error flags set, so they are cleared separately.
    Stream.clear();
}

void Log(int type, const char *text) {
    // The explicit template argument matters: a plain call would choose this overload again and
    // recurse without end.
    Log<const char *>(type, text);
}

void Log(int type, const std::string &text) {
    Log<std::string>(type, text);
}

void Log(const std::string &name) {
    Log(SYSTEM_DEBUG, name, " died");
}

void Log(const char *first, const char *second) {
    Log<const char *, const char *>(SYSTEM, first, second);
}

void Log(const std::string &actionName, int key) {
    Log(SYSTEM, "Changed key of ", actionName, " to ", key);
}

void Log(int key) {
    Log<int, const char *>(SYSTEM, key, ": Invalid key chosen!\n");
}

void Log(const char *text, const std::string &actionName) {
    Log(SYSTEM, text, actionName, " is an invalid key!");
}

void LogErrorCode(const char *text, std::uint32_t code) {
    Log(SYSTEM_ERROR, text, code);
}

} // namespace DebugLog

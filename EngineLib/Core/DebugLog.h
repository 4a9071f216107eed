#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

// Three in-memory log channels. Each message is assembled in one shared stream and kept, prefix included, in its
// channel's history of at most kHistoryLength lines. Nothing is printed and nothing is written to a file.
namespace DebugLog {

enum LogType : int {
    SYSTEM = 0,
    SYSTEM_DEBUG = 1,
    SYSTEM_ERROR = 2,
};

constexpr std::size_t kChannelCount = 3;
constexpr std::size_t kHistoryLength = 50;

extern std::stringstream Stream;
extern std::array<std::vector<std::string>, kChannelCount> History; // oldest first

// "[SYSTEM] ", "[SYSTEM_DEBUG] " or "[SYSTEM_ERROR] "; null for any other channel number.
const char *Prefix(int type);

// Moves the assembled stream text into the channel's history as one line. A message of partCount parts first
// drops that many of the oldest lines when fewer places than that are free.
void AddEntry(int type, std::size_t partCount);

// Empties the stream and clears its error state.
void ResetStream();

// Writes one part; a null text writes nothing rather than breaking the stream.
template <typename T> void WritePart(const T &part) {
    Stream << std::fixed << part;
}
inline void WritePart(const char *part) {
    Stream << std::fixed << (part ? part : "");
}

// The general form: the channel's prefix, then each part in turn, floating-point parts in fixed notation with six
// decimals. Game code logs through it with the parts of its own messages.
template <typename... Parts> void Log(int type, const Parts &...parts) {
    if (const char *prefix = Prefix(type)) {
        Stream << prefix;
        (WritePart(parts), ...);
        AddEntry(type, sizeof...(Parts));
    }
    ResetStream();
}

void Log(int type, const char *text);
void Log(int type, const std::string &text);
// SYSTEM_DEBUG: name + " died".
void Log(const std::string &name);
// SYSTEM: both texts, e.g. a prompt and an action name.
void Log(const char *first, const char *second);
// SYSTEM: "Changed key of " + action name + " to " + key number.
void Log(const std::string &actionName, int key);
// SYSTEM: key number + ": Invalid key chosen!\n".
void Log(int key);
// SYSTEM: text + action name + " is an invalid key!".
void Log(const char *text, const std::string &actionName);
// SYSTEM_ERROR: text + the code in unsigned decimal.
void LogErrorCode(const char *text, std::uint32_t code);

} // namespace DebugLog

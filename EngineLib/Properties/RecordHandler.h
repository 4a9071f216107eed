#pragma once
#include "EngineLib/Properties/ScopeType.h"

#include <istream>
#include <string>

namespace Serializer {

// What a file reader does with the lines that the generic reading loop (Serializer::ReadRecords) hands it. Every
// line arrives with its leading blanks removed and without a trailing "\r".
class RecordHandler {
public:
    virtual ~RecordHandler() = default;

    // A header of that record type was read and pushed (None for a name that is not a record type). The handler
    // may read further lines of the record from the stream (a Variable with Serializer::ReadVariable). Anything it
    // throws ends the read with "Undefined scope type!".
    virtual void OnHeader(ScopeType type, const std::string &line, std::istream &in) {
        (void)type;
        (void)line;
        (void)in;
    }
    // A "}" closed the innermost record, of that type (popped already).
    virtual void OnScopeEnd(ScopeType type) { (void)type; }
    // A key line read while the record on top of the scope stack is of that type (None when nothing is open).
    virtual void OnKeyLine(ScopeType top, const std::string &line) {
        (void)top;
        (void)line;
    }
};

// What the readers of the different file kinds do differently in the generic loop.
struct ReadRules {
    // A header line whose second character is "V" is the version line ("$Version : {2}"): read and skipped, not
    // pushed. Only scene files have one; other readers take it for a header of no known type.
    bool versionLine = false;
    // A "}" with no record open prints "scope stack does not match. deserialization error"; otherwise it is
    // silently ignored.
    bool reportUnmatchedEnd = true;
    // What becomes of the file when a header fails (the reading ends), and when it ends inside a record, for the
    // line that tells the damage; without an afterCut text a file that ends inside a record is not told.
    const char *afterHeaderFailure = "nothing more is read from the file";
    const char *afterCut = "what was read before is kept";
};

// How a read through the generic loop ended.
enum class ReadResult {
    EndOfText,    // every line was read
    HeaderFailed, // "Undefined scope type!": the read stopped at a header
};

} // namespace Serializer

#include "EngineLib/Properties/ReadContext.h"

#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Output.h"
#include "Platform/FilePath.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

// Counts the line breaks of a file up to a position, going on from where the last count stopped: the lines of one
// file are asked for in reading order, so a file with many messages is still counted once.
struct LineCounter {
    std::ifstream file;
    std::streamoff countedTo = 0;
    std::size_t breaks = 0;
    char last = '\n';

    void Reset() {
        file.close();
        file.clear();
        countedTo = 0;
        breaks = 0;
        last = '\n';
    }
};

struct ContextState {
    std::string file;
    std::istream *in = nullptr;
    // The open records are the first openRecords; the strings after them are kept for their room, since records
    // open and close for every few lines read.
    std::vector<std::string> records;
    std::size_t openRecords = 0;
    std::string key;
    bool reported = false; // the current key line was reported already
    std::set<std::uint64_t> missingPrefabs;
    bool damaged = false;       // damage was told for this file
    bool emptyReported = false; // the file was said to hold nothing usable
    LineCounter lines;
};

ContextState &State() {
    static ContextState state;
    return state;
}

// Takes the open records out of the state, for a FileScope to keep while another file is read.
std::vector<std::string> OpenRecords(ContextState &state) {
    std::vector<std::string> open = std::move(state.records);
    open.resize(state.openRecords);
    state.records.clear();
    state.openRecords = 0;
    return open;
}

// The number of the line last read from the stream: the line breaks before the stream's position, plus one for a
// last line without a break. 0 when the position or the file cannot be had.
std::size_t LastLineNumber() {
    ContextState &state = State();
    if (!state.in || !state.in->rdbuf()) {
        return 0;
    }
    const std::streamoff position = state.in->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    if (position <= 0) {
        return 0;
    }
    LineCounter &lines = state.lines;
    if (position < lines.countedTo || !lines.file.is_open()) {
        lines.Reset();
        lines.file.open(state.file, std::ios::binary);
        if (!lines.file.is_open()) {
            return 0;
        }
    }
    char buffer[4096];
    while (lines.countedTo < position) {
        const std::streamoff want = std::min<std::streamoff>(position - lines.countedTo, sizeof buffer);
        lines.file.read(buffer, static_cast<std::streamsize>(want));
        const std::streamsize got = lines.file.gcount();
        if (got <= 0) {
            break;
        }
        for (std::streamsize i = 0; i < got; ++i) {
            lines.breaks += buffer[i] == '\n' ? 1 : 0;
        }
        lines.last = buffer[got - 1];
        lines.countedTo += got;
    }
    return lines.last == '\n' ? lines.breaks : lines.breaks + 1;
}

} // namespace

ReadContext::FileScope::FileScope(const std::string &path, std::istream &in)
    : file_(std::move(State().file)), in_(State().in), records_(OpenRecords(State())), key_(std::move(State().key)),
      reported_(State().reported), missingPrefabs_(std::move(State().missingPrefabs)), damaged_(State().damaged),
      emptyReported_(State().emptyReported) {
    ContextState &state = State();
    state.file = platform::ToOsSeparators(path);
    state.in = &in;
    state.records.clear();
    state.openRecords = 0;
    state.key.clear();
    state.reported = false;
    state.missingPrefabs.clear();
    state.damaged = false;
    state.emptyReported = false;
    state.lines.Reset();
}

ReadContext::FileScope::~FileScope() {
    ContextState &state = State();
    state.file = std::move(file_);
    state.in = in_;
    state.records = std::move(records_);
    state.openRecords = state.records.size();
    state.key = std::move(key_);
    state.reported = reported_;
    state.missingPrefabs = std::move(missingPrefabs_);
    state.damaged = damaged_;
    state.emptyReported = emptyReported_;
    state.lines.Reset();
}

const std::string &ReadContext::File() {
    return State().file;
}

void ReadContext::OpenRecord(std::string_view record) {
    ContextState &state = State();
    if (state.openRecords < state.records.size()) {
        state.records[state.openRecords].assign(record.data(), record.size());
    } else {
        state.records.emplace_back(record);
    }
    ++state.openRecords;
}

void ReadContext::CloseRecord() {
    if (State().openRecords != 0) {
        --State().openRecords;
    }
}

void ReadContext::ClearRecords() {
    State().openRecords = 0;
}

void ReadContext::SetRecord(std::string record) {
    ContextState &state = State();
    if (state.openRecords == 0) {
        OpenRecord({});
    }
    state.records[state.openRecords - 1] = std::move(record);
}

void ReadContext::SetQuotedRecord(std::string_view kind, std::string_view name) {
    ContextState &state = State();
    if (state.openRecords == 0) {
        OpenRecord({});
    }
    std::string &record = state.records[state.openRecords - 1];
    record.assign(kind.data(), kind.size());
    record += " \"";
    record.append(name.data(), name.size());
    record += '"';
}

std::string ReadContext::Record() {
    const ContextState &state = State();
    return state.openRecords == 0 ? std::string() : state.records[state.openRecords - 1];
}

void ReadContext::SetKey(std::string_view key) {
    State().key.assign(key.data(), key.size());
    State().reported = false;
}

std::string ReadContext::Where() {
    const ContextState &state = State();
    if (state.file.empty()) {
        return {};
    }
    std::string where = state.file;
    if (const std::size_t line = LastLineNumber()) {
        where += " line " + std::to_string(line);
    }
    if (state.openRecords != 0 && !state.records[state.openRecords - 1].empty()) {
        where += ", " + state.records[state.openRecords - 1];
    }
    return where;
}

void ReadContext::ReportBadNumber(std::string_view numberText, std::string_view problem) {
    ContextState &state = State();
    if (state.file.empty() || state.reported) {
        return;
    }
    state.reported = true;
    std::string line = "Warning: " + Where();
    if (!state.key.empty()) {
        line += ", key \"" + state.key + "\"";
    }
    line += ": \"";
    line.append(numberText.data(), numberText.size());
    line += "\" ";
    line.append(problem.data(), problem.size());
    line += "; read as a bad number";
    Output::Stream() << line << '\n';
}

bool ReadContext::FirstMissingPrefab(std::uint64_t uid) {
    return State().missingPrefabs.insert(uid).second;
}

std::size_t ReadContext::Line() {
    return State().file.empty() ? 0 : LastLineNumber();
}

namespace {

void TellDamage(const char *lead, std::string_view consequence) {
    ContextState &state = State();
    if (state.file.empty()) {
        return;
    }
    state.damaged = true;
    const std::string where = ReadContext::Where() + ": " + std::string(consequence);
    Output::Stream() << lead << where << std::endl;
    ErrorLog::NoteDamagedFile(where);
}

} // namespace

void ReadContext::ReportDamage(std::string_view consequence) {
    TellDamage("  at ", consequence);
}

void ReadContext::ReportDamageAlone(std::string_view consequence) {
    TellDamage("Warning: ", consequence);
}

void ReadContext::ReportNothingUsable(std::string_view what) {
    ContextState &state = State();
    if (state.file.empty() || state.emptyReported) {
        return;
    }
    state.emptyReported = true;
    state.damaged = true;
    const std::string note = state.file + ": " + std::string(what);
    Output::Stream() << "Warning: " << note << std::endl;
    ErrorLog::NoteDamagedFile(note);
}

bool ReadContext::Damaged() {
    return State().damaged;
}

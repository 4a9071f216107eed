#include "EngineLib/Properties/ReadContext.h"

#include "Platform/FilePath.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>

namespace {

struct ContextState {
    std::string file;
    std::istream *in = nullptr;
    std::vector<std::string> records;
    std::string key;
    bool reported = false; // the current key line was reported already
    std::set<std::uint64_t> missingPrefabs;
};

ContextState &State() {
    static ContextState state;
    return state;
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
    std::ifstream file(state.file, std::ios::binary);
    if (!file.is_open()) {
        return 0;
    }
    std::size_t breaks = 0;
    char last = '\n';
    std::streamoff read = 0;
    char c = 0;
    while (read < position && file.get(c)) {
        ++read;
        last = c;
        if (c == '\n') {
            ++breaks;
        }
    }
    return last == '\n' ? breaks : breaks + 1;
}

} // namespace

ReadContext::FileScope::FileScope(const std::string &path, std::istream &in)
    : file_(std::move(State().file)), in_(State().in), records_(std::move(State().records)),
      key_(std::move(State().key)), reported_(State().reported), missingPrefabs_(std::move(State().missingPrefabs)) {
    ContextState &state = State();
    state.file = platform::ToOsSeparators(path);
    state.in = &in;
    state.records.clear();
    state.key.clear();
    state.reported = false;
    state.missingPrefabs.clear();
}

ReadContext::FileScope::~FileScope() {
    ContextState &state = State();
    state.file = std::move(file_);
    state.in = in_;
    state.records = std::move(records_);
    state.key = std::move(key_);
    state.reported = reported_;
    state.missingPrefabs = std::move(missingPrefabs_);
}

const std::string &ReadContext::File() {
    return State().file;
}

void ReadContext::OpenRecord(std::string record) {
    State().records.push_back(std::move(record));
}

void ReadContext::CloseRecord() {
    if (!State().records.empty()) {
        State().records.pop_back();
    }
}

void ReadContext::ClearRecords() {
    State().records.clear();
}

void ReadContext::SetRecord(std::string record) {
    auto &records = State().records;
    if (records.empty()) {
        records.push_back(std::move(record));
    } else {
        records.back() = std::move(record);
    }
}

std::string ReadContext::Record() {
    const auto &records = State().records;
    return records.empty() ? std::string() : records.back();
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
    if (!state.records.empty() && !state.records.back().empty()) {
        where += ", " + state.records.back();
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
    std::cout << line << '\n';
}

bool ReadContext::FirstMissingPrefab(std::uint64_t uid) {
    return State().missingPrefabs.insert(uid).second;
}

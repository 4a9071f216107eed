/*
 * Writes and reads a line-based text format of nested records. Writers start with BeginFile, which
 * empties a shared output string and sets the depth; the scope and key routines then append
 * indented lines to it, and WriteFile moves the finished text to disk. Reading runs through
 * ReadRecords, which keeps a stack of open records and passes headers, key lines and record ends
 * to a handler; ReadVariable and SetRecordFromLine turn such lines into property records. Both
 * directions share one static state, so a read started in the middle of a write changes the
 * current type and depth that the writer's indentation depends on.
 */
#include "EngineLib/Properties/Serializer.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Properties/KeptBuffer.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/RecordLookup.h"
#include "EngineLib/Properties/RecordWork.h"
#include "Platform/FilePath.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Serializer {

namespace {

// Shared by the free functions below, so one file is written at a time. The stack belongs to
// reading and the output to writing, while type and depth are set by both.
struct SerializerState {
    ScopeType currentType = ScopeType::None;
    // Depth at which the next line is indented. OpenScope and CloseScope move it by one; SetScope
    // and the headers met by ReadRecords overwrite it with a type's fixed depth.
    std::uint64_t currentDepth = 0;
    std::deque<ScopeType> scopeStack;
    std::string output;
};

// The state is created on the first call, so code that runs during static initialisation can use
// it too.
SerializerState &State() {
    static SerializerState state;
    return state;
}

// Header names of every record type, by id (None has none).
constexpr std::array<std::string_view, 20> kTypeNames{"",
                                                      "Scene",
                                                      "GameObject",
                                                      "Component",
                                                      "Variable",
                                                      "Prefab",
                                                      "BehaviourTree",
                                                      "BehaviourNode",
                                                      "VulkanMaterial",
                                                      "StaticAsset",
                                                      "MaterialGraph",
                                                      "MaterialNode",
                                                      "AvatarMask",
                                                      "RemoveComponent",
                                                      "UpdateComponent",
                                                      "UpdateGameObject",
                                                      "PrefabInstance",
                                                      "PrefabMeta",
                                                      "RemoveGameObject",
                                                      "RootGameObject"};

// One row of the table behind the name and depth lookups. A type's name is found in kTypeNames by
// its id, so that array has to stay in id order.
struct ScopeEntry {
    ScopeType type;
    std::uint64_t depth;
};

// The record types that headers name, with their fixed depths. MaterialGraph, MaterialNode and AvatarMask are not
// among them: their readers look for their keys directly and their headers are always written with depth 0.
constexpr std::array<ScopeEntry, 16> kTableEntries{{
    {ScopeType::Scene, 0},
    {ScopeType::GameObject, 1},
    {ScopeType::Component, 2},
    {ScopeType::Variable, 3},
    {ScopeType::Prefab, 0},
    {ScopeType::BehaviourTree, 0},
    {ScopeType::BehaviourNode, 1},
    {ScopeType::VulkanMaterial, 1},
    {ScopeType::StaticAsset, 1},
    {ScopeType::RemoveComponent, 2},
    {ScopeType::UpdateComponent, 2},
    {ScopeType::UpdateGameObject, 1},
    {ScopeType::PrefabInstance, 2},
    {ScopeType::PrefabMeta, 0},
    {ScopeType::RemoveGameObject, 1},
    {ScopeType::RootGameObject, 1},
}};

using Output::Print;

// Restores the output of the file being written when a record was written into a buffer of its own.
class OutputSwap {
public:
    // saved_ starts empty, so the swap parks the file's text here and leaves an empty output to
    // write into, without copying either string.
    OutputSwap() { std::swap(saved_, State().output); }
    // Runs on exceptions too, so the file's text comes back in any case. What the output holds at
    // that moment is discarded, so the caller must take the record's text out first.
    ~OutputSwap() { std::swap(saved_, State().output); }
    // A copy would swap a second time when destroyed and put the wrong text back.
    OutputSwap(const OutputSwap &) = delete;
    OutputSwap &operator=(const OutputSwap &) = delete;

private:
    std::string saved_;
};

} // namespace

// Built on the first call from kTableEntries, so a type without a row there, such as
// MaterialGraph, has no entry although kTypeNames spells its name.
const std::unordered_map<std::string, ScopeType> &ScopeNames() {
    static const std::unordered_map<std::string, ScopeType> kNames = [] {
        std::unordered_map<std::string, ScopeType> names;
        for (const ScopeEntry &entry : kTableEntries) {
            names.emplace(std::string(kTypeNames[static_cast<std::size_t>(entry.type)]), entry.type);
        }
        return names;
    }();
    return kNames;
}

const std::unordered_map<ScopeType, std::uint64_t> &ScopeDepths() {
    static const std::unordered_map<ScopeType, std::uint64_t> kDepths = [] {
        std::unordered_map<ScopeType, std::uint64_t> depths;
        for (const ScopeEntry &entry : kTableEntries) {
            depths.emplace(entry.type, entry.depth);
        }
        return depths;
    }();
    return kDepths;
}

// Scans the sixteen rows and compares whole names, case included. "GameObject" gives GameObject,
// while "MaterialGraph" and an empty name give None.
ScopeType FindScopeType(std::string_view name) {
    // The same answers as ScopeNames(), without making a string of every header's name to look it up.
    for (const ScopeEntry &entry : kTableEntries) {
        if (kTypeNames[static_cast<std::size_t>(entry.type)] == name) {
            return entry.type;
        }
    }
    return ScopeType::None;
}

// The array is zero-filled before the table's depths are put in, which is why types without a row
// answer 0. It is computed at compile time.
std::uint64_t ScopeDepth(ScopeType type) {
    // The same answers as ScopeDepths(), by the type's id.
    static constexpr std::array<std::uint64_t, kTypeNames.size()> kDepthById = [] {
        std::array<std::uint64_t, kTypeNames.size()> depths{};
        for (const ScopeEntry &entry : kTableEntries) {
            depths[static_cast<std::size_t>(entry.type)] = entry.depth;
        }
        return depths;
    }();
    // A negative id becomes a huge index in this cast, so the one upper bound check covers both
    // ends.
    const auto index = static_cast<std::size_t>(type);
    return index < kDepthById.size() ? kDepthById[index] : 0;
}

std::string ScopeName(ScopeType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < kTypeNames.size() ? std::string(kTypeNames[index]) : std::string();
}

// ReadRecords cuts exactly two characters, "$" and one digit, before the name. Depths in the table
// must therefore stay below 10, or names would be read with a digit in front.
std::string ScopeHeader(ScopeType type) {
    return "$" + std::to_string(ScopeDepth(type)) + ScopeName(type);
}

ScopeType CurrentScopeType() {
    return State().currentType;
}

std::uint64_t CurrentDepth() {
    return State().currentDepth;
}

// This is the live stack that ReadRecords pushes to and pops from, so a change made through the
// reference alters which record later key lines are assigned to. Writers do not use it.
std::deque<ScopeType> &ScopeStack() {
    return State().scopeStack;
}

// ---------------------------------------------------------------------------------------------------------------

std::string &Output() {
    return State().output;
}

void Append(std::string_view text) {
    State().output.append(text);
}

// Text left over from a file that was begun but not written is dropped here.
void BeginFile(ScopeType type) {
    State().output.clear();
    SetScope(type);
}

bool WriteFile(const std::string &path) {
    std::string text;
    // Taking the text out before writing leaves the output empty even when the write fails, so a
    // failed file cannot be retried without building its text again.
    std::swap(text, State().output);
    if (!platform::WriteCrLfFile(platform::ToOsPath(path), text)) {
        Print("Failed to write file : " + path);
        return false;
    }
    return true;
}

// Sets the depth outright instead of relative to the enclosing record, so nesting that differs
// from the fixed table is lost.
void SetScope(ScopeType type) {
    State().currentType = type;
    State().currentDepth = ScopeDepth(type);
}

void WriteIndent() {
    // Past the deepest indent the blanks stop growing: a behaviour tree nests as deep as its file says, and blanks
    // for every level would grow a deep tree's file with the square of its depth. The readers ignore them.
    const std::uint64_t depth = std::min<std::uint64_t>(State().currentDepth, kDeepestIndent);
    // At depth 3 this gives 6 blanks; at depth 20 it gives 32, the same as at depth 16.
    State().output.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// The indent comes before the increment, so the header lines up with its siblings and its contents
// move one level in: at depth 0 "$0Scene{" has no blanks and its keys have two.
void OpenScope(const std::string &header) {
    WriteIndent();
    ++State().currentDepth;
    Append(header);
    Append("{\n");
}

void CloseScope() {
    // The depth is unsigned, so going below 0 would wrap to a huge number and indent later lines
    // to the limit.
    if (State().currentDepth != 0) {
        --State().currentDepth;
    }
    // Written after the decrement, so the brace stands under its header.
    WriteIndent();
    Append("}\n");
}

void CloseValue() {
    Append("}\n");
}

// The text goes in unescaped. Braces inside it survive, because LineValue cuts at the first "{"
// and the last character, but a line break would split the key line in two; FormatFontString and
// FormatDialogueLines replace theirs beforehand.
void WriteKeyValue(const std::string &key, const std::string &text) {
    WriteIndent();
    Append(key);
    Append(" : {");
    Append(text);
    CloseValue();
}

template <> void WriteKey<std::string>(const std::string &key, const std::string &value) {
    WriteKeyValue(key, value);
}

template <> void WriteKey<std::uint64_t>(const std::string &key, const std::uint64_t &value) {
    WriteKeyValue(key, std::to_string(value));
}

template <> void WriteKey<int>(const std::string &key, const int &value) {
    WriteKeyValue(key, std::to_string(value));
}

template <> void WriteKey<bool>(const std::string &key, const bool &value) {
    WriteKeyValue(key, value ? "1" : "0");
}

template <> void WriteKey<Vector3D>(const std::string &key, const Vector3D &value) {
    WriteKeyValue(key, FormatVector3D(value));
}

template <> void WriteKey<UidPair>(const std::string &key, const UidPair &value) {
    WriteKeyValue(key, FormatUidPair(value));
}

template <> void WriteKey<Vector2D>(const std::string &key, const Vector2D &value) {
    WriteKeyValue(key, FormatVector2D(value));
}

// Leaves the depth at 3, also for a record that is not listed. That suits a Component: its header
// at depth 2 raises the depth to 3, the variables keep it there, and its CloseScope returns to 2.
std::string WriteVariable(const PropertyRecord &record) {
    SetScope(ScopeType::Variable);
    if ((record.flags & property::flags::kNotListed) != 0) {
        return {};
    }
    std::string valueText;
    // Formatted before the swap and before any line is written, so a value that cannot be
    // formatted throws without leaving half a record.
    FormatValue(record.value, valueText);
    std::string text;
    {
        OutputSwap swap;
        OpenScope(ScopeHeader(ScopeType::Variable));
        WriteKey<std::string>("Name", record.path);
        // The number is the alternative's position in the variant. Reordering the alternatives
        // would make files already written read back as other types.
        WriteKey<std::uint64_t>("Type", static_cast<std::uint64_t>(record.value.index()));
        WriteKeyValue("Value", valueText);
        CloseScope();
        // Has to happen inside the block: the OutputSwap destructor would otherwise throw the
        // record's text away with the temporary output.
        std::swap(text, State().output);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------------------------

std::ifstream OpenFile(const std::string &path) {
    // Binary mode hands the bytes over as stored, so a "\r" is left for the line reader to remove
    // on every platform.
    return std::ifstream(platform::ToOsPath(path), std::ios::binary);
}

void TrimLeadingSpaces(std::string &line) {
    const std::size_t first = line.find_first_not_of(' ');
    // A line of nothing but blanks becomes empty, which ReadRecords then skips. Tabs are not
    // removed.
    line.erase(0, first == std::string::npos ? line.size() : first);
}

std::string_view TrimmedLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// For "Name : {abc}" the brace is at 7 and the size is 12, so 12 - 1 - 8 = 3 characters from 8
// give "abc". The last character is dropped whatever it is. The result points into the line and is
// valid until that text changes.
std::string_view LineValue(std::string_view line) {
    // The value about to be parsed is this key line's: messages about its numbers name this key.
    ReadContext::SetKey(LineKey(line));
    if (line.empty()) {
        return {};
    }
    const std::size_t brace = line.find('{');
    if (brace == std::string_view::npos) {
        return line.substr(0, line.size() - 1);
    }
    const std::size_t start = brace + 1;
    // Without this test the subtraction below would wrap around for a line that ends in its "{".
    if (start >= line.size()) {
        return {};
    }
    return line.substr(start, line.size() - 1 - start);
}

std::string_view LineKey(std::string_view line) {
    // With no separator find gives npos, and substr then returns the whole line.
    return line.substr(0, line.find(" : "));
}

std::string GetLineValue(std::string_view line) {
    return std::string(LineValue(line));
}

std::string GetLineKey(std::string_view line) {
    return std::string(LineKey(line));
}

PropertyRecord ReadVariable(std::istream &in) {
    bool complete = false;
    return ReadVariable(in, complete);
}

// Walks through three steps, Name, Type and Value, in that order. A line that lacks the awaited
// word is skipped, so extra lines do no harm, but a Type line before the Name line is passed over.
// On failure the record holds what was read so far, with the int 0 as its value, so callers should
// check complete.
PropertyRecord ReadVariable(std::istream &in, bool &complete) {
    complete = false;
    PropertyRecord result{std::string(), property::value(0), nullptr, 0};
    std::int32_t type = -1;
    // Most of a scene's lines are in Variable records: they are read into one buffer.
    KeptBuffer<std::string, struct VariableLine> lineBuffer;
    std::string &line = lineBuffer.Get();
    if (!platform::GetLine(in, line)) {
        Print("Variable : An error occured!");
        ReadContext::ReportDamage("the file ends right after the record's header: it is cut short, and the record "
                                  "is skipped");
        return result;
    }
    int step = 1;
    do {
        const std::string_view trimmed = TrimmedLine(line);
        if (step == 1) {
            if (trimmed.find("Name") != std::string_view::npos) {
                // Copied at once, since the view points into the line buffer that the next GetLine
                // overwrites.
                result.path.assign(LineValue(trimmed));
                ReadContext::SetQuotedRecord("Variable", result.path);
                step = 2;
            }
        } else if (step == 2) {
            if (trimmed.find("Type") != std::string_view::npos) {
                type = ParseInt(LineValue(trimmed));
                step = 3;
                // ParseInt gives 0 for text that is no number, so such a type goes on as
                // alternative 0 and does not end up here.
                if (type == -1) {
                    Print("Failed to get variable type!");
                    ReadContext::ReportDamage("the record's \"Type\" is -1, which names no type: the record is "
                                              "skipped");
                    return result;
                }
            }
        } else if (trimmed.find("Value") != std::string_view::npos) {
            // A negative type other than -1 becomes an index past the last alternative and is refused.
            if (!ParseValue(static_cast<std::size_t>(static_cast<std::int64_t>(type)), std::string(LineValue(trimmed)),
                            result.value)) {
                Print("Failed to set variable value!");
                ReadContext::ReportDamage("the record's \"Value\" is no value of its type " + std::to_string(type) +
                                          ": the record is skipped");
                return result;
            }
            // Returning here leaves the closing "}" for ReadRecords, which needs it to pop the
            // record it pushed at the header.
            complete = true;
            return result;
        }
    } while (platform::GetLine(in, line));
    Print("Variable : An error occured!");
    // Indexed by step, which is 1 to 3 here, so the first entry is just a filler.
    static constexpr const char *kAwaited[] = {"", "\"Name\"", "\"Type\"", "\"Value\""};
    ReadContext::ReportDamage(std::string("the file ends inside the record, before its ") + kAwaited[step] +
                              " line: it is cut short, and the record is skipped");
    return result;
}

// The line carries no type, so the record's present alternative decides how the text is parsed.
// The record is returned even when parsing fails, with its old value. The pointer goes into the
// vector and is lost when that reallocates.
PropertyRecord *SetRecordFromLine(const std::string &line, std::vector<PropertyRecord> &records) {
    const std::string_view trimmed = TrimmedLine(line);
    const std::size_t found = RecordLookup::For(records).FindPath(LineKey(trimmed));
    if (found == RecordLookup::kNone) {
        return nullptr;
    }
    PropertyRecord &record = records[found];
    if (!ParseValue(record.value.index(), GetLineValue(trimmed), record.value)) {
        Print("Failed to set variable value!");
    }
    return &record;
}

ReadResult ReadRecords(std::istream &in, RecordHandler &handler, const ReadRules &rules) {
    SerializerState &state = State();
    // Each file starts with no record open, whatever an earlier malformed file left behind.
    state.scopeStack.clear();
    ReadContext::ClearRecords();
    // The work on property records is counted per file; what was known about a record list before is not
    // carried into the file, nor out of it.
    const RecordWork::ReadScope work(in);
    RecordLookup::Forget();
    // Forgotten at the start and, through the guard below, on each way out including the early
    // failure returns, so a lookup is not reused for a list that has changed between files.
    struct ForgetAtEnd {
        ForgetAtEnd() = default;
        ForgetAtEnd(const ForgetAtEnd &) = delete;
        ForgetAtEnd &operator=(const ForgetAtEnd &) = delete;
        ~ForgetAtEnd() { RecordLookup::Forget(); }
    } forgetAtEnd;
    std::string line;
    while (platform::GetLine(in, line)) {
        RecordWork::CountLine(line.size());
        TrimLeadingSpaces(line);
        if (line.empty()) {
            continue;
        }
        try {
            if (line[0] == '$') {
                // Tested before the header case: taken as a header, a version line would push a
                // record that has no "}" to close it. Its number is parsed but not used.
                if (rules.versionLine && line.size() >= 2 && line[1] == 'V') {
                    (void)ParseInt(GetLineValue(line));
                    continue;
                }
                if (line.size() < 2) {
                    throw std::out_of_range("header line too short");
                }
                // "$", the depth digit (not read) and the closing "{" frame the name.
                const std::string_view name = std::string_view(line).substr(2, line.size() - 3);
                ReadContext::OpenRecord(name);
                const ScopeType type = FindScopeType(name);
                // Pushed before the handler runs, and for unknown names as well, so that the
                // matching "}" pops this record and not its parent.
                state.scopeStack.push_back(type);
                state.currentType = type;
                state.currentDepth = ScopeDepth(type);
                // The handler may read on from the stream, as ReadVariable does, but has to leave
                // this record's own "}" unread.
                handler.OnHeader(type, line, in);
            } else if (line[0] == '}') {
                // An end with no record open is skipped and the read goes on.
                if (state.scopeStack.empty()) {
                    if (rules.reportUnmatchedEnd) {
                        Print("scope stack does not match. deserialization error");
                    }
                    continue;
                }
                const ScopeType type = state.scopeStack.back();
                // Popped before the handler is told, so during OnScopeEnd the top of the stack is
                // the parent. The current type and depth are not set back and remain those of the
                // last header.
                state.scopeStack.pop_back();
                ReadContext::CloseRecord();
                handler.OnScopeEnd(type);
            } else {
                // A key line outside any record arrives with None. The line has already lost its
                // leading blanks.
                handler.OnKeyLine(state.scopeStack.empty() ? ScopeType::None : state.scopeStack.back(), line);
            }
        } catch (const RecordWorkExceeded &) {
            // The line before named the file, the line and why.
            Print("Undefined scope type!");
            return ReadResult::HeaderFailed;
        } catch (const std::exception &failure) {
            Print("Undefined scope type!");
            // For a lone "$" the message contains "(header line too short)". Exceptions from key
            // lines and record ends arrive here as well as those from headers.
            ReadContext::ReportDamage(std::string("the record could not be read (") + failure.what() +
                                      "): " + rules.afterHeaderFailure);
            return ReadResult::HeaderFailed;
        } catch (...) {
            Print("Undefined scope type!");
            ReadContext::ReportDamage(std::string("the record could not be read: ") + rules.afterHeaderFailure);
            return ReadResult::HeaderFailed;
        }
    }
    // Records still open at the end: the file was cut short. A cut inside a record that its reader has told already
    // is not told again.
    if (rules.afterCut != nullptr && !state.scopeStack.empty() && !ReadContext::Damaged()) {
        // With two records open the text reads "the file ends inside 2 records (it is cut short):
        // ", followed by the rule's own words.
        ReadContext::ReportDamageAlone(std::string("the file ends inside ") + std::to_string(state.scopeStack.size()) +
                                       (state.scopeStack.size() == 1 ? " record" : " records") +
                                       " (it is cut short): " + rules.afterCut);
    }
    // Also the result for a file that was cut short, so the return value alone does not show that
    // the records were complete.
    return ReadResult::EndOfText;
}

} // namespace Serializer

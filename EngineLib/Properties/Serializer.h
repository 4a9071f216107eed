#pragma once
// The engine's text format: the text form of every property value, the record grammar with its scopes, the
// writers' line routines and the readers' line rules and generic reading loop.
//
// Writing a file
// --------------
//     Serializer::BeginFile(Serializer::ScopeType::Scene);   // empties the output, sets the starting depth
//     Serializer::OpenScope(Serializer::ScopeHeader(Serializer::ScopeType::Scene));   // "$0Scene{"
//     Serializer::WriteKey<std::string>("Name", name);
//     Serializer::Append(Serializer::WriteVariable(record));
//     Serializer::CloseScope();
//     return Serializer::WriteFile(path);                    // CR LF line ends; false (and a message) on failure
//
// Reading a file
// --------------
//     std::ifstream in = Serializer::OpenFile(path);
//     Serializer::ReadRecords(in, handler, rules);           // handler: a Serializer::RecordHandler
// or, for files whose keys are read one after another, platform::GetLine + TrimLeadingSpaces + GetLineValue.
//
// The text is held with "\n" line ends in memory; WriteFile writes "\r\n", and every line read loses a trailing
// "\r", so files with either line end read alike.

#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Properties/PropertyRecord.h"
#include "EngineLib/Properties/PropertyValue.h"
#include "EngineLib/Properties/RecordHandler.h"
#include "EngineLib/Properties/ScopeType.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Serializer {

// Two uids: an object's uid and the uid it stands for (prefab instances).
using UidPair = std::pair<std::uint64_t, std::uint64_t>;

// ---------------------------------------------------------------------------------------------------------------
// Text forms of values
// ---------------------------------------------------------------------------------------------------------------

// Appends the text form of the value's alternative. A valueless value throws std::bad_variant_access.
void FormatValue(const property::value &value, std::string &output);

// Parses the text as the alternative with that index (0 to 40) and stores it in the value. False for any other
// index and for a GameObject pointer text that is no number; the value is then untouched. Every other bad text
// falls back to the alternative's default fields and reports true.
bool ParseValue(std::size_t typeIndex, std::string text, property::value &value);

// Field writers: floats with "%f", fields joined by ", ".
std::string FormatVector2D(const Vector2D &value);
std::string FormatVector3D(const Vector3D &value);
std::string FormatColor(const Color &value); // also the four floats of a material node's value
std::string FormatReverbZoneData(const ReverbZoneData &value);
std::string FormatCameraState(const CameraState &value);
std::string FormatCameraShot(const CameraShot &value);
std::string FormatCameraTransition(const CameraTransition &value);
std::string FormatCameraSequence(const CameraSequence &value);
std::string FormatUidPair(const UidPair &value);
std::string FormatFontString(const FontString &value);              // line breaks written as "{NL}"
std::string FormatDialogueLines(const DialogueLines &value);        // line breaks of the display text written as "~"
std::string FormatIntList(const std::vector<std::int32_t> &values); // "1, 2, 3", nothing after the last

// Field readers. A number is read from the start of the text; what follows it is ignored. None throws: a bad
// text gives the fallback named for each. A number that is not finite or outside its field's range is a bad text,
// and while a file is read it is reported in one line naming the file, the record and the key (ReadContext).
std::int32_t ParseInt(std::string_view text);     // signed 32-bit; 0
bool ParseBool(std::string_view text);            // integer, not 0 = true; false
float ParseFloat(std::string_view text);          // 0; also for NaN, infinities and numbers too large
std::uint64_t ParseUInt64(std::string_view text); // a leading "-" negates modulo 2^64; 0
std::uint32_t ParseUInt(std::string_view text);   // a leading "-" negates modulo 2^32; 0
AssetID ParseUid(std::string_view text);          // unsigned 64-bit; 0
std::string ParseName(std::string_view text);     // the whole text
BehaviourTreeData ParseBehaviourTreeData(std::string_view text);
Tag ParseTag(std::string_view text);           // the whole text; its mask from the tag registry, which adds a new name
Vector2D ParseVector2D(std::string_view text); // fields read before a bad one stay, the others 0
Vector3D ParseVector3D(std::string_view text); // fields read before a bad one stay, the others 0
Color ParseColor(std::string_view text);       // fields read before a bad one stay, the others 1
Color ParseFloat4(std::string_view text);      // starts as (0, 0, 0, 1); fields read before a bad one stay
std::vector<std::int32_t> ParseIntList(std::string_view text); // empty when the text is empty or an item is bad
WaypointEdge ParseWaypointEdge(std::string_view text);         // the default edge when any field is bad
WaypointNode ParseWaypointNode(std::string_view text);         // a zero node when any field is bad
DialogueLines ParseDialogueLines(std::string_view text);       // "~" becomes a line break of the display text
FontString ParseFontString(std::string_view text);             // "{NL}" becomes a line break
ReverbZoneData ParseReverbZoneData(std::string_view text);     // preset 0 in use unless every field was read
CameraState ParseCameraState(std::string_view text);           // fields read before a bad one stay, the others 0
CameraShot ParseCameraShot(std::string_view text);             // name up to the first ","; then as CameraState
CameraTransition ParseCameraTransition(std::string_view text); // holds only the indices the text holds
CameraSequence ParseCameraSequence(std::string_view text);     // holds only the indices the text holds
UidPair ParseUidPair(std::string_view text);                   // (0, 0) when either is bad

// An enumeration record (SoundType, ParticleSystemType, ButtonFunction, ...) from its integer.
template <class E> E ParseEnum(std::string_view text) {
    E result{};
    result.value = ParseInt(text);
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Record types and scopes
// ---------------------------------------------------------------------------------------------------------------

// Header name to record type, and record type to fixed depth (the sixteen record types that headers name).
const std::unordered_map<std::string, ScopeType> &ScopeNames();
const std::unordered_map<ScopeType, std::uint64_t> &ScopeDepths();
// The record type a header name stands for; None for a name that is not in the name table.
ScopeType FindScopeType(std::string_view name);
// The fixed depth of a record type; 0 for a type that is not in the depth table.
std::uint64_t ScopeDepth(ScopeType type);
// The name of a record type as headers spell it ("Variable", "MaterialGraph", ...); empty for None.
std::string ScopeName(ScopeType type);
// "$" + fixed depth + name, the text OpenScope takes: "$3Variable", "$0MaterialGraph".
std::string ScopeHeader(ScopeType type);

// The record type and depth the last writer or reader set.
ScopeType CurrentScopeType();
std::uint64_t CurrentDepth();
// The record types of the records open in the file being read, innermost last. ReadRecords empties it first.
std::deque<ScopeType> &ScopeStack();

// ---------------------------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------------------------

// The text of the file being written.
std::string &Output();
// Appends text to the output.
void Append(std::string_view text);
// Starts a new file: empties the output and calls SetScope(type).
void BeginFile(ScopeType type);
// Writes the output to the file (an engine path, "\" separators) with CR LF line ends and empties the output.
// False, after printing "Failed to write file : " and the path, when the file cannot be opened or written.
bool WriteFile(const std::string &path);

// Current record type = type, current depth = its fixed depth.
void SetScope(ScopeType type);
// The deepest nesting that WriteIndent gives blanks for; deeper lines are indented as lines at this depth.
inline constexpr std::uint64_t kDeepestIndent = 16;
// Two blanks per unit of the current depth, up to kDeepestIndent units.
void WriteIndent();
// Indent, then depth + 1, then the header, "{" and a line break.
void OpenScope(const std::string &header);
// Depth - 1 (not below 0), indent, "}" and a line break.
void CloseScope();
// "}" and a line break: the end of a key line.
void CloseValue();
// Indent, key, " : {", text, "}" and a line break.
void WriteKeyValue(const std::string &key, const std::string &text);
// A key line with the value's text: std::string as it is, std::uint64_t and int in decimal, bool "1" or "0",
// Vector3D, Vector2D and UidPair as their field lists. Other types do not compile.
template <class T> void WriteKey(const std::string &key, const T &value) = delete;
template <> void WriteKey<std::string>(const std::string &key, const std::string &value);
template <> void WriteKey<std::uint64_t>(const std::string &key, const std::uint64_t &value);
template <> void WriteKey<int>(const std::string &key, const int &value);
template <> void WriteKey<bool>(const std::string &key, const bool &value);
template <> void WriteKey<Vector3D>(const std::string &key, const Vector3D &value);
template <> void WriteKey<UidPair>(const std::string &key, const UidPair &value);
template <> void WriteKey<Vector2D>(const std::string &key, const Vector2D &value);

// The text of one Variable record (the record's path, alternative index and value text), at the Variable's fixed
// depth; empty for a record flagged "not listed" (0x02). The output is left as it was.
std::string WriteVariable(const PropertyRecord &record);

// ---------------------------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------------------------

// Opens a file (an engine path) for reading; check is_open().
std::ifstream OpenFile(const std::string &path);

// Removes the blanks (" " only) at the start of the line.
void TrimLeadingSpaces(std::string &line);
// The value of a key line: from after its first "{" up to, not including, its last character; the whole line but
// its last character when it has no "{"; empty when "{" is its last character or the line is empty. The line's key
// becomes the key that messages about bad numbers name (ReadContext).
std::string GetLineValue(std::string_view line);
// The key of a key line: the text before its first " : " (the whole line when there is none).
std::string GetLineKey(std::string_view line);
// The same three as views into the line, for readers that only look at the text.
std::string_view TrimmedLine(std::string_view line);
std::string_view LineValue(std::string_view line);
std::string_view LineKey(std::string_view line);
// The text with every occurrence of what replaced by with (the escapes of multi-line strings).
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);

// Reads the lines of a Variable record after its header, up to its "Value" line; the closing "}" stays in the
// stream. Prints "Variable : An error occured!", "Failed to get variable type!" or "Failed to set variable value!"
// when the record is cut short, has type -1 or has a value that cannot be set. The record has no info and flags 0.
PropertyRecord ReadVariable(std::istream &in);
// The same; complete tells whether the record was read to its value and the value could be set.
PropertyRecord ReadVariable(std::istream &in, bool &complete);

// The short form of a property: finds the first record whose path is the line's key and parses the line's value
// into it as the alternative it holds ("Failed to set variable value!" when that fails). Null when no record has
// that path.
PropertyRecord *SetRecordFromLine(const std::string &line, std::vector<PropertyRecord> &records);

// The generic reading loop. Empties the scope stack, then for each line (trimmed; blank lines skipped): a header
// is pushed and handed to the handler, "}" pops and is handed to the handler, any other line is a key line for the
// record on top of the stack. A failure while a header is handled (a line too short to hold a header, or anything
// the handler throws) prints "Undefined scope type!" and ends the read.
ReadResult ReadRecords(std::istream &in, RecordHandler &handler, const ReadRules &rules);

} // namespace Serializer

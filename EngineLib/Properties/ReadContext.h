#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What the text readers are reading, for their messages: the file (and the line last read from it), the record and
// the key whose value is being parsed. A number that the format cannot hold (not finite, or outside its field's
// range) is reported against it in one line per key line. Outside a FileScope nothing is reported.
class ReadContext {
public:
    // Names the file being read from the stream for as long as it lives; the file read before is named again
    // afterwards (a scene read may open other files).
    class FileScope {
    public:
        // path is an engine path ("\" separators) or an OS path; in is the stream the file was opened into.
        FileScope(const std::string &path, std::istream &in);
        ~FileScope();
        FileScope(const FileScope &) = delete;
        FileScope &operator=(const FileScope &) = delete;

    private:
        std::string file_;
        std::istream *in_;
        std::vector<std::string> records_;
        std::string key_;
        bool reported_;
        std::set<std::uint64_t> missingPrefabs_;
        bool damaged_;
        bool emptyReported_;
    };

    // The file being read, as an OS path ("/" separators); empty outside a FileScope.
    static const std::string &File();
    // The records open in the file, innermost last, such as GameObject "Crate": a header opens one, its "}"
    // closes it, and SetRecord names the innermost more precisely once its name is known.
    static void OpenRecord(std::string_view record);
    static void CloseRecord();
    static void ClearRecords();
    static void SetRecord(std::string record);
    // SetRecord with kind, a blank and the name in double quotes: Variable "Mover/speed".
    static void SetQuotedRecord(std::string_view kind, std::string_view name);
    // The innermost open record; empty when none is open.
    static std::string Record();
    // The key line whose value is parsed next; a bad number in it may be reported again.
    static void SetKey(std::string_view key);
    // The file, the line last read and the record, joined for a message: "Scenes/Hall.scn line 12, GameObject
    // "Crate"". Parts that are not known are left out; empty outside a FileScope.
    static std::string Where();

    // One line naming the file, the line, the record and the key: the number text, the problem ("is not a finite
    // number", "is outside the range of ...") and that the field reads as a bad number. Once per key line.
    static void ReportBadNumber(std::string_view numberText, std::string_view problem);
    // True the first time a prefab uid is found missing while this file is read.
    static bool FirstMissingPrefab(std::uint64_t uid);

    // The number of the line last read from the file; 0 when it cannot be told or outside a FileScope.
    static std::size_t Line();

    // Damage to the structure of the file being read, told after the reader's own message (the format's text, which
    // the readers print as they always have): one line naming the file, the line last read and the record, and what
    // becomes of it ("  at Animations/Walk.ani line 12, Variable "Animation/duration": the file ends inside the
    // record; ..."). ReportDamageAlone is the same for damage the format has no message for, on a line of its own
    // ("Warning: Animations/Walk.ani line 12: ..."). Either notes the file for a critical report raised later
    // (ErrorLog::NoteDamagedFile). Outside a FileScope nothing is printed.
    static void ReportDamage(std::string_view consequence);
    static void ReportDamageAlone(std::string_view consequence);
    // The file gave nothing usable: "Warning: <file>: it holds no animation; ..." once per file, also noted.
    static void ReportNothingUsable(std::string_view what);
    // Whether damage has been told for the file being read.
    static bool Damaged();
};

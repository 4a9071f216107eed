#pragma once
#include <cstdint>

// The work the text readers spend on property records while one file is read: the records a list rebuild makes,
// the records a search looks at and the records set again when a component record ends. A file may spend a base
// allowance (enough for a few lists of the largest size a list may take) and a fixed amount more for each line
// read. A file that spends more, such as a size line making a huge list followed by lines that each walk it again,
// stops with a message naming the file and the line, and its read ends as one whose record failed does
// ("Undefined scope type!"). Outside a read nothing is counted.
class RecordWork {
public:
    static constexpr std::uint64_t kBaseAllowance = (std::uint64_t{2} << 20) + (std::uint64_t{1} << 16);
    static constexpr std::uint64_t kAllowancePerLine = 64;

    // Accounts one file's read for as long as it lives (the generic reading loop opens one); a read it interrupts
    // goes on being accounted afterwards.
    class ReadScope {
    public:
        ReadScope();
        ~ReadScope();
        ReadScope(const ReadScope &) = delete;
        ReadScope &operator=(const ReadScope &) = delete;

    private:
        bool active_;
        std::uint64_t spent_;
        std::uint64_t allowance_;
        bool reported_;
    };

    // Whether a read is being accounted.
    static bool Reading();
    // One more line of the file was read.
    static void CountLine();
    // Counts the records handled; when the read has spent more than it may, prints the message and throws
    // std::length_error.
    static void Charge(std::uint64_t records);
    // The records handled by the read being accounted, or by the last one that ended when none is.
    static std::uint64_t Spent();
};

#pragma once
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string_view>

// The work the text readers spend on property records while one file is read: the elements a size line makes, the
// records a list rebuild makes, the records a search or an index looks at and the records set again when a
// component record ends. A file may spend a base allowance and one step more for each byte it holds (each line
// read, when the stream cannot tell its size), so that what the writer wrote, element by element, always reads,
// while a short file whose size lines ask for huge lists, or whose lines walk them over and over, stops with a
// message naming the file and the line; its read then ends as one whose record failed does ("Undefined scope
// type!"). Outside a read nothing is counted.
// What a read that spent more record work than it may throws; the message naming the file was printed already.
struct RecordWorkExceeded : std::length_error {
    using std::length_error::length_error;
};

class RecordWork {
public:
    static constexpr std::uint64_t kBaseAllowance = std::uint64_t{1} << 16;
    static constexpr std::uint64_t kAllowancePerByte = 1;

    // Accounts one file's read from the stream for as long as it lives (the generic reading loop opens one); a read
    // it interrupts goes on being accounted afterwards.
    class ReadScope {
    public:
        explicit ReadScope(std::istream &in);
        ~ReadScope();
        ReadScope(const ReadScope &) = delete;
        ReadScope &operator=(const ReadScope &) = delete;

    private:
        bool active_;
        bool sized_;
        std::uint64_t spent_;
        std::uint64_t allowance_;
        bool reported_;
    };

    // Whether a read is being accounted.
    static bool Reading();
    // One more line of that many bytes was read; it adds to the allowance when the stream's size was not known.
    static void CountLine(std::size_t bytes);
    // Counts the steps; when the read has spent more than it may, prints the message (which names the file and the
    // line) and throws RecordWorkExceeded.
    static void Charge(std::uint64_t steps);
    // Counts the elements a size path ("...[]") asks its list for, before the list is resized: a count the lists
    // refuse (negative, or above the largest a list takes) makes nothing and costs nothing.
    static void ChargeResize(std::string_view path, int count);
    // The steps of the read being accounted, or of the last one that ended when none is.
    static std::uint64_t Spent();
    // The allowance of the read being accounted, or of the last one that ended.
    static std::uint64_t Allowance();
};

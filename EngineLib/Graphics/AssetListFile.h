#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What the reader of one asset list (texture, mesh or font list) learnt of the file, so that the list written back
// keeps every entry it read: a slot whose file did not load this run keeps its line, a line the reader could not
// take is kept as it was, and a list that could not be read is not written at all. The list readers and writers of
// VulkanTexture, VulkanMesh and VulkanFont keep one each.
class AssetListFile {
public:
    enum class State {
        NotRead,    // no list was read: the writer writes what the slots hold
        Missing,    // the file does not exist: the writer makes it
        Empty,      // the file holds no line: read as a missing list, and left as it is
        Unreadable, // the file exists but could not be opened or holds no line the reader takes: never written
        Read,       // the lines were read
    };

    // The name used in messages ("MegaTexture.mgt").
    explicit AssetListFile(std::string_view name);
    ~AssetListFile();
    AssetListFile(const AssetListFile &) = delete;
    AssetListFile &operator=(const AssetListFile &) = delete;

    // Forgets what every list's read learnt (the shut-down does this once the lists are written, so that a later
    // start-up begins afresh): every list is NotRead again.
    static void ForgetAll();

    // Starts a read of the file at the OS path: Missing, Unreadable (with a message naming the file), Empty or Read;
    // the lines (line ends removed) are then available. Forgets what an earlier read learnt.
    State Open(const std::string &path);
    // A path the reader refuses: nothing of the file is known, so it is not written back.
    void Refused();

    std::size_t LineCount() const { return lines_.size(); }
    const std::string &Line(std::size_t index) const { return lines_[index]; }

    // The line at index gave the slot what canonical says (the line the writer would write for it). A slot named by
    // a second line keeps the first; the second is kept as it is, after the slots.
    void Took(std::size_t index, int32_t slot, std::string canonical);
    // The line at index is no line of the list (or names a slot outside the list): it is kept as it is after the
    // slots, and a message names the file and the line (when the read ends, unless no line was taken at all).
    void Kept(std::size_t index, std::string_view why);
    // The line at index names the slot but reads as none of the list's forms: the slot stays as the start-up left
    // it (neither listed nor free), the line is written back in its place, and a message names the file and line.
    void Damaged(std::size_t index, int32_t slot);
    // Ends the read: a file with lines of which none was taken is unreadable (one message names it).
    void FinishRead();

    State state() const { return state_; }
    // False when the writer must leave the file as it is.
    bool MayWrite() const { return state_ != State::Unreadable && state_ != State::Empty; }

    // The line to write for the slot: the line read for it when it holds what that line gave it, or when it holds
    // nothing now but the line had listed something (a file that did not load keeps its entry); otherwise current.
    std::string LineFor(int32_t slot, const std::string &current, bool slotEmpty) const;
    // The lines kept as they were, in file order, each followed by a line break.
    std::string KeptLines() const;

private:
    struct Taken {
        std::size_t line;
        std::string canonical;
    };

    std::string name_;
    std::string path_;
    State state_ = State::NotRead;
    std::vector<std::string> lines_;
    std::map<int32_t, Taken> taken_;
    std::vector<std::size_t> kept_;
    std::vector<std::string> notes_; // the messages on single lines, printed when the read ends
};

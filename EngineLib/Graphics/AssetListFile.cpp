/*
 * Splits a list file into lines, records what became of them by index, and gives the same text
 * back when the list is written again. A reader calls Open, reports lines through Took, Kept or
 * Damaged, then ends with FinishRead, which settles the state and prints the collected messages. A
 * writer then asks LineFor for a slot's text and KeptLines for the rest. Both look up the stored
 * lines by index, so these must stay unchanged from the read to the write.
 */
#include "EngineLib/Graphics/AssetListFile.h"

#include "EngineLib/Core/Output.h"
#include "Platform/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// A line as it reads in a message: control bytes as '?', at most 60 characters.
std::string Printable(std::string_view line) {
    std::string text;
    for (const char c : line) {
        if (text.size() == 60) {
            text += "...";
            break;
        }
        text.push_back(static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f ? '?' : c);
    }
    return text;
}

// Every list of the process, for ForgetAll.
std::vector<AssetListFile *> &AllLists() {
    // Built on first use, so a list that is itself a static object can register whatever the
    // initialisation order, and the vector outlives it for the destructor's erase.
    static std::vector<AssetListFile *> lists;
    return lists;
}

} // namespace

AssetListFile::AssetListFile(std::string_view name) : name_(name) {
    AllLists().push_back(this);
}

AssetListFile::~AssetListFile() {
    std::vector<AssetListFile *> &lists = AllLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

void AssetListFile::ForgetAll() {
    for (AssetListFile *list : AllLists()) {
        list->state_ = State::NotRead;
        list->path_.clear();
        list->lines_.clear();
        list->taken_.clear();
        list->kept_.clear();
    }
}

AssetListFile::State AssetListFile::Open(const std::string &path) {
    path_ = path;
    lines_.clear();
    taken_.clear();
    kept_.clear();
    notes_.clear();
    const std::filesystem::path os = platform::ToOsPath(path);
    std::error_code error;
    const bool exists = std::filesystem::exists(os, error);
    // Only a clean "no" counts as missing. When the check itself fails, the open below decides, so
    // an existing list is not mistaken for one the writer may create.
    if (!exists && !error) {
        state_ = State::Missing;
        return state_;
    }
    // Cleared so that the message cannot show the reason of some earlier failure; if it is still 0
    // afterwards, the text falls back to "not a file".
    errno = 0;
    std::ifstream in(os, std::ios::binary);
    if (!in.is_open() || std::filesystem::is_directory(os, error)) {
        const int why = errno;
        state_ = State::Unreadable;
        Output::Stream() << "The list " << os.generic_string() << " could not be read ("
                         << (why != 0 ? std::strerror(why) : "not a file")
                         << "): its slots stay free and it is not written back" << std::endl;
        return state_;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    // "a\r\nb\n" gives "a" and "b": the final line break adds no empty third line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines_.push_back(std::move(line));
        start = end + 1;
    }
    // Blank lines alone are no list.
    const bool blank = std::all_of(lines_.begin(), lines_.end(), [](const std::string &line) {
        return line.find_first_not_of(" \t") == std::string::npos;
    });
    // Also true for a file of zero bytes, since all_of holds when there are no lines.
    if (blank) {
        state_ = State::Empty;
        Output::Stream()
            << "The list " << os.generic_string()
            << " is empty: it names no slot, the files found are filed into free slots and it is not written back"
            << std::endl;
        return state_;
    }
    state_ = State::Read;
    return state_;
}

void AssetListFile::Refused() {
    state_ = State::Unreadable;
    lines_.clear();
    taken_.clear();
    kept_.clear();
}

void AssetListFile::Took(std::size_t index, int32_t slot, std::string canonical) {
    // try_emplace leaves an existing entry alone, which is how the first line for a slot wins.
    if (!taken_.try_emplace(slot, Taken{index, std::move(canonical)}).second) {
        kept_.push_back(index);
    }
}

void AssetListFile::Kept(std::size_t index, std::string_view why) {
    kept_.push_back(index);
    if (lines_[index].find_first_not_of(" \t") == std::string::npos) {
        return; // a blank line is no entry worth a message
    }
    notes_.push_back(name_ + " line " + std::to_string(index + 1) + " (\"" + Printable(lines_[index]) + "\") " +
                     std::string(why) + ": it is kept in the list as it is");
}

void AssetListFile::Damaged(std::size_t index, int32_t slot) {
    // Marked so that it matches no line the writer makes: the slot keeps this line while it holds nothing.
    if (!taken_.try_emplace(slot, Taken{index, std::string(1, '\0')}).second) {
        kept_.push_back(index);
    }
    notes_.push_back(name_ + " line " + std::to_string(index + 1) + " (\"" + Printable(lines_[index]) +
                     "\") for slot " + std::to_string(slot) +
                     " reads as no line of the list: the slot stays empty and the line is kept as it is");
}

void AssetListFile::FinishRead() {
    // Entries from Damaged carry the one-NUL marker and do not count, so a file with only damaged
    // lines ends as Unreadable.
    const bool anyTaken = std::any_of(taken_.begin(), taken_.end(),
                                      [](const auto &entry) { return entry.second.canonical != std::string(1, '\0'); });
    if (state_ == State::Read && !anyTaken) {
        // One message for the whole file, not one for each of its lines.
        state_ = State::Unreadable;
        Output::Stream() << "The list " << platform::ToOsPath(path_).generic_string()
                         << " holds no line of the list's forms: its slots stay free and it is not written back"
                         << std::endl;
    } else {
        for (const std::string &note : notes_) {
            Output::Stream() << note << std::endl;
        }
    }
    notes_.clear();
}

std::string AssetListFile::LineFor(int32_t slot, const std::string &current, bool slotEmpty) const {
    const auto found = taken_.find(slot);
    if (found == taken_.end()) {
        return current;
    }
    // If slot 7 was read as "7 : a" and is now empty, current differs but the entry counts as
    // lost, so the read line returns. If it was read as "7 : 0" and now holds something, current
    // is written.
    const std::string freeLine = std::to_string(slot) + " : 0";
    const bool same = found->second.canonical == current;
    const bool lostEntry = slotEmpty && found->second.canonical != freeLine;
    return same || lostEntry ? lines_[found->second.line] : current;
}

std::string AssetListFile::KeptLines() const {
    std::string text;
    for (const std::size_t index : kept_) {
        text += lines_[index];
        text += '\n';
    }
    return text;
}

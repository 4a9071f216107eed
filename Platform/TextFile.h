#pragma once
#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace platform {

// Reads one line like std::getline and removes a trailing "\r", so files with CR LF and LF line ends read alike.
bool GetLine(std::istream &in, std::string &line);
// The same; consumed is the number of bytes the line took from the stream, its "\r" and "\n" included (none for a
// last line without a line end), so that the line can be put back by seeking that far back.
bool GetLine(std::istream &in, std::string &line, std::size_t &consumed);

// Turns every "\n" that is not already preceded by "\r" into "\r\n".
std::string ToCrLf(std::string_view text);

// How far WriteCrLfFile makes sure that the new text outlives a crash of the whole machine: not at all (the text
// reaches the disk when the system gets round to it), or the temporary file synced before it replaces the target
// and the folder synced after, so that a save reported done survives a power cut.
enum class WriteSync { None, FileAndFolder };

// Writes text whole with CR LF line ends, replacing the file in one step (readers see the old or the new text, never
// a part). Returns false when the file cannot be written, with the system's reason in *reason when it is given; the
// old file then stays as it was and no temporary file is left.
bool WriteCrLfFile(const std::filesystem::path &path, std::string_view text, std::string *reason = nullptr,
                   WriteSync sync = WriteSync::None);

// The steps of WriteCrLfFile that a test can stop a process at: half the text is in the temporary file (flushed),
// the temporary file is whole, the target was replaced.
enum class WriteStep { HalfWritten, Written, Replaced };
using WriteHook = void (*)(WriteStep step, const std::filesystem::path &target);
// Installs the hook every WriteCrLfFile calls at each step (null: none); returns the one before.
WriteHook SetWriteHook(WriteHook hook);

} // namespace platform

#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What every reader's fuzz target shares: one set-up per process (a pool page, the tag registry as at start-up, the
// reader's output silenced, a private folder as the raw asset root) and the checks after every input.
namespace fuzzing {

// Sets up the process once; later calls do nothing. The readers' messages go nowhere unless
// LUMENWICK_FUZZ_VERBOSE is set, so that a crashing input can be replayed with them.
void Init();

// The process's own folder (an OS path, no trailing separator) and the raw asset root naming it.
const std::string &WorkFolder();

// Writes the bytes to a file of the work folder and returns its OS path.
std::string WriteInput(const std::string &name, const std::uint8_t *data, std::size_t size);

// Pool blocks handed out and not given back.
std::size_t BlocksInUse();

// Runs one input's case and checks what a damaged file may not do: no exception escapes, and the pool, the object
// registry and the reference watch map are as they were before it. Any breach is reported on the error channel
// and aborts, so that the fuzzer keeps the input.
void RunChecked(const char *target, const std::function<void()> &run);

// Reports a broken expectation about a reader's result and aborts.
[[noreturn]] void Fail(const char *target, const std::string &what);

// The path of a file below the source tree.
std::string SourcePath(const std::string &relative);

// The whole of a file, empty when it cannot be read.
std::string ReadFileBytes(const std::string &path);

} // namespace fuzzing

/*
 * Prepares a process for running byte inputs through the engine's readers and turns a failed check
 * into an abort. Init comes first: it sets up the pool, the registries and a private work folder,
 * whose path the other functions share through one static string. An input then goes to disk
 * through WriteInput, and RunChecked runs the reader on it and compares the engine's global counts
 * before and after. Failures end in Fail, which does not return.
 */
#include "fuzz/support/FuzzHarness.h"

#include "EngineLib/App/EngineHooks.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UsedTagList.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <unistd.h>

namespace fuzzing {

namespace {

// A stream buffer that drops everything.
class NullBuffer : public std::streambuf {
protected:
    // not_eof turns even an end-of-file argument into another value, so the stream never takes the
    // dropped character for a failed write.
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
};

std::string &Folder() {
    static std::string folder;
    return folder;
}

void RemoveFolder() {
    // The error-code overload reports a failed removal without throwing, which matters because
    // this runs as an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

} // namespace

void Init() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    if (std::getenv("LUMENWICK_FUZZ_VERBOSE") == nullptr) {
        // Static because std::cout keeps the pointer after Init returns. Fail writes to stderr, so
        // its message still appears.
        static NullBuffer sink;
        std::cout.rdbuf(&sink);
    }
    // The readers run as in the game, with the hooks start-up installs.
    EngineHooks::Install();
    MemoryPool::AddPage(0x10000);
    TagRegistry::Names() = {{"NoCollision", 1}};
    UsedTagList::Tags().clear();
    GameObject::DeferredDestroyList().clear();
    ObjectRefWatchMap::Clear();

    // A folder of the process's own under the temporary folder (a memory file system when there is one), removed
    // at exit. The readers take engine paths: the root ends with the engine's separator.
    const char *shm = "/dev/shm";
    const std::string base = std::filesystem::is_directory(shm) && access(shm, W_OK) == 0
                                 ? std::string(shm)
                                 : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/lumenwick-fuzz.XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "fuzz: cannot make a work folder below %s\n", base.c_str());
        std::abort();
    }
    Folder() = pattern;
    // Registered after Folder() has built its static string, so at exit the handler runs before
    // that string is destroyed.
    std::atexit(RemoveFolder);
    AssetRoot = Folder() + "\\";
}

const std::string &WorkFolder() {
    return Folder();
}

std::string WriteInput(const std::string &name, const std::uint8_t *data, std::size_t size) {
    const std::string path = Folder() + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a write error that only shows up then is still caught by the
    // check below.
    file.close();
    if (!file) {
        Fail("harness", "cannot write the input to " + path);
    }
    return path;
}

std::size_t BlocksInUse() {
    std::size_t count = 0;
    for (const MemoryPool::Page &page : MemoryPool::Pages) {
        for (const MemoryBlock &block : page) {
            count += block.inUse ? 1u : 0u;
        }
    }
    return count;
}

// The counts must match exactly, so an input that frees too much fails just as one that leaks: 40
// blocks before and 39 or 41 after both abort. The run must therefore free all it creates before
// it returns.
void RunChecked(const char *target, const std::function<void()> &run) {
    const std::size_t blocks = BlocksInUse();
    const std::size_t objects = ObjectRegistry::Count();
    const std::size_t watched = ObjectRefWatchMap::TotalCount();
    std::string escaped;
    try {
        run();
    } catch (const std::exception &error) {
        escaped = error.what();
    } catch (...) {
        escaped = "an exception that is no std::exception";
    }
    if (!escaped.empty()) {
        Fail(target, "an exception escaped the reader: " + escaped);
    }
    if (BlocksInUse() != blocks || ObjectRegistry::Count() != objects || ObjectRefWatchMap::TotalCount() != watched) {
        std::ostringstream what;
        what << "the input left something behind: pool blocks " << blocks << " -> " << BlocksInUse() << ", objects "
             << objects << " -> " << ObjectRegistry::Count() << ", watched " << watched << " -> "
             << ObjectRefWatchMap::TotalCount();
        Fail(target, what.str());
    }
}

void Fail(const char *target, const std::string &what) {
    std::fprintf(stderr, "fuzz %s: %s\n", target, what.c_str());
    std::fflush(stderr);
    // abort skips exit handlers, so the work folder and the input written there stay on disk.
    std::abort();
}

std::string SourcePath(const std::string &relative) {
    return std::string(LUMENWICK_SOURCE_DIR) + "/" + relative;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace fuzzing

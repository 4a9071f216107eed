// The Documents folder (XDG user directories) and the wide/multibyte conversions of known-folder paths.
#include "Platform/Shell.h"
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// A non-empty HOME wins over the password database. An empty result means that no home is known,
// and the callers test for it before they append a path.
std::string Home() {
    const char *home = std::getenv("HOME");
    if (home && *home) {
        return home;
    }
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return {};
}

// "$HOME/x" and "${HOME}/x" become the home folder followed by "/x"; other values stay as they are.
std::string ExpandHome(const std::string &value) {
    for (const char *prefix : {"$HOME", "${HOME}"}) {
        std::size_t n = std::strlen(prefix);
        // The prefix must end the value or be followed by a slash, so "$HOMES/x" is not expanded.
        if (value.compare(0, n, prefix) == 0 && (value.size() == n || value[n] == '/')) {
            std::string home = Home();
            // With no home the result is empty rather than the bare rest: "$HOME/x" would
            // otherwise turn into "/x", a folder at the root.
            return home.empty() ? std::string() : home + value.substr(n);
        }
    }
    return value;
}

// The size test keeps the root "/" from becoming an empty path; "/a//" becomes "/a".
std::string Trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The XDG_DOCUMENTS_DIR entry of user-dirs.dirs: a line XDG_DOCUMENTS_DIR="value", comments start with '#'.
std::string FromUserDirs() {
    std::string config;
    // A relative XDG_CONFIG_HOME is ignored, and the .config folder in the home is used instead.
    if (const char *c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/') {
        config = c;
    } else {
        std::string home = Home();
        if (home.empty()) {
            return {};
        }
        config = home + "/.config";
    }
    // When the file cannot be opened, the first getline fails and the function returns an empty
    // string.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        // A carriage return from a CRLF line end would otherwise stay at the end of an unquoted
        // value.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(start, key.size(), key) != 0) {
            continue;
        }
        std::string value = line.substr(start + key.size());
        // Takes the text between the quotes: "$HOME/Docs" in quotes has its closing quote at index
        // 11, so 10 characters are kept. Without a closing quote the rest of the line is taken.
        if (value.size() >= 2 && value.front() == '"') {
            std::size_t close = value.find('"', 1);
            value = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        value = ExpandHome(value);
        // Only an absolute path is accepted. A rejected entry does not end the search, so the
        // first usable line wins.
        if (!value.empty() && value.front() == '/') {
            return value;
        }
    }
    return {};
}

} // namespace

// Tries the environment variable, then user-dirs.dirs, then Documents in the home folder. The
// result is empty when all three give nothing; whether the folder exists is not checked.
std::string DocumentsFolder() {
    if (const char *env = std::getenv("XDG_DOCUMENTS_DIR"); env && *env) {
        std::string value = ExpandHome(env);
        if (!value.empty()) {
            return Trimmed(value);
        }
    }
    std::string fromFile = FromUserDirs();
    if (!fromFile.empty()) {
        return Trimmed(fromFile);
    }
    std::string home = Home();
    if (home.empty()) {
        return {};
    }
    return Trimmed(home) + "/Documents";
}

// Builds the UTF-8 text in a temporary, so out is empty when the text does not fit. Null text
// counts as success with an empty result.
bool WideToMultibyte(const wchar_t *text, std::string &out, std::size_t maxBytes) {
    out.clear();
    if (!text) {
        return true;
    }
    std::string result;
    for (const wchar_t *p = text; *p; ++p) {
        char32_t c = static_cast<char32_t>(*p);
        // Surrogates and values above the Unicode range become U+FFFD, so the output stays valid
        // UTF-8.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            // The lead byte takes the high bits and each following byte six more: U+00E9 becomes
            // 0xC3 0xA9.
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // maxBytes includes the terminating zero: with 260, a text of 259 bytes fits and one of 260
    // does not.
    if (result.size() + 1 > maxBytes) {
        return false;
    }
    out = std::move(result);
    return true;
}

std::wstring MultibyteToWide(const std::string &text) {
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes the lead byte announces; -1 marks a byte that cannot
        // start a sequence.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes.
        char32_t c = extra <= 0 ? b : (b & (0x3F >> extra));
        // A sequence cut off by the end of the text fails here, before its missing bytes are read.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Skips just one byte after an error, so a valid character right behind the bad byte is
        // still decoded.
        if (!ok) {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace platform

// Knows the Documents folder alone. On success the caller owns the buffer and frees it with
// CoTaskMemFree; on failure a non-null path receives null.
HRESULT SHGetKnownFolderPath(const KNOWNFOLDERID &folder, std::uint32_t, void *, PWSTR *path) {
    if (!path) {
        return E_INVALIDARG;
    }
    *path = nullptr;
    if (folder.id != FOLDERID_Documents.id) {
        return E_INVALIDARG;
    }
    std::string documents = platform::DocumentsFolder();
    if (documents.empty()) {
        return E_FAIL;
    }
    std::wstring wide = platform::MultibyteToWide(documents);
    // Allocated with malloc because CoTaskMemFree calls free; the extra element holds the
    // terminating zero.
    auto *buffer = static_cast<wchar_t *>(std::malloc((wide.size() + 1) * sizeof(wchar_t)));
    if (!buffer) {
        return E_FAIL;
    }
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    *path = buffer;
    return S_OK;
}

void CoTaskMemFree(void *memory) {
    std::free(memory);
}

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The user's known folders. On Linux the Documents folder is the XDG documents directory: XDG_DOCUMENTS_DIR, else
// the XDG_DOCUMENTS_DIR line of user-dirs.dirs in the XDG configuration folder, else $HOME/Documents.

using HRESULT = std::int32_t;
using PWSTR = wchar_t *;

struct KNOWNFOLDERID {
    std::uint32_t id;
};
inline constexpr KNOWNFOLDERID FOLDERID_Documents{1};

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// The folder's path as a new wide string the caller frees with CoTaskMemFree; null and E_FAIL when there is none.
HRESULT SHGetKnownFolderPath(const KNOWNFOLDERID &folder, std::uint32_t flags, void *token, PWSTR *path);
void CoTaskMemFree(void *memory);

namespace platform {

// The same folder as a UTF-8 path, empty when it cannot be determined.
std::string DocumentsFolder();

// Wide text to UTF-8 (the multibyte encoding of this platform), independent of the C locale. Returns false and
// leaves out empty when the encoded text, with its terminating zero, would need more than maxBytes bytes.
bool WideToMultibyte(const wchar_t *text, std::string &out, std::size_t maxBytes);
// UTF-8 to wide text; invalid bytes become U+FFFD.
std::wstring MultibyteToWide(const std::string &text);

} // namespace platform

// DDS files. A header whose FourCC is none of DXT1, DXT3 and DXT5 ends the process by design (a critical error):
// such inputs stop before the loader, so the fuzzer explores the header and size checks in front of that exit.
// A record the loader returns must hold as many readable bytes as it claims, at least the whole mip chain.
#include "EngineLib/Graphics/ddsLoader.h"
#include "fuzz/support/FuzzHarness.h"

#include <cstring>
#include <string>

namespace {

constexpr std::size_t kFileHeaderBytes = 128; // magic and header
constexpr std::size_t kFourCcOffset = 84;

bool ReachesCriticalExit(const std::uint8_t *data, std::size_t size) {
    if (size < kFileHeaderBytes || std::memcmp(data, "DDS ", 4) != 0) {
        return false;
    }
    const char *fourCc = reinterpret_cast<const char *>(data + kFourCcOffset);
    return std::memcmp(fourCc, "DXT1", 4) != 0 && std::memcmp(fourCc, "DXT3", 4) != 0 &&
           std::memcmp(fourCc, "DXT5", 4) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    if (ReachesCriticalExit(data, size)) {
        return 0;
    }
    const std::string path = fuzzing::WriteInput("Input.dds", data, size);
    fuzzing::RunChecked("dds", [&path] {
        DDSImageData *image = ddsLoader::Load(path);
        if (image == nullptr) {
            return;
        }
        const std::uint32_t faces = image->kind == 2 ? 6u : 1u;
        const std::uint32_t levels = image->mipCount > 1 ? static_cast<std::uint32_t>(image->mipCount) : 1u;
        if (image->pixels == nullptr || image->width <= 0 || image->height <= 0 ||
            image->size < ddsLoader::ChainBytes(image->variant, static_cast<std::uint32_t>(image->width),
                                                static_cast<std::uint32_t>(image->height), levels) *
                              faces) {
            fuzzing::Fail("dds", "the record does not hold its whole mip chain");
        }
        // Every byte the record claims is read, so that a block smaller than its size is an overflow report.
        std::uint8_t sum = 0;
        for (std::uint64_t i = 0; i < image->size; ++i) {
            sum = static_cast<std::uint8_t>(sum + image->pixels[i]);
        }
        volatile std::uint8_t sink = sum;
        (void)sink;
        ddsLoader::Free(image);
    });
    return 0;
}

/*
 * Checks what ddsLoader::Load makes of DDS files in a temporary directory, some encoded by the
 * writer and some put together from a chosen header and filler bytes. Except where the process is
 * meant to end, a load goes through LoadInto, which leaves the record and the printed text in a
 * Loaded; that frees the record when its scope closes. Accepted files are judged by record fields
 * and pixel bytes, refused ones by a null record and the exact message. The filler value 0x5A
 * tells bytes read from the file from zeros.
 */
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/SaveFolder.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ddswriter::Compression;

std::string Bytes(const std::vector<uint8_t> &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A file with the given header and data bytes of value 0x5A.
std::string FileWith(const ddswriter::Header &header, size_t dataBytes) {
    return Bytes(ddswriter::HeaderBytes(header)) + std::string(dataBytes, '\x5A');
}

// Nothing is checked or clamped here, so a test can describe a header that contradicts itself,
// such as four mips for a 4 x 4 image. In caps2 the bit 0x200 marks a cube map.
ddswriter::Header HeaderOf(uint32_t width, uint32_t height, uint32_t linearSize, uint32_t mips,
                           const char *fourCC = "DXT5", uint32_t caps2 = 0) {
    ddswriter::Header header;
    header.width = width;
    header.height = height;
    header.linearSize = linearSize;
    header.mipCount = mips;
    header.fourCC = fourCC;
    header.caps2 = caps2;
    return header;
}

// Owns the record of one load. The destructor also runs after a refused load, so Free is then
// handed null. A copy would free the same record twice, which is why it is passed by reference.
struct Loaded {
    DDSImageData *data = nullptr;
    std::string output;
    ~Loaded() { ddsLoader::Free(data); }
};

// Capture starts just before Load and ends just after it, so output holds the text of this load
// alone. Use a fresh Loaded for each call: a second load would overwrite the pointer without
// freeing the first record.
void LoadInto(Loaded &loaded, const std::string &path) {
    testing_support::CaptureOutput();
    loaded.data = ddsLoader::Load(path);
    loaded.output = testing_support::TakeCapturedOutput();
}

} // namespace

TEST(ddsLoader, WriterFilesReadBackWithTheirHeaderValuesAndTheWholeChain) {
    testing_support::TempDir dir;
    struct Case {
        const char *name;
        Compression compression;
        uint32_t width, height;
        bool mips;
        bool cube;
        int32_t format, variant, mipCount, kind;
    };
    // Mip counts follow the larger side down to 1: 64 x 16 goes 64, 32, 16, 8, 4, 2, 1 and has
    // seven levels. DXT3 and DXT5 share format 4, so only variant tells them apart.
    const Case cases[] = {
        {"DXT1 without mips", Compression::DXT1, 128, 128, false, false, 3, 0, 1, 1},
        {"DXT1 with mips", Compression::DXT1, 128, 128, true, false, 3, 0, 8, 1},
        {"DXT3 with mips", Compression::DXT3, 64, 64, true, false, 4, 1, 7, 1},
        {"DXT5 non-square", Compression::DXT5, 64, 16, true, false, 4, 2, 7, 1},
        {"DXT5 4x4 with mips", Compression::DXT5, 4, 4, true, false, 4, 2, 3, 1},
        {"DXT5 cube with mips", Compression::DXT5, 32, 32, true, true, 4, 2, 6, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ddswriter::Image> faces(c.cube ? 6 : 1, ddswriter::Solid(c.width, c.height, {200, 40, 90, 255}));
        const std::vector<uint8_t> file = ddswriter::EncodeFile(faces, c.compression, c.mips);
        const std::string path = dir.Write(std::string(c.name) + ".dds", Bytes(file)).string();
        Loaded loaded;
        LoadInto(loaded, path);
        ASSERT_NE(loaded.data, nullptr) << loaded.output;
        EXPECT_EQ(loaded.output, "");
        EXPECT_EQ(loaded.data->width, static_cast<int32_t>(c.width));
        EXPECT_EQ(loaded.data->height, static_cast<int32_t>(c.height));
        EXPECT_EQ(loaded.data->format, c.format);
        EXPECT_EQ(loaded.data->variant, c.variant);
        EXPECT_EQ(loaded.data->mipCount, c.mipCount);
        EXPECT_EQ(loaded.data->kind, c.kind);
        EXPECT_EQ(loaded.data->reserved, 0);
        // The block holds every byte of every face's chain, exactly as the file has them.
        const uint64_t chain = ddsLoader::ChainBytes(c.variant, c.width, c.height, c.mipCount) * faces.size();
        // This has to hold before the memcmp, which reads chain bytes from the block. The file's
        // own data starts at byte 128, behind the magic and the header.
        ASSERT_GE(loaded.data->size, chain);
        EXPECT_EQ(std::memcmp(loaded.data->pixels, file.data() + 128, chain), 0);
    }
}

TEST(ddsLoader, DataSizeFollowsTheLinearSizeTheCubeFlagAndTheMipCount) {
    testing_support::TempDir dir;
    struct Case {
        const char *name;
        ddswriter::Header header;
        uint64_t size;
    };
    // The expected size is linear size x faces, doubled when there is more than one mip, but not
    // less than the chain. For the last case 16 x 2 gives 32, while three levels of one 16-byte
    // block need 48, so 48 wins.
    const Case cases[] = {
        {"DXT1 128 one level", HeaderOf(128, 128, 8192, 1, "DXT1"), 8192},
        {"DXT1 128 eight levels", HeaderOf(128, 128, 8192, 8, "DXT1"), 16384},
        {"linear size 0 is width x height", HeaderOf(64, 32, 0, 0), 64 * 32},
        {"linear size 0 cube with mips", HeaderOf(16, 16, 0, 5, "DXT5", 0x200 | 0xFE00), 16 * 16 * 6 * 2},
        {"cube without mips", HeaderOf(16, 16, 256, 1, "DXT3", 0x200), 256 * 6},
        // A linear size below the chain: the block still holds the whole chain.
        {"small image with mips", HeaderOf(4, 4, 16, 3, "DXT5"), 48},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file gets exactly the expected number of data bytes, so its length does not limit
        // the result and the last byte of the block must be filler.
        const std::string path = dir.Write("file.dds", FileWith(c.header, static_cast<size_t>(c.size))).string();
        Loaded loaded;
        LoadInto(loaded, path);
        ASSERT_NE(loaded.data, nullptr) << loaded.output;
        EXPECT_EQ(loaded.data->size, c.size);
        EXPECT_EQ(loaded.data->pixels[c.size - 1], 0x5A);
    }
}

TEST(ddsLoader, AFileShorterThanItsDataReadsZerosForTheRest) {
    testing_support::TempDir dir;
    // Eight levels of 128 x 128 DXT1 read 16384 bytes; the file has the top level and 100 bytes more. The block
    // holds the whole chain (10936 bytes), zeros where the file ends.
    const std::string path = dir.Write("short.dds", FileWith(HeaderOf(128, 128, 8192, 8, "DXT1"), 8292)).string();
    Loaded loaded;
    LoadInto(loaded, path);
    ASSERT_NE(loaded.data, nullptr) << loaded.output;
    // The levels from 128 down to 1 take 8192 + 2048 + 512 + 128 + 32 + 8 + 8 + 8 bytes; the last
    // three are one 8-byte block each, as a block is the smallest unit.
    ASSERT_EQ(loaded.data->size, ddsLoader::ChainBytes(0, 128, 128, 8));
    EXPECT_EQ(loaded.data->size, 10936u);
    // Byte 8291 is the last one the file supplies, so the zeros must begin at 8292.
    EXPECT_EQ(loaded.data->pixels[8291], 0x5A);
    for (uint64_t at = 8292; at < loaded.data->size; ++at) {
        ASSERT_EQ(loaded.data->pixels[at], 0) << at;
    }
}

TEST(ddsLoader, AHeaderClaimingMoreThanTheFileHoldsAllocatesOnlyWhatTheFileHas) {
    testing_support::TempDir dir;
    // A 4 x 4 cube with mips whose linear size asks for almost 2 GB, in a file of 300 data bytes.
    const std::string path =
        dir.Write("greedy.dds", FileWith(HeaderOf(4, 4, 0x0AAAAAAA, 3, "DXT5", 0x200), 300)).string();
    Loaded loaded;
    LoadInto(loaded, path);
    ASSERT_NE(loaded.data, nullptr) << loaded.output;
    // The claim is 0x0AAAAAAA x 6 faces x 2 for mips = 2147483640 bytes. The chain needs only 6 x
    // 48 = 288, so the 300 bytes present decide the size.
    EXPECT_EQ(loaded.data->size, 300u);
    EXPECT_EQ(loaded.data->pixels[299], 0x5A);
}

TEST(ddsLoader, UnusableFilesGiveNothingAndSayWhy) {
    testing_support::TempDir dir;
    struct Case {
        const char *name;
        std::string bytes;
        std::string message;
    };
    const std::string header = Bytes(ddswriter::HeaderBytes(HeaderOf(64, 64, 4096, 1)));
    // The mip limits come from the size: 16384 has 15 levels, so 16 is refused, and 4 x 4 has 3,
    // so 4 is refused. The overflow case is 4294967280 x 6 x 2 = 51539607360, which must be
    // computed in 64 bits to be printed like this. An 8 x 8 DXT5 face takes 64 bytes, so five
    // faces give 320 of 384.
    const Case cases[] = {
        {"no magic", "PNG " + header.substr(4) + std::string(4096, 0), "is not a dds file\n"},
        {"empty file", "", "is not a dds file\n"},
        {"header cut short", header.substr(0, 60), " has a truncated header\n"},
        {"zero width", FileWith(HeaderOf(0, 64, 4096, 1), 4096), " has an invalid size: 0 x 64\n"},
        {"width above 16384", FileWith(HeaderOf(16388, 4, 0, 1), 64), " has an invalid size: 16388 x 4\n"},
        {"height of 2^31", FileWith(HeaderOf(4, 0x80000000u, 16, 1), 64), " has an invalid size: 4 x 2147483648\n"},
        {"sixteen mips", FileWith(HeaderOf(16384, 16384, 16, 16), 64), " has an invalid mip count: 16\n"},
        {"more mips than the size has", FileWith(HeaderOf(4, 4, 16, 4), 64), " has an invalid mip count: 4\n"},
        {"linear size overflowing 32 bits", FileWith(HeaderOf(64, 64, 0xFFFFFFF0u, 2, "DXT5", 0x200), 64),
         " has an invalid data size: 51539607360\n"},
        {"shorter than the top level", FileWith(HeaderOf(64, 64, 4096, 1), 4095),
         " is shorter than its top level: 4095 of 4096 bytes\n"},
        {"cube shorter than its six top levels", FileWith(HeaderOf(8, 8, 64, 1, "DXT5", 0x200), 64 * 5),
         " is shorter than its top level: 320 of 384 bytes\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("bad.dds", c.bytes).string();
        Loaded loaded;
        LoadInto(loaded, path);
        EXPECT_EQ(loaded.data, nullptr);
        // Comparing the whole output, path included, also shows that a refusal prints one message
        // and nothing else.
        EXPECT_EQ(loaded.output, path + c.message);
    }

    Loaded missing;
    LoadInto(missing, (dir.Path() / "missing.dds").string());
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_EQ(missing.output, "Failed to open " + (dir.Path() / "missing.dds").string() + "\n");
}

TEST(ddsLoaderDeathTest, AFourCCOtherThanDxt135EndsTheProcessThroughTheCriticalReport) {
    testing_support::TempDir dir;
    const std::string path = dir.Write("dxt2.dds", FileWith(HeaderOf(64, 64, 4096, 1, "DXT2"), 4096)).string();
    // The block runs in a child process, so the changed environment does not reach the other
    // tests. If Load returned, exit(99) would end the child without the message that the death
    // test looks for in its stderr.
    EXPECT_EXIT(
        {
            setenv("XDG_DOCUMENTS_DIR", dir.Path().c_str(), 1);
            SaveFolder::Create();
            ddsLoader::Load(path);
            std::exit(99);
        },
        testing::ExitedWithCode(ErrorLog::kExitStatus), "format is not dxt1, dxt3 or dxt5");
    // The report is read by the parent, from the file the child left in the temporary directory.
    const std::string report = testing_support::ReadFileBytes(dir.Path() / "Tolvanes" / "ErrorLog.txt");
    EXPECT_NE(report.find(path + " format is not dxt1, dxt3 or dxt5"), std::string::npos) << report;
    // The line number is part of the expected report, so a change that moves the reported line has
    // to be followed here.
    EXPECT_NE(report.find("at line 119"), std::string::npos) << report;
}

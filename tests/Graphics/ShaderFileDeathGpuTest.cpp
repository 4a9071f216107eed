// A shader file that is cut, empty or damaged ends the renderer's start-up with the critical report naming the file,
// before the device is given it: no crash inside the driver, exit status 1.
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/StagedShaders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

std::string ReadBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST(ShaderFileDeathTest, ACutEmptyOrDamagedShaderEndsTheStartUpWithTheReportNamingTheFile) {
    // The child is a fork of this process: it sees the folders made here.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char *what;
        std::function<void(std::string &)> damage;
    };
    const Case cases[] = {
        // A multiple of 4 bytes: the size alone does not show it.
        {"truncated", [](std::string &bytes) { bytes.resize((bytes.size() / 2) & ~std::size_t{3}); }},
        {"zero-length", [](std::string &bytes) { bytes.clear(); }},
        {"a bit of a word count flipped", [](std::string &bytes) { bytes[23] ^= 0x40; }},
        {"a bit of the magic flipped", [](std::string &bytes) { bytes[1] ^= 0x02; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir root;
        testing_support::TempDir documents;
        CopyStagedShaders(root.Path());
        const std::filesystem::path shader = root.Path() / "Shaders" / "FontVertex.spv";
        std::string bytes = ReadBytes(shader);
        ASSERT_GT(bytes.size(), 64u);
        c.damage(bytes);
        WriteBytes(shader, bytes);
        EXPECT_EXIT(
            {
                setenv("XDG_DOCUMENTS_DIR", documents.Path().c_str(), 1);
                SaveFolder::Create();
                AssetRoot = root.Path().string() + "/";
                testing_support::CaptureOutput();
                VulkanCore::Init();
                std::exit(99); // not reached
            },
            testing::ExitedWithCode(ErrorLog::kExitStatus), "FontVertex\\.spv");
        const std::string report = ReadBytes(documents.Path() / "Tolvanes" / "ErrorLog.txt");
        EXPECT_NE(report.find("Additional information provided: Failed to create shader module: " +
                              root.Path().string() + "/Shaders\\FontVertex.spv"),
                  std::string::npos)
            << report;
    }
}

// Bad input to the UI pictures' tool: a label too wide for its texture, a DejaVu file that is missing or no font,
// a slot given twice. Each stops the staging with one line that names what is wrong, and nothing is written into
// the asset folder: what it held before stays as it was.
#include "tests/support/TempDir.h"
#include "tools/ui_textures/UiTextures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char *const kListBefore = "0 : 0\r\n";

// Every file below the folder, by its path relative to it.
std::vector<std::string> FilesIn(const fs::path &folder) {
    std::vector<std::string> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder)) {
        files.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string TrueTypeFolder() {
    const char *folder = std::getenv("LUMENWICK_TRUETYPE_FOLDER");
    EXPECT_NE(folder, nullptr);
    return folder == nullptr ? "" : folder;
}

struct BadInput {
    const char *name;
    std::vector<uitextures::Entry> entries;
    // The font folder below the test's folder ("" for the installed fonts); a file put in it, when named.
    std::string fontFolder;
    std::string fontFile;
    std::string fontBytes;
    // The whole line, with <fonts> standing for the font folder; or, when it ends in "(", its beginning.
    std::string line;
};

TEST(UiTexturesTool, BadInputStopsTheStagingWithOneLineAndWritesNothing) {
    const std::vector<BadInput> cases = {
        {"a label too wide for its texture",
         {uitextures::Label(200, "UI/Labels/Button_Fine.dds", "Play", 256),
          uitextures::Label(201, "UI/Labels/Button_Tight.dds", "Reset Progress", 128)},
         "",
         "",
         "",
         "label \"Reset Progress\" is too wide for texture \"Button_Tight\" ("},
        {"a missing DejaVu file",
         {uitextures::Label(200, "UI/Labels/Button_Fine.dds", "Play", 256)},
         "no fonts",
         "",
         "",
         "cannot open <fonts>/DejaVuSans.ttf: No such file or directory"},
        {"a DejaVu file that is no font",
         {uitextures::Label(200, "UI/Labels/Button_Fine.dds", "Play", 256)},
         "bad fonts",
         "DejaVuSans.ttf",
         "this is not a font at all, only text",
         "<fonts>/DejaVuSans.ttf is no TrueType font"},
        {"a slot given twice",
         {uitextures::Label(200, "UI/Labels/Button_Fine.dds", "Play", 256),
          uitextures::Label(200, "UI/Labels/Button_Other.dds", "Quit", 256)},
         "",
         "",
         "",
         "slot 200 is listed for UI/Labels/Button_Fine.dds and UI/Labels/Button_Other.dds"},
    };
    for (const BadInput &c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path root = dir.Path() / "Assets";
        dir.Write("Assets/MegaTexture.mgt", kListBefore);
        std::string fonts = TrueTypeFolder();
        if (!c.fontFolder.empty()) {
            fonts = (dir.Path() / c.fontFolder).string();
            if (!c.fontFile.empty()) {
                dir.Write(c.fontFolder + "/" + c.fontFile, c.fontBytes);
            }
        }
        std::string expected = c.line;
        if (const size_t at = expected.find("<fonts>"); at != std::string::npos) {
            expected.replace(at, 7, fonts);
        }

        std::vector<uitextures::Staged> staged;
        std::string error;
        EXPECT_FALSE(uitextures::Stage(root.string(), c.entries, fonts, staged, error));
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        if (expected.back() == '(') {
            EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
            EXPECT_EQ(error.back(), ')') << error;
        } else {
            EXPECT_EQ(error, expected);
        }
        EXPECT_TRUE(staged.empty());
        EXPECT_EQ(FilesIn(root), std::vector<std::string>{"MegaTexture.mgt"}) << "nothing written";
        EXPECT_EQ(dir.Read("Assets/MegaTexture.mgt"), kListBefore) << "nothing overwritten";
    }
}

// Runs the program with the arguments; its exit status and what it wrote on standard error.
std::pair<int, std::string> RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                                       const fs::path &errorFile) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &argument : arguments) {
            argv.push_back(const_cast<char *>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::ReadFileBytes(errorFile)};
}

// The DDS writer makes the UI's pictures before any texture: with its DejaVu folder missing it stops at once with
// one line naming the path and the reason, and the asset folder holds what it held before, and nothing more.
TEST(UiTexturesTool, TheTextureToolStopsOnAMissingFontBeforeItWritesAnything) {
    const char *program = std::getenv("LUMENWICK_DDS_WRITER");
    ASSERT_NE(program, nullptr);
    testing_support::TempDir dir;
    dir.Write("Assets/MegaTexture.mgt", kListBefore);
    const fs::path fonts = dir.Path() / "missing";
    const auto [status, errors] =
        RunProgram(program, {(dir.Path() / "Assets").string(), fonts.string()}, dir.Path() / "err");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors,
              "dds_writer: cannot open " + (fonts / "DejaVuSans.ttf").string() + ": No such file or directory\n");
    EXPECT_EQ(FilesIn(dir.Path() / "Assets"), std::vector<std::string>{"MegaTexture.mgt"});
    EXPECT_EQ(dir.Read("Assets/MegaTexture.mgt"), kListBefore);
}

} // namespace

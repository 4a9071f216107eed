// The raw asset folder walk over a fixture tree: lists by extension, scene names, file times and copy numbers.
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The loader's lists, its sound and time tables and the two pending registries are global state
// that outlives a test. Lists such as MaterialFiles are added to rather than replaced by a read,
// so entries left by one test would turn up in the counts and exact comparisons of the next.
void ClearLists() {
    for (auto *list :
         {&RawFolderLoader::TextureFiles, &RawFolderLoader::MeshFiles, &RawFolderLoader::MaterialFiles,
          &RawFolderLoader::PrefabFiles, &RawFolderLoader::SoundFiles, &RawFolderLoader::BehaviourTreeFiles,
          &RawFolderLoader::AnimationFiles, &RawFolderLoader::MaterialGraphFiles, &RawFolderLoader::AvatarMaskFiles,
          &RawFolderLoader::SpriteAnimationFiles, &RawFolderLoader::SceneFileNames}) {
        list->clear();
    }
    RawFolderLoader::SoundAssets.clear();
    RawFolderLoader::FileTimes.clear();
    PendingTextureFiles.clear();
    PendingMeshFiles.clear();
}

// Runs the start-up read with the given folder list in a fresh working directory.
class FolderLoader : public ::testing::Test {
protected:
    // The lists are emptied first and the old working directory is remembered before it is left,
    // because the loader looks for folderLoc.txt in the working directory. The error history is
    // emptied as well, so that a test can take an empty history as proof that its own read logged
    // nothing.
    void SetUp() override {
        ClearLists();
        previous_ = fs::current_path();
        fs::current_path(dir_.Path());
        DebugLog::History[DebugLog::SYSTEM_ERROR].clear();
    }
    // The working directory goes back before dir_ is destroyed along with the fixture, so the
    // process does not stay inside the temporary folder.
    void TearDown() override {
        fs::current_path(previous_);
        ClearLists();
    }
    void Init(const std::string &folderList) {
        dir_.Write("folderLoc.txt", folderList);
        RawFolderLoader::Init();
    }
    // The environment variable must be set before the tests run, because a std::string cannot be
    // built from the null pointer that getenv gives for an unset name.
    static std::string Fixture() { return std::string(std::getenv("LUMENWICK_FIXTURES")) + "/RawFolder"; }

    testing_support::TempDir dir_;
    fs::path previous_;
};

// Runs the whole walk over the fixture tree and compares each list exactly, so a missing, extra or
// misplaced file fails. The list file ends its lines with a carriage return and a newline, and
// RootFolder must come out without either.
TEST_F(FolderLoader, SortsEveryFileIntoTheListOfItsExtensionInNameOrder) {
    const std::string root = Fixture();
    Init("Raw asset folder\r\n" + root + "\r\n");
    EXPECT_EQ(RawFolderLoader::RootFolder, root);
    EXPECT_EQ(AssetRoot, root + "\\");

    // Builds the expected entries the way the loader spells them: the root as given in the list,
    // then backslashes, even where the platform's own separator is a slash. The order is by byte
    // value, so "Textures\Sub\c.dds" stands before "Textures\a.dds", as a capital S sorts before a
    // small a.
    auto paths = [&root](std::initializer_list<const char *> relative) {
        Names out;
        for (const char *r : relative) {
            out.push_back(root + "\\" + r);
        }
        return out;
    };
    // Folders holding a "." are walked; hidden names and upper-case extensions are left out.
    EXPECT_EQ(RawFolderLoader::TextureFiles,
              paths({"Old.Textures\\old.dds", "Textures\\Sub\\c.dds", "Textures\\a.dds", "Textures\\b.dds"}));
    EXPECT_EQ(RawFolderLoader::MeshFiles, paths({"Meshes\\cube.boi"}));
    // Before the renderer exists the texture and mesh registries keep the lists for their asset loading.
    EXPECT_EQ(PendingTextureFiles, RawFolderLoader::TextureFiles);
    EXPECT_EQ(PendingMeshFiles, RawFolderLoader::MeshFiles);
    EXPECT_EQ(RawFolderLoader::MaterialFiles, paths({"Misc\\m.mtl"}));
    EXPECT_EQ(RawFolderLoader::PrefabFiles, paths({"Misc\\p.pfb"}));
    EXPECT_EQ(RawFolderLoader::BehaviourTreeFiles, paths({"Misc\\t.bht"}));
    EXPECT_EQ(RawFolderLoader::AnimationFiles, paths({"Misc\\w.ani"}));
    EXPECT_EQ(RawFolderLoader::MaterialGraphFiles, paths({"Misc\\g.mgr"}));
    EXPECT_EQ(RawFolderLoader::AvatarMaskFiles, paths({"Misc\\k.ask"}));
    EXPECT_EQ(RawFolderLoader::SpriteAnimationFiles, paths({"Misc\\s.sani"}));
    EXPECT_EQ(RawFolderLoader::SoundFiles, paths({"Sounds\\Alarm.ogg", "Sounds\\Boom.ogg"}));

    // The size is asserted rather than expected, because the lines below index the entries and
    // must not run on a shorter vector.
    ASSERT_EQ(RawFolderLoader::SoundAssets.size(), 2u);
    EXPECT_EQ(RawFolderLoader::SoundAssets[0].fullPath, root + "\\Sounds\\Alarm.ogg");
    EXPECT_EQ(RawFolderLoader::SoundAssets[0].name_, "Alarm");
    EXPECT_EQ(RawFolderLoader::SoundAssets[1].name_, "Boom");
    EXPECT_EQ(static_cast<int>(RawFolderLoader::SoundAssets[1].type_), 13);
    // The inverted zero is the largest 64-bit value, which the entry still carries after the walk.
    EXPECT_EQ(RawFolderLoader::SoundAssets[1].uid_, ~std::uint64_t{0});

    // Scene files are kept by bare file name, without the folder, unlike the lists above. Numbered
    // copies are listed too, even where their scene or a lower number is absent, as with
    // "Menu.scn.temp.2"; GetFreeCopyNumber searches this list.
    EXPECT_EQ(RawFolderLoader::SceneFileNames,
              (Names{"Level1.scn", "Level1.scn.temp.1", "Level1.scn.temp.2", "Menu.scn.temp.2"}));

    // Every file that could be opened has its time, also those of no list; hidden files are not looked at.
    EXPECT_EQ(RawFolderLoader::FileTimes.size(), 24u);
    // The upper-case extension keeps this file out of TextureFiles, yet its time is recorded, so
    // the time table cannot be used as a list of loadable assets.
    EXPECT_EQ(RawFolderLoader::FileTimes.count(root + "\\Textures\\Upper.DDS"), 1u);
    EXPECT_EQ(RawFolderLoader::FileTimes.count(root + "\\Misc\\noext"), 1u);
    EXPECT_EQ(RawFolderLoader::FileTimes.count(root + "\\Textures\\.hidden.dds"), 0u);
    EXPECT_TRUE(DebugLog::History[DebugLog::SYSTEM_ERROR].empty());
}

// A read replaces the texture list but adds to the material list. "stale.dds" is gone and the
// fixture's four textures remain, while "kept.mtl" stays in front and the fixture's one material
// follows it, which makes two.
TEST_F(FolderLoader, OnlyTheTextureAndMeshListsStartAfresh) {
    RawFolderLoader::TextureFiles = {"stale.dds"};
    RawFolderLoader::MaterialFiles = {"kept.mtl"};
    Init("x\r\n" + Fixture() + "\r\n");
    EXPECT_EQ(RawFolderLoader::TextureFiles.size(), 4u);
    EXPECT_EQ(RawFolderLoader::MaterialFiles.front(), "kept.mtl");
    EXPECT_EQ(RawFolderLoader::MaterialFiles.size(), 2u);
}

// File times count steps of 100 nanoseconds from the start of 1601. The Unix time 1577836800 plus
// the 11644473600 seconds between 1601 and 1970 is 13222310400, and times ten million that gives
// 132223104000000000. Three seconds more add 30000000.
TEST_F(FolderLoader, RecordsLastWriteTimesAsFileTimes) {
    dir_.Write("Raw/Textures/grass.dds", "x");
    dir_.Write("Raw/Scenes/Level1.scn", "x");
    using namespace std::chrono;
    const sys_seconds written{seconds{1577836800}}; // 2020-01-01 00:00:00 UTC
    // The epoch of file_clock is left to the library, so the time is converted from the system
    // clock instead of being built from a raw count.
    fs::last_write_time(dir_.Path() / "Raw/Textures/grass.dds", file_clock::from_sys(written));
    fs::last_write_time(dir_.Path() / "Raw/Scenes/Level1.scn", file_clock::from_sys(written + seconds{3}));

    // Here the lines end in a bare newline and the folder is a relative path, and both must work
    // as well as the other form. The keys then begin with that relative path.
    Init("line one\nRaw\n");
    EXPECT_EQ(RawFolderLoader::FileTimes.at("Raw\\Textures\\grass.dds"), 132223104000000000ULL);
    EXPECT_EQ(RawFolderLoader::FileTimes.at("Raw\\Scenes\\Level1.scn"), 132223104030000000ULL);
    EXPECT_EQ(RawFolderLoader::TextureFiles, (Names{"Raw\\Textures\\grass.dds"}));
}

// Checks that the number is the first gap from 1 upwards, not one past the highest: with copies 1
// and 3 present the answer is 2. Names must match whole, so "Level1.scn.temp.1" does not take
// number 1 from the plain name "Level1.scn".
TEST(FreeCopyNumber, IsTheSmallestNumberNotTakenByASceneFile) {
    struct Case {
        Names present;
        const char *name;
        int expected;
    };
    const std::vector<Case> cases = {
        {{"Level1.scn.temp.1", "Level1.scn.temp.2"}, "Level1.scn.temp", 3},
        {{"Level1.scn.temp.2"}, "Level1.scn.temp", 1},
        {{}, "Level1.scn.temp", 1},
        {{"Level1.scn.temp.1", "Level1.scn.temp.3"}, "Level1.scn.temp", 2},
        {{"Menu.scn.temp.1"}, "Level1.scn.temp", 1},
        {{"Level1.scn.temp.1"}, "Level1.scn", 1},
    };
    for (const Case &c : cases) {
        RawFolderLoader::SceneFileNames = c.present;
        EXPECT_EQ(RawFolderLoader::GetFreeCopyNumber(c.name), c.expected) << c.name;
    }
    // No fixture cleans up here, so the shared list is emptied by hand.
    RawFolderLoader::SceneFileNames.clear();
}

// A missing folder list ends the program through the critical-error report; it runs in a child process.
class MissingFolderList : public ::testing::Test {
protected:
    // The threadsafe style starts the test program anew for the child, which passes through SetUp
    // again. The child finds the folder in the inherited variable and uses it, so that the parent
    // can read the report written there. Only the parent fills dir_ and so owns the folder.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char *inherited = std::getenv("LUMENWICK_FOLDERLOC_TEST_DIR")) {
            root_ = inherited;
        } else {
            dir_.emplace();
            root_ = dir_->Path().string();
            setenv("LUMENWICK_FOLDERLOC_TEST_DIR", root_.c_str(), 1);
        }
        setenv("XDG_DOCUMENTS_DIR", (root_ + "/Documents").c_str(), 1);
    }
    // Without removing the variable, the next test in this process would take itself for a child
    // and use a folder whose owner is already gone.
    void TearDown() override {
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("LUMENWICK_FOLDERLOC_TEST_DIR");
    }
    std::optional<testing_support::TempDir> dir_;
    std::string root_;
};

TEST_F(MissingFolderList, EndsTheProgramWithTheCriticalReport) {
    // The change of directory happens in the child alone, so the parent has nothing to restore.
    // The empty pattern accepts whatever the child prints; the exit status and the report carry
    // the proof.
    EXPECT_EXIT(
        {
            platform::headless::Reset();
            SaveFolder::Create();
            fs::create_directories(root_ + "/empty");
            fs::current_path(root_ + "/empty");
            RawFolderLoader::Init();
            std::exit(99); // not reached
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    const std::string report = testing_support::ReadFileBytes(root_ + "/Documents/Tolvanes/ErrorLog.txt");
    EXPECT_NE(report.find("\r\nifile.is_open()\r\n"), std::string::npos) << report;
    // This pins the source line of the check in the loader, so moving that check up or down means
    // changing the number here.
    EXPECT_NE(report.find("RawFolderLoader.cpp\r\nat line 55\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Additional information provided: Folder locations could not be found."), std::string::npos)
        << report;
}

// A folder list that names no usable folder stops the start-up at once, the report saying which file is wrong and
// why (the terminal gets the same line); the working directory keeps exactly what it held.
TEST_F(MissingFolderList, AListNamingNoUsableFolderEndsTheProgramNamingTheFileAndWhy) {
    struct Case {
        const char *what;
        std::string text;
        std::string why; // the list's path goes before it
    };
    const std::vector<Case> cases = {
        {"empty file", "", " names no raw asset folder: its line 2 must hold the folder's path"},
        {"one line only", "Raw asset folder\r\n", " names no raw asset folder: its line 2 must hold the folder's path"},
        {"empty line 2", "Raw asset folder\r\n\r\nAssets\r\n",
         " names no raw asset folder: its line 2 must hold the folder's path"},
        {"missing folder", "Raw asset folder\r\nGone\\Assets\r\n", " does not exist"},
        {"a file", "Raw asset folder\r\nNotAFolder.txt\r\n", " is not a folder"},
    };
    int index = 0;
    for (const Case &c : cases) {
        const std::string work = root_ + "/case" + std::to_string(index++);
        fs::create_directories(work);
        // Binary mode keeps the line ends as written, which the byte comparison at the end of the
        // loop relies on. The unnamed stream closes at the end of the statement, so the file is
        // complete before the child starts.
        std::ofstream(work + "/folderLoc.txt", std::ios::binary) << c.text;
        std::ofstream(work + "/NotAFolder.txt", std::ios::binary) << "a file";
        const std::string list = work + "/folderLoc.txt";
        const std::string named =
            std::string(c.what) == "missing folder" ? "The raw asset folder Gone/Assets named in " + list
            : std::string(c.what) == "a file"       ? "The raw asset folder NotAFolder.txt named in " + list
                                                    : "The folder list " + list;
        EXPECT_EXIT(
            {
                platform::headless::Reset();
                SaveFolder::Create();
                fs::current_path(work);
                RawFolderLoader::Init();
                std::exit(99); // not reached
            },
            ::testing::ExitedWithCode(ErrorLog::kExitStatus), "")
            << c.what;
        const std::string report = testing_support::ReadFileBytes(root_ + "/Documents/Tolvanes/ErrorLog.txt");
        EXPECT_NE(report.find("Additional information provided: " + named + c.why + ".\r\n"), std::string::npos)
            << c.what << "\n"
            << report;
        std::vector<std::string> entries;
        for (const auto &entry : fs::directory_iterator(work)) {
            entries.push_back(entry.path().filename().string());
        }
        // A directory is read in no fixed order, so the names are sorted before comparing; the
        // capital N then comes before the small f.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (Names{"NotAFolder.txt", "folderLoc.txt"})) << c.what << ": nothing written";
        EXPECT_EQ(testing_support::ReadFileBytes(list), c.text) << c.what;
    }
}

// A list naming a folder goes on without a message.
TEST_F(FolderLoader, AListNamingAFolderGoesOnWithoutAMessage) {
    fs::create_directories(dir_.Path() / "Fine");
    ClearLists();
    // Capturing starts right before the read, so that the empty result speaks for the loader
    // alone.
    testing_support::CaptureOutput();
    Init("Raw asset folder\r\nFine\r\n");
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_EQ(AssetRoot, "Fine\\");
}

} // namespace

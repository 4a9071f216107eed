// The three asset lists through what the start-up and the shut-down do with them: the list is read, the slots it
// names are loaded (textures streamed, meshes read, fonts read with the list), and the list is written back. Whatever
// went wrong on the way, the list on disk keeps every entry it held, and one message names what went wrong.
#include "EngineLib/Graphics/AssetListFile.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/TextFile.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

void ResetTables() {
    for (VulkanTexture &texture : TextureSlots) {
        texture.Destroy();
        texture = VulkanTexture();
    }
    TextureFreeSlots.clear();
    TextureLoadQueue.clear();
    TextureLoadTotal = 0;
    TextureLoadDone = 0;
    PendingTextureFiles.clear();
    TextureRegistryReady = false;
    for (VulkanMesh &mesh : MeshSlots) {
        mesh = VulkanMesh();
    }
    MeshFreeSlots.clear();
    MeshLoadQueue.clear();
    MeshLoadTotal = 0;
    MeshLoadDone = 0;
    PendingMeshFiles.clear();
    MegaMeshPath.clear();
    MeshRegistryReady = false;
    for (VulkanFont &font : FontSlots) {
        font = VulkanFont();
    }
    FontFreeSlots.clear();
    MegaFontPath.clear();
    AssetListFile::ForgetAll();
}

// One of the three lists: its file, the two asset files its entries 0 and 1 name, how to write a good asset file,
// and what the start-up and the shut-down do with the list.
struct ListKind {
    const char *name;
    std::string listFile;
    std::string first;  // relative to the asset root, "\" separated
    std::string second; // the entry the cases break
    int32_t slots;
    std::function<void(const std::string &path)> writeAsset;
    std::function<std::string()> listText;
    std::function<void(const std::string &listPath)> start;
    std::function<void(const std::string &listPath)> shutDown;
    std::function<bool()> firstLoaded;
};

void WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string OsRelative(std::string relative) {
    for (char &c : relative) {
        c = c == '\\' ? '/' : c;
    }
    return relative;
}

std::string Cft() {
    // One glyph 'A' of 2 x 2 pixels.
    return "A 0 2 2 2 3\n\x80\x80\x80\x80\n";
}

std::string Boi() {
    std::string text;
    for (const char *vertex : {"0 0 0", "1 0 0", "0 1 0"}) {
        text += std::string(vertex) + " 0 0 1 0 0 1 1 1 1 0 0\n";
    }
    return text + "0 1 2\n";
}

std::vector<ListKind> Kinds() {
    std::vector<ListKind> kinds;
    kinds.push_back(ListKind{
        "texture list", "MegaTexture.mgt", "Textures\\First.dds", "Textures\\Second.dds", VulkanTexture::kListedSlots,
        [](const std::string &path) {
            ddswriter::WriteFile(path, ddswriter::EncodeFile({ddswriter::Solid(8, 8, {10, 20, 30, 255})},
                                                             ddswriter::Compression::DXT1, true));
        },
        [] {
            std::string text;
            for (int32_t slot = 0; slot < VulkanTexture::kListedSlots; ++slot) {
                text += slot == 0   ? "0 0 : $(PROJECT)Textures\\First.dds\r\n"
                        : slot == 1 ? "1 1 : $(PROJECT)Textures\\Second.dds\r\n"
                                    : std::to_string(slot) + " : 0\r\n";
            }
            return text;
        },
        [](const std::string &listPath) {
            for (int32_t slot = 0; slot < VulkanTexture::kListedSlots; ++slot) {
                TextureFreeSlots.push_back(slot);
            }
            TextureRegistryReady = true;
            VulkanTexture::LoadMegaTexture(listPath);
            while (TextureLoadDone < TextureLoadTotal) {
                VulkanTexture::StreamQueued();
            }
        },
        [](const std::string &listPath) { VulkanTexture::SaveMegaTexture(listPath); },
        [] { return TextureSlots[0].ddsData != nullptr; }});
    kinds.push_back(ListKind{"mesh list", "MegaMesh.mgm", "Meshes\\First.boi", "Meshes\\Second.boi",
                             VulkanMesh::kListedSlots, [](const std::string &path) { WriteBytes(path, Boi()); },
                             [] {
                                 std::string text;
                                 for (int32_t slot = 0; slot < VulkanMesh::kListedSlots; ++slot) {
                                     text += slot == 0   ? "0 : $(PROJECT)Meshes\\First.boi\r\n"
                                             : slot == 1 ? "1 : $(PROJECT)Meshes\\Second.boi\r\n"
                                                         : std::to_string(slot) + " : 0\r\n";
                                 }
                                 return text;
                             },
                             [](const std::string &listPath) {
                                 VulkanMesh::InitBuiltInMeshes();
                                 if (VulkanMesh::LoadMegaMesh(listPath)) {
                                     while (!MeshLoadQueue.empty()) {
                                         MeshSlots[static_cast<size_t>(MeshLoadQueue.front())].Load();
                                         MeshLoadQueue.pop_front();
                                     }
                                 }
                             },
                             [](const std::string &listPath) { VulkanMesh::SaveMegaMesh(listPath); },
                             [] { return !MeshSlots[0].indices.empty(); }});
    kinds.push_back(ListKind{"font list", "MegaFont.mgf", "Fonts\\First.cft", "Fonts\\Second.cft",
                             VulkanFont::kSlotCount, [](const std::string &path) { WriteBytes(path, Cft()); },
                             [] {
                                 std::string text;
                                 for (int32_t slot = 0; slot < VulkanFont::kSlotCount; ++slot) {
                                     text += slot == 0   ? "0 : $(PROJECT)Fonts\\First.cft\r\n"
                                             : slot == 1 ? "1 : $(PROJECT)Fonts\\Second.cft\r\n"
                                                         : std::to_string(slot) + " : 0\r\n";
                                 }
                                 return text;
                             },
                             [](const std::string &listPath) {
                                 for (int32_t slot = 0; slot < VulkanFont::kSlotCount; ++slot) {
                                     FontFreeSlots.push_back(slot);
                                 }
                                 VulkanFont::LoadMegaFont(listPath);
                             },
                             [](const std::string &listPath) { VulkanFont::SaveMegaFont(listPath); },
                             [] { return FontSlots[0].slotIndex == 0; }});
    return kinds;
}

// How many lines of the text hold the needle.
size_t LinesNaming(const std::string &text, const std::string &needle) {
    size_t count = 0;
    for (const std::string &line : testing_support::Lines(text)) {
        count += line.find(needle) != std::string::npos ? 1 : 0;
    }
    return count;
}

class AssetListWriteBack : public testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = AssetRoot;
        AssetRoot = dir_.Path().string() + "/";
        ResetTables();
    }
    void TearDown() override {
        ResetTables();
        AssetRoot = savedRoot_;
    }

    TempDir dir_;
    std::string savedRoot_;
};

TEST_F(AssetListWriteBack, EveryEntrySurvivesAStartAndAShutDownWhateverWentWrong) {
    enum class Break { MissingFile, DamagedFile, TypoLine, UnreadableList, EmptyList, GarbageList };
    struct Case {
        const char *what;
        Break kind;
    };
    const std::vector<Case> cases = {
        {"a missing file", Break::MissingFile}, {"a damaged file", Break::DamagedFile},
        {"a typo line", Break::TypoLine},       {"an unreadable list", Break::UnreadableList},
        {"an empty list", Break::EmptyList},    {"a list of garbage", Break::GarbageList},
    };
    for (const ListKind &kind : Kinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " with " + c.what);
            ResetTables();
            const fs::path root = dir_.Path() / (std::string(kind.name) + std::to_string(static_cast<int>(c.kind)));
            fs::create_directories(root);
            AssetRoot = root.string() + "/";
            fs::create_directories(root / fs::path(OsRelative(kind.first)).parent_path());
            kind.writeAsset((root / OsRelative(kind.first)).string());
            kind.writeAsset((root / OsRelative(kind.second)).string());
            const fs::path listPath = root / kind.listFile;
            std::string before = kind.listText();
            std::string named; // what the one message must name
            switch (c.kind) {
            case Break::MissingFile:
                fs::remove(root / OsRelative(kind.second));
                named = "Second.";
                break;
            case Break::DamagedFile:
                WriteBytes((root / OsRelative(kind.second)).string(), "garbage\n");
                named = "Second.";
                break;
            case Break::TypoLine: {
                const size_t at = before.find("$(PROJECT)" + kind.second);
                before.replace(at, 10, "$(PROJEC)");
                named = kind.listFile;
                break;
            }
            case Break::UnreadableList:
                before.clear();
                named = kind.listFile;
                break;
            case Break::EmptyList:
                before.clear();
                named = kind.listFile;
                break;
            case Break::GarbageList:
                before = "this is\r\nno list at all\r\n";
                named = kind.listFile;
                break;
            }
            if (c.kind == Break::UnreadableList) {
                fs::create_directories(listPath); // exists, but cannot be read as a file
            } else {
                WriteBytes(listPath.string(), before);
            }

            testing_support::CaptureOutput();
            kind.start(listPath.string());
            kind.shutDown(listPath.string());
            const std::string output = testing_support::TakeCapturedOutput();

            EXPECT_EQ(LinesNaming(output, named), 1u) << output;
            if (c.kind == Break::UnreadableList) {
                EXPECT_TRUE(fs::is_directory(listPath)) << "the list is left as it is";
            } else {
                EXPECT_EQ(testing_support::ReadFileBytes(listPath), before) << output;
            }
            if (c.kind == Break::MissingFile || c.kind == Break::DamagedFile || c.kind == Break::TypoLine) {
                EXPECT_TRUE(kind.firstLoaded()) << "the entry that is fine still loads";
            }
            // No temporary file stays beside the list.
            for (const auto &entry : fs::directory_iterator(root)) {
                EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path().filename();
            }
        }
    }
}

// A file that comes back after a run without it is listed again where it was.
TEST_F(AssetListWriteBack, AFileMissingForOneRunIsBackInItsSlotTheRunAfter) {
    for (const ListKind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        ResetTables();
        const fs::path root = dir_.Path() / (std::string("back ") + kind.name);
        fs::create_directories(root / fs::path(OsRelative(kind.first)).parent_path());
        AssetRoot = root.string() + "/";
        kind.writeAsset((root / OsRelative(kind.first)).string());
        const fs::path listPath = root / kind.listFile;
        WriteBytes(listPath.string(), kind.listText());

        testing_support::CaptureOutput();
        kind.start(listPath.string()); // the second file is missing for this run
        kind.shutDown(listPath.string());
        kind.writeAsset((root / OsRelative(kind.second)).string());
        ResetTables();
        AssetRoot = root.string() + "/";
        kind.start(listPath.string());
        testing_support::TakeCapturedOutput();

        EXPECT_EQ(testing_support::ReadFileBytes(listPath), kind.listText());
        if (std::string(kind.name) == "texture list") {
            EXPECT_NE(TextureSlots[1].ddsData, nullptr);
        } else if (std::string(kind.name) == "mesh list") {
            EXPECT_FALSE(MeshSlots[1].indices.empty());
        } else {
            EXPECT_EQ(FontSlots[1].slotIndex, 1);
        }
    }
}

// A write killed half-way leaves the old list whole; killed once the new one is in place, the new one. The child
// stops itself through the write hook at the step, so the test does not depend on timing.
TEST_F(AssetListWriteBack, AKillDuringTheWriteLeavesTheOldOrTheNewListNeverACutOne) {
    const fs::path listPath = dir_.Path() / "MegaFont.mgf";
    const std::string old = "0 : 0\r\nold list\r\n";
    struct Case {
        platform::WriteStep step;
        bool newList;
    };
    for (const Case &c : {Case{platform::WriteStep::HalfWritten, false}, Case{platform::WriteStep::Written, false},
                          Case{platform::WriteStep::Replaced, true}}) {
        WriteBytes(listPath.string(), old);
        static platform::WriteStep killAt;
        killAt = c.step;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SetWriteHook([](platform::WriteStep step, const fs::path &) {
                if (step == killAt) {
                    raise(SIGKILL);
                }
            });
            AssetRoot = dir_.Path().string() + "/";
            VulkanFont::SaveMegaFont(listPath.string());
            _exit(0); // not reached: the hook ends the process at its step
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const std::string now = testing_support::ReadFileBytes(listPath);
        std::string written;
        for (int32_t slot = 0; slot < VulkanFont::kSlotCount; ++slot) {
            written += std::to_string(slot) + " : 0\r\n";
        }
        EXPECT_EQ(now, c.newList ? written : old) << static_cast<int>(c.step);
        for (const auto &entry : fs::directory_iterator(dir_.Path())) {
            fs::remove(entry.path()); // the killed write's temporary file
        }
    }
}

// A mistyped line of the mesh list is kept as written, and the mesh file it still names, found by the folder walk,
// is not filed into a free slot as well: once the typo is mended, the list names the mesh once.
TEST_F(AssetListWriteBack, AMeshNamedByAMistypedLineIsNotFiledIntoASecondSlot) {
    const fs::path root = dir_.Path() / "typo";
    fs::create_directories(root / "Meshes");
    AssetRoot = root.string() + "/";
    WriteBytes((root / "Meshes/First.boi").string(), Boi());
    WriteBytes((root / "Meshes/Second.boi").string(), Boi());
    const fs::path listPath = root / "MegaMesh.mgm";
    std::string list;
    for (int32_t slot = 0; slot < VulkanMesh::kListedSlots; ++slot) {
        list += slot == 0   ? "0 : $(PROJECT)Meshes\\First.boi\r\n"
                : slot == 1 ? "1 ; $(PROJECT)Meshes\\Second.boi\r\n"
                            : std::to_string(slot) + " : 0\r\n";
    }
    WriteBytes(listPath.string(), list);
    // A start-up as the game makes it: the walk hands over the files it found, then the list is read and the
    // meshes it names load; a shut-down writes the list back.
    const auto run = [&] {
        ResetTables();
        AssetRoot = root.string() + "/";
        VulkanMesh::LoadFiles({AssetRoot + "Meshes\\First.boi", AssetRoot + "Meshes\\Second.boi"});
        VulkanMesh::InitBuiltInMeshes();
        if (VulkanMesh::LoadMegaMesh(listPath.string())) {
            while (!MeshLoadQueue.empty()) {
                MeshSlots[static_cast<size_t>(MeshLoadQueue.front())].Load();
                MeshLoadQueue.pop_front();
            }
        }
        VulkanMesh::SaveMegaMesh(listPath.string());
    };
    testing_support::CaptureOutput();
    run();
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(testing_support::ReadFileBytes(listPath), list) << "the mistyped line stays; no slot takes its mesh";
    EXPECT_EQ(LinesNaming(output, "is named by line 2 of"), 1u) << output;
    for (int32_t slot = 0; slot < VulkanMesh::kListedSlots; ++slot) {
        EXPECT_NE(MeshSlots[static_cast<size_t>(slot)].filePath, AssetRoot + "Meshes\\Second.boi") << slot;
    }

    // The typo mended: the mesh is in its own slot, and the list names it once.
    WriteBytes(listPath.string(), std::string(list).replace(list.find("1 ; "), 4, "1 : "));
    testing_support::CaptureOutput();
    run();
    testing_support::TakeCapturedOutput();
    const std::string mended = testing_support::ReadFileBytes(listPath);
    EXPECT_EQ(LinesNaming(mended, "Second.boi"), 1u) << mended;
    EXPECT_FALSE(MeshSlots[1].indices.empty()) << "the mesh is in the slot its line names";
}

} // namespace

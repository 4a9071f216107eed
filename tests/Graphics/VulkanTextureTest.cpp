#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::Lines;

// The texture registry as the asset loading leaves it before the list is read: every slot empty, slots 0 to 511
// free, the raw folder at a temporary asset root.
class TextureRegistry : public testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = AssetRoot;
        AssetRoot = dir_.Path().string() + "/";
        Reset();
        for (int32_t slot = 0; slot < VulkanTexture::kListedSlots; ++slot) {
            TextureFreeSlots.push_back(slot);
        }
        TextureRegistryReady = true;
    }
    void TearDown() override {
        Reset();
        AssetRoot = savedRoot_;
    }
    static void Reset() {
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
    }
    // A small DDS file under the asset root; its engine path.
    std::string WriteTexture(const std::string &relative,
                             ddswriter::Compression compression = ddswriter::Compression::DXT1) {
        ddswriter::WriteFile(dir_.Path().string() + "/" + relative,
                             ddswriter::EncodeFile({ddswriter::Solid(8, 8, {10, 20, 30, 255})}, compression, true));
        std::string engine = relative;
        for (char &c : engine) {
            c = c == '/' ? '\\' : c;
        }
        return AssetRoot + engine;
    }
    std::string ReadList(const std::string &list) {
        testing_support::CaptureOutput();
        const bool read = VulkanTexture::LoadMegaTexture(dir_.Write(list, listText_).string());
        std::string output = testing_support::TakeCapturedOutput();
        EXPECT_TRUE(read);
        return output;
    }

    testing_support::TempDir dir_;
    std::string savedRoot_;
    std::string listText_;
};

std::vector<int32_t> Queue(const std::deque<int32_t> &queue) {
    return {queue.begin(), queue.end()};
}

} // namespace

TEST_F(TextureRegistry, ListLinesFreeQueueAndKeepSlotsInRangeOnly) {
    const std::string loose = WriteTexture("Textures/Loose.dds");
    const std::string listed = AssetRoot + "Textures\\One.dds";
    PendingTextureFiles = {listed, loose};
    listText_ = "0 : 0\r\n"
                "1 1 : $(PROJECT)Textures\\One.dds\r\n"
                "2 : $(PROJECT)Textures\\Two.dds\r\n"
                "3 : 7\r\n"
                "4 2 : $(PROJECT)Textures\\Four.dds\n"
                "512 : 0\r\n"
                "-1 : 0\r\n"
                "600 1 : $(PROJECT)Textures\\Far.dds\r\n"
                "2000 : $(PROJECT)Textures\\Farther.dds\r\n"
                "6 0 : C:\\Elsewhere\\Six.dds\r\n"
                "not a line\r\n"
                "\r\n"
                "5 : 0\r\n";
    // The lines the reader cannot take are named, each with its line, and kept for the write-back.
    const std::vector<std::string> printed = Lines(ReadList("MegaTexture.mgt"));
    const std::vector<std::string> named = {"line 6 (\"512 : 0\") names a slot outside 0 to 511",
                                            "line 7 (\"-1 : 0\") names a slot outside 0 to 511",
                                            "line 8 (\"600 1 : $(PROJECT)Textures\\Far.dds\") names a slot outside",
                                            "line 9 (\"2000 : $(PROJECT)Textures\\Farther.dds\") names a slot outside",
                                            "line 10 (\"6 0 : C:\\Elsewhere\\Six.dds\") for slot 6 reads as no line",
                                            "line 11 (\"not a line\") is no line of the list"};
    ASSERT_EQ(printed.size(), named.size()) << testing::PrintToString(printed);
    for (size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(printed[i].rfind("MegaTexture.mgt " + named[i], 0), 0u) << printed[i];
    }

    // Free: 0, 3, 5 from the list; the loose pending file then took the front one (0). Queued: 1, 2, 4.
    EXPECT_EQ(Queue(TextureFreeSlots), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(Queue(TextureLoadQueue), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(TextureLoadTotal, 3);
    EXPECT_TRUE(PendingTextureFiles.empty());

    EXPECT_EQ(TextureSlots[1].slotIndex, 1);
    EXPECT_EQ(TextureSlots[1].colorSpace, 1);
    EXPECT_EQ(TextureSlots[1].filePath, listed);
    EXPECT_EQ(TextureSlots[1].fullPath_, listed);
    EXPECT_EQ(TextureSlots[1].uid_, 1u);
    EXPECT_EQ(TextureSlots[1].name_, "One");
    EXPECT_EQ(TextureSlots[2].colorSpace, 0);
    EXPECT_EQ(TextureSlots[4].colorSpace, 2);
    EXPECT_EQ(TextureSlots[6].slotIndex, -1);
    // The listed file was dropped from the pending files; the loose one filled slot 0 with its data.
    EXPECT_EQ(TextureSlots[0].filePath, loose);
    ASSERT_NE(TextureSlots[0].ddsData, nullptr);
    EXPECT_EQ(TextureSlots[0].ddsData->mipCount, 4);
    EXPECT_EQ(TextureSlots[0].width, 8);
    for (int32_t slot = VulkanTexture::kListedSlots; slot < VulkanTexture::kSlotCount; ++slot) {
        ASSERT_EQ(TextureSlots[slot].slotIndex, -1) << slot;
    }
}

TEST_F(TextureRegistry, SavedListIsEverySlotInOrderRelativeToTheRootWithCrLfAndReadsBackTheSame) {
    listText_ = "1 1 : $(PROJECT)Textures\\One.dds\r\n2 : $(PROJECT)UI\\Two.dds\r\n7 : 0\r\n";
    ReadList("MegaTexture.mgt");
    // A slot filed from outside the asset root is written in full.
    TextureSlots[9].slotIndex = 9;
    TextureSlots[9].filePath = "/elsewhere/Nine.dds";

    VulkanTexture::SaveMegaTexture((dir_.Path() / "Saved").string());
    const std::string text = testing_support::ReadFileBytes(dir_.Path() / "Saved.mgt");
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 512u);
    // Every line ends in CR LF.
    for (std::string &line : lines) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << line;
        line.pop_back();
    }
    EXPECT_EQ(lines[0], "0 : 0");
    EXPECT_EQ(lines[1], "1 1 : $(PROJECT)Textures\\One.dds");
    // A slot that holds what its line gave it keeps the line as it was read.
    EXPECT_EQ(lines[2], "2 : $(PROJECT)UI\\Two.dds");
    EXPECT_EQ(lines[7], "7 : 0");
    EXPECT_EQ(lines[9], "9 0 : /elsewhere/Nine.dds");
    EXPECT_EQ(lines[511], "511 : 0");
    // Read back: the same slots listed, the rest free, the outside path lost.
    Reset();
    TextureRegistryReady = true;
    testing_support::CaptureOutput();
    EXPECT_TRUE(VulkanTexture::LoadMegaTexture((dir_.Path() / "Saved.mgt").string()));
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(Queue(TextureLoadQueue), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(TextureFreeSlots.size(), 509u);
    EXPECT_EQ(TextureSlots[9].slotIndex, -1);
    EXPECT_EQ(TextureSlots[2].filePath, AssetRoot + "UI\\Two.dds");

    // A path with the extension anywhere in it is used as it is.
    VulkanTexture::SaveMegaTexture((dir_.Path() / "list.mgt.old").string());
    EXPECT_EQ(Lines(testing_support::ReadFileBytes(dir_.Path() / "list.mgt.old")).size(), 512u);
}

TEST_F(TextureRegistry, RefusedAndMissingListsSaySoAndStillFileThePendingFiles) {
    const std::string loose = WriteTexture("Loose.dds");
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {{(dir_.Path() / "MegaTexture.txt").string(), "Invalid path to mega texture\n"},
                          {(dir_.Path() / "Missing.mgt").string(), "Mega texture does not exist\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TextureSlots[0].Destroy();
        TextureSlots[0] = VulkanTexture();
        TextureFreeSlots = {0, 1};
        PendingTextureFiles = {loose};
        testing_support::CaptureOutput();
        EXPECT_FALSE(VulkanTexture::LoadMegaTexture(c.path));
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.message);
        EXPECT_TRUE(PendingTextureFiles.empty());
        EXPECT_EQ(TextureSlots[0].filePath, loose);
        EXPECT_EQ(Queue(TextureFreeSlots), std::vector<int32_t>{1});
    }
}

TEST_F(TextureRegistry, StreamingReadsTenQueuedFilesPerCallAndKeepsTheSlotsThatDoNotLoad) {
    listText_.clear();
    for (int32_t slot = 0; slot < 25; ++slot) {
        const std::string name = "Textures/T" + std::to_string(slot) + ".dds";
        if (slot != 7) {
            WriteTexture(name);
        }
        listText_ += std::to_string(slot) + " 0 : $(PROJECT)Textures\\T" + std::to_string(slot) + ".dds\r\n";
    }
    ReadList("MegaTexture.mgt");
    ASSERT_EQ(TextureLoadTotal, 25);
    EXPECT_TRUE(TextureFreeSlots.empty());

    std::vector<int32_t> done;
    testing_support::CaptureOutput();
    for (int call = 0; call < 4; ++call) {
        VulkanTexture::StreamQueued();
        done.push_back(TextureLoadDone);
    }
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(done, (std::vector<int32_t>{10, 20, 25, 25}));
    EXPECT_TRUE(TextureLoadQueue.empty());
    // The file that is missing keeps its slot and path, out of the free queue: no other file is filed into it, so
    // the list keeps the entry (and the slot draws the default texture).
    EXPECT_TRUE(TextureFreeSlots.empty());
    EXPECT_EQ(TextureSlots[7].ddsData, nullptr);
    EXPECT_EQ(TextureSlots[7].slotIndex, 7);
    EXPECT_NE(output.find("Failed to open " + AssetRoot + "Textures\\T7.dds"), std::string::npos) << output;
    ASSERT_NE(TextureSlots[24].ddsData, nullptr);
    EXPECT_EQ(TextureSlots[24].height, 8);
}

TEST_F(TextureRegistry, FilingTakesTheFrontFreeSlotOnlyWhenTheFileLoadsAndNeverKeepsAStalePath) {
    TextureFreeSlots = {40, 41};
    testing_support::CaptureOutput();
    VulkanTexture::LoadFile(AssetRoot + "Missing.dds");
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(Queue(TextureFreeSlots), (std::vector<int32_t>{40, 41}));
    EXPECT_EQ(TextureSlots[40].filePath, AssetRoot + "Missing.dds");
    EXPECT_EQ(TextureSlots[40].ddsData, nullptr);

    // The next file filed into the same slot takes its own path, not the one that failed.
    const std::string good = WriteTexture("Good.dds");
    VulkanTexture::LoadFile(good);
    EXPECT_EQ(Queue(TextureFreeSlots), std::vector<int32_t>{41});
    EXPECT_EQ(TextureSlots[40].filePath, good);
    EXPECT_EQ(TextureSlots[40].fullPath_, good);
    EXPECT_EQ(TextureSlots[40].name_, "Good");
    EXPECT_EQ(TextureSlots[40].uid_, 40u);
    ASSERT_NE(TextureSlots[40].ddsData, nullptr);

    // With no free slot, nothing at all happens, even for a listed name.
    TextureFreeSlots.clear();
    VulkanTexture::LoadFile(WriteTexture("Other.dds"));
    EXPECT_EQ(TextureSlots[41].slotIndex, -1);

    // Before the registry is ready, files wait as the pending files.
    TextureRegistryReady = false;
    VulkanTexture::LoadFiles({good, AssetRoot + "Other.dds"});
    EXPECT_EQ(PendingTextureFiles, (std::vector<std::string>{good, AssetRoot + "Other.dds"}));
}

TEST(VulkanTexture, SlotsAndFormats) {
    EXPECT_EQ(VulkanTexture::GetSlot(-1), nullptr);
    EXPECT_EQ(VulkanTexture::GetSlot(1323), nullptr);
    EXPECT_EQ(VulkanTexture::GetSlot(1322), &TextureSlots[1322]);
    EXPECT_EQ(VulkanTexture::GetSlot(0), &TextureSlots[0]);
    EXPECT_EQ(TextureSlots.size(), 1323u);
    EXPECT_EQ(ExtraTextureSlots.size(), 12u);
    EXPECT_EQ(TextureSlots[5].memory.category, VulkanMemoryUsage::Texture);

    struct Case {
        int32_t variant, colorSpace;
        VkFormat format;
    };
    const Case cases[] = {
        {0, 0, VK_FORMAT_BC1_RGB_UNORM_BLOCK}, {0, 1, VK_FORMAT_BC1_RGB_SRGB_BLOCK},
        {0, 2, VK_FORMAT_BC1_RGB_SRGB_BLOCK},  {1, 0, VK_FORMAT_BC2_UNORM_BLOCK},
        {1, 1, VK_FORMAT_BC2_SRGB_BLOCK},      {1, -3, VK_FORMAT_BC2_SRGB_BLOCK},
        {2, 0, VK_FORMAT_BC3_UNORM_BLOCK},     {2, 1, VK_FORMAT_BC3_SRGB_BLOCK},
        {2, 9, VK_FORMAT_BC3_SRGB_BLOCK},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VulkanTexture::FormatFor(c.variant, c.colorSpace), c.format) << c.variant << " " << c.colorSpace;
    }
}

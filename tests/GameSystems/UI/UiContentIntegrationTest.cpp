// The UI's content as the build stages it: every picture in the texture list at its slot, the prompts' clips on
// their own sheets, the prompts' chimes, the how-to-play pages drawn from the default bindings and the controller
// icon where the button-scale component looks for it, all read back through the engine's own readers.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/LevelTransitionNames.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Properties/AnimationType.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/OggDecoder.h"
#include "tests/support/AudioSignal.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/StagedContent.h"
#include "tools/ui_textures/HowToPlay.h"
#include "tools/ui_textures/PromptSheets.h"
#include "tools/ui_textures/UiTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testing_support::FilesBelow;

// A decoded picture: RGBA rows top to bottom.
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

Pixels Decode(const DDSImageData &data) {
    const uint32_t width = static_cast<uint32_t>(data.width);
    const uint32_t height = static_cast<uint32_t>(data.height);
    const uint64_t bytes = ((width + 3) / 4) * ((height + 3) / 4) * (data.variant == 0 ? 8u : 16u);
    const std::vector<uint8_t> blocks(data.pixels, data.pixels + bytes);
    return {width, height, testing_support::DecodeBlocks(blocks, width, height, data.variant)};
}

// The mean difference of two equal rectangles of pictures, over the four channels, from 0 to 255.
double MeanDifference(const Pixels &a, uint32_t ax, const Pixels &b, uint32_t bx, uint32_t width, uint32_t height) {
    double sum = 0.0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                sum += std::abs(a.rgba[(y * a.width + ax + x) * 4 + c] - b.rgba[(y * b.width + bx + x) * 4 + c]);
            }
        }
    }
    return sum / (static_cast<double>(width) * height * 4.0);
}

// How many pixels of two equal rectangles differ clearly (by more than 48 in some channel).
int DifferingPixels(const Pixels &a, uint32_t ax, const Pixels &b, uint32_t bx, uint32_t width, uint32_t height) {
    int count = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            int largest = 0;
            for (int c = 0; c < 4; ++c) {
                largest = std::max(
                    largest, std::abs(a.rgba[(y * a.width + ax + x) * 4 + c] - b.rgba[(y * b.width + bx + x) * 4 + c]));
            }
            count += largest > 48 ? 1 : 0;
        }
    }
    return count;
}

class UiContent : public testing_support::StagedContent {
protected:
    void SetUp() override {
        StagedContent::SetUp();
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        AssetRoot = stagedAssets_.string() + "/";
    }
    void TearDown() override {
        for (VulkanTexture &texture : TextureSlots) {
            texture.Destroy();
            texture = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureLoadQueue.clear();
        TextureLoadTotal = TextureLoadDone = 0;
        TextureRegistryReady = false;
        for (auto &[uid, clip] : AssetManager::SpriteAnimationMap) {
            MemoryPool::Delete(clip);
        }
        AssetManager::SpriteAnimationMap.clear();
        StagedContent::TearDown();
    }

    // The staged texture list read into the slot table with every listed file's data; what the readers printed.
    std::string LoadTextureList() {
        TextureRegistryReady = true;
        testing_support::CaptureOutput();
        EXPECT_TRUE(VulkanTexture::LoadMegaTexture(AssetRoot + "MegaTexture.mgt"));
        while (TextureLoadDone < TextureLoadTotal) {
            VulkanTexture::StreamQueued();
        }
        return testing_support::TakeCapturedOutput();
    }
    // The raw folder walk and every sprite-sheet clip it finds, entered as the asset manager enters them.
    std::string LoadClips() {
        testing_support::CaptureOutput();
        RawFolderLoader::Init();
        for (const std::string &path : RawFolderLoader::SpriteAnimationFiles) {
            std::ifstream in = Serializer::OpenFile(path);
            EXPECT_NE(SpriteAnimation::Load(in), nullptr) << path;
        }
        return testing_support::TakeCapturedOutput();
    }
    static Pixels SlotPixels(int slot) {
        const VulkanTexture &texture = TextureSlots[static_cast<size_t>(slot)];
        EXPECT_NE(texture.ddsData, nullptr) << "slot " << slot;
        return texture.ddsData == nullptr ? Pixels{} : Decode(*texture.ddsData);
    }
};

TEST_F(UiContent, EveryGeneratedFileReadsBackThroughTheEnginesReadersWithoutAMessage) {
    const std::vector<uitextures::Entry> &catalogue = uitextures::Catalogue();
    std::set<std::string> expected;
    for (const uitextures::Entry &entry : catalogue) {
        expected.insert((stagedAssets_ / "Textures" / entry.file).string());
    }
    std::set<std::string> found;
    for (const fs::path &path : FilesBelow(stagedAssets_ / "Textures" / "UI", ".dds")) {
        if (path.filename() == "UI_loadingScreen_spritesheet.dds") {
            continue; // the loading screen's, made with the renderer's textures
        }
        found.insert(path.string());
        testing_support::CaptureOutput();
        DDSImageData *data = ddsLoader::Load(path.string());
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << path;
        ASSERT_NE(data, nullptr) << path;
        EXPECT_GT(data->width, 0) << path;
        EXPECT_EQ(data->kind, 1) << path;
        ddsLoader::Free(data);
    }
    EXPECT_EQ(found, expected) << "the staged pictures are the catalogue's, no more and no fewer";
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(stagedAssets_)) {
        EXPECT_NE(entry.path().extension(), ".partial") << entry.path() << " is a file left half-written";
    }

    // The prompts' clips, and the loading screen's beside them.
    const std::vector<fs::path> clips = FilesBelow(stagedAssets_ / "SpriteAnimations", ".sani");
    std::set<std::string> clipNames = {LoadingClip::kNone, LoadingClip::kIn, LoadingClip::kLoop, LoadingClip::kOut};
    for (const uitextures::PromptClip &clip : uitextures::PromptClips()) {
        clipNames.insert(clip.name);
    }
    std::set<std::string> stagedClipNames;
    for (const fs::path &path : clips) {
        stagedClipNames.insert(path.stem().string());
    }
    EXPECT_EQ(stagedClipNames, clipNames);
    for (const fs::path &path : clips) {
        testing_support::CaptureOutput();
        std::ifstream in = Serializer::OpenFile(path.string());
        SpriteAnimation *clip = SpriteAnimation::Load(in);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << path;
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->name_, path.stem().string());
    }

    const std::vector<fs::path> sounds = FilesBelow(stagedAssets_ / "Sounds" / "UI" / "Prompts", ".ogg");
    EXPECT_EQ(sounds.size(), 6u);
    for (const fs::path &path : sounds) {
        audio::PcmData pcm;
        std::string error;
        EXPECT_TRUE(audio::DecodeOggFile(path, pcm, error)) << path << ": " << error;
        EXPECT_GT(pcm.FrameCount(), 0u) << path;
    }
}

// The texture list files every picture at its catalogue slot under its own name, reads every one without a
// message, and leaves no listed slot unloaded.
TEST_F(UiContent, TheTextureListFilesEveryPictureAtItsSlotAndAllOfThemLoad) {
    EXPECT_EQ(LoadTextureList(), "");
    for (const uitextures::Entry &entry : uitextures::Catalogue()) {
        SCOPED_TRACE(entry.file);
        const VulkanTexture &texture = TextureSlots[static_cast<size_t>(entry.slot)];
        EXPECT_EQ(texture.slotIndex, entry.slot);
        EXPECT_EQ(texture.name_, uitextures::NameOf(entry));
        EXPECT_EQ(texture.colorSpace, entry.colorSpace);
        ASSERT_NE(texture.ddsData, nullptr) << "loaded";
        EXPECT_EQ(texture.ddsData->variant, entry.compression == ddswriter::Compression::DXT1 ? 0 : 2);
    }
    int32_t listed = 0;
    for (const VulkanTexture &texture : TextureSlots) {
        if (texture.slotIndex >= 0 && texture.slotIndex < VulkanTexture::kListedSlots) {
            ++listed;
            EXPECT_NE(texture.ddsData, nullptr) << texture.filePath;
        }
    }
    EXPECT_EQ(listed, TextureLoadTotal);
}

// Slot 391, which the button-scale component gives a prompt's icon when a pad is connected, holds the controller
// icon: the pad with its red B button lit, on a clear ground.
TEST_F(UiContent, SlotThreeNinetyOneHoldsTheControllerIcon) {
    LoadTextureList();
    const VulkanTexture &icon = TextureSlots[static_cast<size_t>(uitextures::kControllerIconSlot)];
    EXPECT_EQ(icon.name_, "ControllerIcon");
    EXPECT_NE(icon.filePath.find("ControllerIcon.dds"), std::string::npos) << icon.filePath;
    const Pixels pixels = SlotPixels(uitextures::kControllerIconSlot);
    ASSERT_EQ(pixels.width, 128u);
    int red = 0;
    int clear = 0;
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
        red += pixels.rgba[i] > 200 && pixels.rgba[i + 1] < 130 && pixels.rgba[i + 2] < 120 && pixels.rgba[i + 3] > 200;
        clear += pixels.rgba[i + 3] < 16;
    }
    EXPECT_GT(red, 10) << "the lit B button";
    EXPECT_GT(clear, 1000) << "the corners stay clear";
}

// Each image a prompt binds names, in its animation-name property, a looping clip that plays four frames of its
// own sheet (the texture of the clip's name at the clip's slot); the real animator steps through the four cells,
// and no two cells of a sheet look alike.
TEST_F(UiContent, EveryClipAPromptNamesPlaysFourFramesOfItsOwnSheet) {
    EXPECT_EQ(LoadClips(), "");
    LoadTextureList();
    std::set<std::string> named;
    TimeScale = 1.0f;
    for (const uitextures::Prompt &prompt : uitextures::Prompts()) {
        for (const uitextures::PromptImage &image : prompt.images) {
            SCOPED_TRACE(prompt.prefab + " / " + image.child + " / " + image.property);
            named.insert(image.clip);
            const SpriteAnimation *clip = AssetManager::FindSpriteAnimation(image.clip);
            ASSERT_NE(clip, nullptr) << image.clip;
            EXPECT_EQ(clip->playMode, ANIMATION_LOOP);
            EXPECT_GT(clip->duration, 0.0f);
            EXPECT_EQ(clip->endingKeyFrame - clip->startingKeyFrame + 1, 4) << "four frames";
            EXPECT_GE(clip->startingKeyFrame, 0);
            EXPECT_LT(clip->endingKeyFrame, clip->rows * clip->columns) << "inside the sheet";
            ASSERT_LT(clip->textureID, static_cast<uint32_t>(VulkanTexture::kListedSlots));
            const VulkanTexture &sheet = TextureSlots[clip->textureID];
            EXPECT_EQ(sheet.name_, image.clip) << "the clip's own sheet";
            const Pixels pixels = SlotPixels(static_cast<int>(clip->textureID));
            ASSERT_EQ(pixels.width % static_cast<uint32_t>(clip->columns), 0u);
            ASSERT_EQ(pixels.height % static_cast<uint32_t>(clip->rows), 0u);
            const uint32_t cellWidth = pixels.width / static_cast<uint32_t>(clip->columns);
            ASSERT_EQ(clip->rows, 1) << "the cells side by side";
            for (int a = clip->startingKeyFrame; a <= clip->endingKeyFrame; ++a) {
                for (int b = a + 1; b <= clip->endingKeyFrame; ++b) {
                    EXPECT_GT(DifferingPixels(pixels, static_cast<uint32_t>(a) * cellWidth, pixels,
                                              static_cast<uint32_t>(b) * cellWidth, cellWidth, pixels.height),
                              100)
                        << "cells " << a << " and " << b;
                }
            }

            // The animator plays it by name and shows each of the four cells in turn.
            GameObject *object = MemoryPool::New<GameObject>(image.child, Vector3D{0.0f, 0.0f, 0.0f},
                                                             Vector3D{0.0f, 0.0f, 0.0f}, Vector3D{1.0f, 1.0f, 1.0f});
            ASSERT_NE(object, nullptr);
            auto *animator = object->AddComponent<SpriteAnimator>();
            animator->animatorClips = {SpriteAnimatorClip{image.clip}};
            animator->BuildClipMap();
            animator->Play(image.clip);
            std::set<float> offsets;
            DeltaTime = clip->duration / 16.0f;
            for (int step = 0; step < 16; ++step) {
                animator->Advance();
                Vector2D offset;
                Vector2D scale;
                animator->GetFrameUV(offset, scale);
                EXPECT_FLOAT_EQ(scale.x, 0.25f);
                offsets.insert(offset.x);
            }
            EXPECT_EQ(offsets, (std::set<float>{0.0f, 0.25f, 0.5f, 0.75f}));
            GameObject::Destroy(object);
        }
    }
    std::set<std::string> made;
    for (const uitextures::PromptClip &clip : uitextures::PromptClips()) {
        made.insert(clip.name);
    }
    EXPECT_EQ(named, made) << "every clip made is named by a prompt";
}

// The prompts' show and hide chimes are staged under the names their sound players list, mono, each at a pitch of
// its own.
TEST_F(UiContent, EachPromptChimeIsMonoAtAPitchOfItsOwn) {
    std::vector<std::pair<std::string, float>> pitches;
    for (const uitextures::Prompt &prompt : uitextures::Prompts()) {
        EXPECT_EQ(prompt.sounds.size(), prompt.component == "AttackPrompt" ? 0u : 2u) << prompt.prefab;
        for (const std::string &name : prompt.sounds) {
            SCOPED_TRACE(name);
            std::string file = name;
            std::replace(file.begin(), file.end(), '\\', '/');
            audio::PcmData pcm;
            std::string error;
            ASSERT_TRUE(audio::DecodeOggFile(stagedAssets_ / "Sounds" / (file + ".ogg"), pcm, error)) << error;
            EXPECT_EQ(pcm.channels, 1);
            std::vector<float> samples;
            for (int16_t sample : pcm.samples) {
                samples.push_back(static_cast<float>(sample) / 32768.0f);
            }
            pitches.emplace_back(name, testing_support::ZeroCrossingFrequency(samples, pcm.sampleRate));
        }
    }
    ASSERT_EQ(pitches.size(), 6u);
    for (size_t a = 0; a < pitches.size(); ++a) {
        EXPECT_GT(pitches[a].second, 200.0f) << pitches[a].first;
        for (size_t b = a + 1; b < pitches.size(); ++b) {
            EXPECT_GT(std::fabs(pitches[a].second - pitches[b].second), 30.0f)
                << pitches[a].first << " and " << pitches[b].first;
        }
    }
}

// The how-to-play pages are drawn from tables whose rows are the nine input actions, in action order, at their
// default keys and pad buttons.
TEST_F(UiContent, TheHowToPlayPagesShowTheDefaultBindings) {
    const std::vector<uitextures::ControlRow> &keys = uitextures::KeyboardRows();
    const std::vector<uitextures::ControlRow> &pad = uitextures::PadRows();
    ASSERT_EQ(keys.size(), static_cast<size_t>(kInputActionCount));
    ASSERT_EQ(pad.size(), static_cast<size_t>(kInputActionCount));
    for (int32_t action = 0; action < kInputActionCount; ++action) {
        SCOPED_TRACE(InputActionNames[action]);
        EXPECT_EQ(keys[static_cast<size_t>(action)].action, action);
        EXPECT_EQ(keys[static_cast<size_t>(action)].code, Input::DefaultKeys[action]);
        EXPECT_EQ(pad[static_cast<size_t>(action)].action, action);
        EXPECT_EQ(pad[static_cast<size_t>(action)].code, Input::DefaultButtons[action]);
    }
    // Both pages are staged and differ.
    LoadTextureList();
    int keyboardSlot = -1;
    int controllerSlot = -1;
    for (const VulkanTexture &texture : TextureSlots) {
        keyboardSlot = texture.name_ == "HTPKeyboard" ? texture.slotIndex : keyboardSlot;
        controllerSlot = texture.name_ == "HTPController" ? texture.slotIndex : controllerSlot;
    }
    ASSERT_GE(keyboardSlot, 0);
    ASSERT_GE(controllerSlot, 0);
    const Pixels keyboard = SlotPixels(keyboardSlot);
    const Pixels controller = SlotPixels(controllerSlot);
    ASSERT_EQ(keyboard.width, controller.width);
    EXPECT_GT(MeanDifference(keyboard, 0, controller, 0, keyboard.width, keyboard.height), 1.0);
}

// The eighteen reports and the three maps: each one unlike every other of its kind.
TEST_F(UiContent, NoTwoReportsOrMapsLookAlike) {
    LoadTextureList();
    for (const std::string &prefix : {std::string("Report"), std::string("MapBG_")}) {
        std::vector<std::pair<std::string, Pixels>> pictures;
        for (const VulkanTexture &texture : TextureSlots) {
            const bool report = prefix == "Report" && texture.name_.rfind("Report", 0) == 0 &&
                                texture.name_.size() > 6 && std::isdigit(static_cast<unsigned char>(texture.name_[6]));
            const bool map = prefix == "MapBG_" && texture.name_.rfind("MapBG_", 0) == 0;
            if (texture.slotIndex >= 0 && (report || map)) {
                pictures.emplace_back(texture.name_, SlotPixels(texture.slotIndex));
            }
        }
        ASSERT_EQ(pictures.size(), prefix == "Report" ? 18u : 3u);
        for (size_t a = 0; a < pictures.size(); ++a) {
            for (size_t b = a + 1; b < pictures.size(); ++b) {
                const Pixels &pa = pictures[a].second;
                const Pixels &pb = pictures[b].second;
                ASSERT_EQ(pa.width, pb.width);
                EXPECT_GT(MeanDifference(pa, 0, pb, 0, pa.width, pa.height), 4.0)
                    << pictures[a].first << " and " << pictures[b].first;
            }
        }
    }
}

} // namespace

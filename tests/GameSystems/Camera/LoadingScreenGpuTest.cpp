// The shipped "Level Transition" prefab, copied the way the scene manager copies it, over a lit scene drawn by the
// real gather and frame with its staged sheet and clips: half covered, the scene reads half as bright; while it
// covers, the loading sprite shows nothing of its own; covered, the frame is black but for the loading sprite, which
// shows the sheet's colour of its current cell, and another cell a frame later.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Camera/LevelTransitionNames.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ImageReadback.h"
#include "tests/support/SpriteOverlayGpuTest.h"
#include "tools/loading_screen/LoadingScreenContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;

class LoadingScreenGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    LoadingScreenGpuTest() : SpriteOverlayGpuTest(kWidth, kHeight) {}

    // A lit wall filling the whole view, so that every pixel has something under the cover.
    void PlaceScene() override {
        scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
        scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        scene_->Box({0.0f, 0.0f, 0.0f}, {40.0f, 40.0f, 0.1f});
        scene_->Sun({30.0f, 20.0f, 0.0f}, 0.35f, false);
    }
    void SetUp() override {
        SpriteOverlayGpuTest::SetUp();
        savedDelta_ = DeltaTime;
        const std::string assets = std::string(std::getenv("LUMENWICK_STAGE")) + "/Assets/";
        const std::string sheetPath = assets + "Textures/" + loadingscreen::kSheetFile;
        // The decoded sheet, for the colours its cells hold.
        DDSImageData *data = ddsLoader::Load(sheetPath);
        ASSERT_NE(data, nullptr);
        sheetWidth_ = static_cast<uint32_t>(data->width);
        const uint32_t height = static_cast<uint32_t>(data->height);
        const std::vector<uint8_t> blocks(data->pixels, data->pixels + sheetWidth_ * height);
        sheetPixels_ = testing_support::DecodeBlocks(blocks, sheetWidth_, height, data->variant);
        ddsLoader::Free(data);
        // The sheet in its slot, as the texture list files it (sRGB).
        VulkanTexture &sheet = TextureSlots[static_cast<size_t>(loadingscreen::kSheetSlot)];
        TextureFreeSlots.push_front(loadingscreen::kSheetSlot);
        testing_support::CaptureOutput();
        VulkanTexture::LoadFile(sheetPath);
        sheet.colorSpace = 1;
        sheet.CreateImage();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
        ASSERT_EQ(sheet.slotIndex, loadingscreen::kSheetSlot);
        sheetLoaded_ = true;
        // The four clips, as the asset manager loads them.
        for (const loadingscreen::Clip &clip : loadingscreen::Clips()) {
            std::ifstream in = Serializer::OpenFile(assets + "SpriteAnimations/" + clip.name + ".sani");
            SpriteAnimation *animation = SpriteAnimation::Load(in);
            ASSERT_NE(animation, nullptr) << clip.name;
            clips_.push_back(animation);
        }
        prefab_ = Prefab::LoadFromFile(AssetRoot + "Prefabs\\" + kLevelTransitionPrefabName + ".pfb");
        ASSERT_NE(prefab_, nullptr);
        ASSERT_NE(prefab_->root_, nullptr);
    }
    void TearDown() override {
        DeltaTime = savedDelta_;
        if (prefab_ != nullptr) {
            MemoryPool::Delete(prefab_);
        }
        for (SpriteAnimation *clip : clips_) {
            AssetManager::SpriteAnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        if (sheetLoaded_) {
            if (VulkanCore::Device != VK_NULL_HANDLE) {
                vkDeviceWaitIdle(VulkanCore::Device);
            }
            TextureSlots[static_cast<size_t>(loadingscreen::kSheetSlot)].Destroy();
            TextureSlots[static_cast<size_t>(loadingscreen::kSheetSlot)] = VulkanTexture();
        }
        SpriteOverlayGpuTest::TearDown();
    }

    // The cell's colour in the middle of the cell as the camera's image holds it: the sheet is sampled as sRGB, and
    // the image keeps linear values.
    std::array<int, 3> DrawnCellColour(int32_t cell) const {
        const uint32_t x =
            (static_cast<uint32_t>(cell) % loadingscreen::kColumns) * loadingscreen::kCell + loadingscreen::kCell / 2;
        const uint32_t y =
            (static_cast<uint32_t>(cell) / loadingscreen::kColumns) * loadingscreen::kCell + loadingscreen::kCell / 2;
        const uint8_t *at = &sheetPixels_[(y * sheetWidth_ + x) * 4];
        std::array<int, 3> linear{};
        for (int c = 0; c < 3; ++c) {
            const float v = static_cast<float>(at[c]) / 255.0f;
            const float l = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
            linear[static_cast<size_t>(c)] = static_cast<int>(std::lround(l * 255.0f));
        }
        return linear;
    }

    // The loading sprite's rectangle in pixels, from its object's place and scale: a screen sprite spans a quarter of
    // its scale on each side of its centre, in device units (2 across), +y down.
    struct Rect {
        int left, top, right, bottom; // right and bottom excluded
        bool Contains(int x, int y, int margin) const {
            return x >= left - margin && x < right + margin && y >= top - margin && y < bottom + margin;
        }
    };
    static Rect SpriteRect(GameObject &loading) {
        const Vector3D at = loading.transform_.GetPosition();
        const Vector3D scale = loading.transform_.GetScale();
        const float cx = (at.x + 1.0f) * 0.5f * kWidth;
        const float cy = (at.y + 1.0f) * 0.5f * kHeight;
        const float hx = scale.x / 4.0f * kWidth / 2.0f;
        const float hy = scale.y / 4.0f * kHeight / 2.0f;
        return {static_cast<int>(std::lround(cx - hx)), static_cast<int>(std::lround(cy - hy)),
                static_cast<int>(std::lround(cx + hx)), static_cast<int>(std::lround(cy + hy))};
    }
    // Pixels of the image within the rectangle (shrunk by the margin) whose colour is off the expected by more than
    // the tolerance on a channel.
    static int OffInside(const testing_support::LitImage &image, const Rect &rect, int margin,
                         const std::function<std::array<int, 3>(int, int)> &expected, int tolerance) {
        int off = 0;
        for (int y = rect.top + margin; y < rect.bottom - margin; ++y) {
            for (int x = rect.left + margin; x < rect.right - margin; ++x) {
                const std::array<int, 3> got = image.Colour(x, y);
                const std::array<int, 3> want = expected(x, y);
                for (int c = 0; c < 3; ++c) {
                    if (std::abs(got[static_cast<size_t>(c)] - want[static_cast<size_t>(c)]) > tolerance) {
                        ++off;
                        break;
                    }
                }
            }
        }
        return off;
    }
    // Advances the loading animation by frames of 50 ms until its frame is the one given (at most a second).
    static bool AdvanceTo(LevelTransition &transition, int32_t frame) {
        DeltaTime = 0.05f;
        for (int i = 0; i < 20 && transition.loadingAnimator_->currentFrame_ != frame; ++i) {
            transition.OnUpdate();
        }
        return transition.loadingAnimator_->currentFrame_ == frame;
    }

    float savedDelta_ = 0.0f;
    Prefab *prefab_ = nullptr;
    std::vector<SpriteAnimation *> clips_;
    bool sheetLoaded_ = false;
    std::vector<uint8_t> sheetPixels_;
    uint32_t sheetWidth_ = 0;
};

TEST_F(LoadingScreenGpuTest, HalfCoveredHalvesTheSceneThenTheCoverIsBlackButForTheLoadingSpritesCurrentCell) {
    Frames();
    const testing_support::LitImage before = Read();
    GameObject *copy = MemoryPool::New<GameObject>(*prefab_->root_, false, true);
    ASSERT_NE(copy, nullptr);
    Keep(copy);
    auto *transition = copy->GetComponent<LevelTransition>();
    ASSERT_NE(transition, nullptr);
    copy->BroadcastOnLoad();
    ASSERT_NE(transition->sprite_, nullptr);
    ASSERT_NE(transition->loadingAnimator_, nullptr);
    ASSERT_NE(transition->loadingObject_, nullptr);
    const Rect rect = SpriteRect(*transition->loadingObject_);
    const auto lit = [&before](int x, int y) { return before.Colour(x, y); };
    for (const auto &[x, y] :
         {std::pair{160, 90}, std::pair{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}}) {
        const std::array<int, 3> c = before.Colour(x, y);
        ASSERT_GT(c[0] + c[1] + c[2], 120) << "the lit wall is seen at " << x << ", " << y;
    }
    Frames();
    EXPECT_EQ(OffInside(Read(), {0, 0, kWidth, kHeight}, 0, lit, 0), 0) << "switched off, nothing is drawn";

    // Half covered: every pixel at half its value, the loading sprite's area too, where only the cover shows.
    FixedTimeStep = 1.0f / 60.0f;
    TimeScale = 1.0f;
    DeltaTime = 0.05f;
    int covered = 0;
    transition->FadeOut([&covered] { ++covered; });
    for (int i = 0; i < 60 && transition->coverAlpha_ < 0.5f - 1e-4f; ++i) {
        transition->OnFixedUpdate();
    }
    ASSERT_NEAR(transition->sprite_->color.a, 0.5f, 1e-3f);
    ASSERT_TRUE(transition->loadingObject_->isActive) << "the loading sprite is on with the cover";
    transition->OnUpdate();
    Frames();
    const testing_support::LitImage half = Read();
    const auto halved = [&before](int x, int y) {
        const std::array<int, 3> c = before.Colour(x, y);
        return std::array<int, 3>{(c[0] + 1) / 2, (c[1] + 1) / 2, (c[2] + 1) / 2};
    };
    EXPECT_EQ(OffInside(half, {0, 0, kWidth, kHeight}, 0, halved, 3), 0);
    EXPECT_EQ(OffInside(half, rect, 0, halved, 3), 0) << "the loading sprite shows nothing of its own";

    // Covered: the clip in starts; black everywhere but in the loading sprite, which shows its cell's colour.
    for (int i = 0; i < 60 && transition->state_ != TRANSITION_LOADING_IN; ++i) {
        transition->OnFixedUpdate();
    }
    ASSERT_EQ(transition->state_, TRANSITION_LOADING_IN);
    transition->OnUpdate();
    Frames();
    const int32_t inCell = transition->loadingAnimator_->currentFrame_;
    const testing_support::LitImage full = Read();
    int lightOutside = 0;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            const std::array<int, 3> c = full.Colour(x, y);
            lightOutside += !rect.Contains(x, y, 1) && std::max({c[0], c[1], c[2]}) > 2 ? 1 : 0;
        }
    }
    EXPECT_EQ(lightOutside, 0) << "black outside the loading sprite";
    const auto cellOf = [this](int32_t cell) { return [this, cell](int, int) { return DrawnCellColour(cell); }; };
    EXPECT_EQ(OffInside(full, rect, 2, cellOf(inCell), 3), 0) << "cell " << inCell;
    EXPECT_EQ(covered, 0) << "the change waits for the clip in";

    // The clip in played out, the loop: two frames one cell apart show two colours.
    for (int i = 0; i < 40 && transition->state_ != TRANSITION_IDLE; ++i) {
        transition->OnUpdate();
        transition->OnFixedUpdate();
    }
    ASSERT_EQ(covered, 1);
    ASSERT_EQ(transition->loadingAnimator_->Clip()->name_, LoadingClip::kLoop);
    const loadingscreen::Clip &loop = loadingscreen::Clips()[2];
    ASSERT_TRUE(AdvanceTo(*transition, loop.firstCell + 2));
    Frames();
    const testing_support::LitImage first = Read();
    ASSERT_TRUE(AdvanceTo(*transition, loop.firstCell + 3));
    Frames();
    const testing_support::LitImage second = Read();
    EXPECT_EQ(OffInside(first, rect, 2, cellOf(loop.firstCell + 2), 3), 0);
    EXPECT_EQ(OffInside(second, rect, 2, cellOf(loop.firstCell + 3), 3), 0);
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    const std::array<int, 3> a = first.Colour(cx, cy);
    const std::array<int, 3> b = second.Colour(cx, cy);
    EXPECT_GT(std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}), 20)
        << "the loop moves on";
}

} // namespace

// The intro's first page drawn by the real renderer at 320 x 180 from the staged picture, font and skip gauge: the
// picture's centre at half opacity is halfway between the clear colour and the picture, the text box lights more
// pixels with each typed character, and the gauge dims while F is held.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Camera/CutsceneManager.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/GameSystems/Camera/CutscenePage.h"
#include "EngineLib/GameSystems/UI/Dialogue.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SpriteOverlayGpuTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr int32_t kPictureSlot = 31;
constexpr int32_t kGaugeSlot = 32;
constexpr uint32_t kFontSlot = 5;
constexpr int kF = 0x46;

class CutsceneGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    CutsceneGpuTest() : SpriteOverlayGpuTest(kWidth, kHeight) {}

    // Only the camera and its black: every lit pixel is the cutscene's.
    void PlaceScene() override {
        scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
        scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    }
    void SetUp() override {
        SpriteOverlayGpuTest::SetUp();
        const std::string stage = std::string(std::getenv("LUMENWICK_STAGE")) + "/Assets/";
        Load(kPictureSlot, stage + "Textures/UI/Cutscenes/IntroPage1.dds");
        Load(kGaugeSlot, stage + "Textures/UI/Cutscenes/SkipGauge.dds");
        testing_support::CaptureOutput();
        FontSlots[kFontSlot].Load(static_cast<int32_t>(kFontSlot), stage + "Fonts/DejaVuSans.cft");
        testing_support::TakeCapturedOutput();
        fontLoaded_ = FontSlots[kFontSlot].slotIndex == static_cast<int32_t>(kFontSlot);
        ASSERT_TRUE(fontLoaded_);
        // The keyboard's two states, filled by the test.
        Input::PreviousKeyState = previousKeys_.data();
        Input::CurrentKeyState = currentKeys_.data();
        Input::InputActive = 1;
        DeltaTime = 0.25f;
        TimeScale = 1.0f;
        Build();
    }
    void TearDown() override {
        Input::PreviousKeyState = nullptr;
        Input::CurrentKeyState = nullptr;
        scene_.reset();
        if (VulkanCore::Device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(VulkanCore::Device);
        }
        for (int32_t slot : {kPictureSlot, kGaugeSlot}) {
            TextureSlots[static_cast<size_t>(slot)].Destroy();
            TextureSlots[static_cast<size_t>(slot)] = VulkanTexture();
        }
        if (fontLoaded_) {
            FontSlots[kFontSlot].FreeResources();
            FontSlots[kFontSlot] = VulkanFont();
        }
        SpriteOverlayGpuTest::TearDown();
    }
    void Load(int32_t slot, const std::string &path) {
        TextureFreeSlots.push_front(slot);
        testing_support::CaptureOutput();
        VulkanTexture::LoadFile(path);
        TextureSlots[static_cast<size_t>(slot)].CreateImage();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << path;
        ASSERT_EQ(TextureSlots[static_cast<size_t>(slot)].slotIndex, slot) << path;
    }
    static GameObject *Child(GameObject *parent, const std::string &name, const Vector3D &position = {},
                             const Vector3D &scale = {1.0f, 1.0f, 1.0f}) {
        GameObject *child = MemoryPool::New<GameObject>(name, Vector3D{}, Vector3D{}, Vector3D{1.0f, 1.0f, 1.0f});
        parent->transform_.AddChild(&child->transform_);
        child->transform_.SetLocalPosition(position);
        child->transform_.SetLocalScale(scale);
        return child;
    }
    static SpriteRenderer *Sprite(GameObject *object, int32_t slot, int32_t order) {
        auto *sprite = object->AddComponent<SpriteRenderer>();
        sprite->indexSprite.textureIndex = static_cast<uint32_t>(slot);
        sprite->sortingOrder = order;
        sprite->OnLoad();
        return sprite;
    }

    // The intro's first page as its scene places it, centred: the manager, "Pages" with "Page1" (its picture and
    // its dialogue), the text box near the bottom and the skip gauge in the top right corner.
    void Build() {
        GameObject *box = scene_->Object(CutsceneChild::kDialogueBox, {-0.75f, 0.7f, 0.0f});
        text_ = box->AddComponent<FontRenderer>();
        text_->indexFont.fontIndex = kFontSlot;
        text_->isScreenSpace = true;
        text_->fontSize = 15.0f;
        text_->lineSpacing = 40.0f;
        text_->sortingOrder = 10;
        text_->OnLoad();
        GameObject *root = scene_->Object("Cutscene", {});
        manager_ = root->AddComponent<CutsceneManager>();
        manager_->timeNeededToSkip_ = 1.0f;
        GameObject *pages = Child(root, CutsceneChild::kPages);
        GameObject *pageObject = Child(pages, CutscenePageName::kPage1, {}, {1.3f, 2.311f, 1.0f});
        page_ = pageObject->AddComponent<CutscenePage>();
        page_->fadeInSpeed_ = 0.05f;
        page_->waitTime_ = 100.0f;
        picture_ = Sprite(Child(pageObject, CutsceneChild::kImage, {}, {1.6f, 0.8f, 1.6f}), kPictureSlot, 0);
        picture_->color.a = 0.0f;
        dialogue_ = Child(pageObject, CutsceneChild::kDialogue)->AddComponent<Dialogue>();
        dialogue_->lines = {DialogueLines("The workshop went quiet.")};
        dialogue_->stutterDuration = 0.0f;
        GameObject *skip = Child(root, CutsceneChild::kSkip, {0.86f, -0.78f, 0.0f});
        gauge_ = Sprite(Child(skip, CutsceneChild::kSkipGauge, {}, {0.25f, 0.444f, 1.0f}), kGaugeSlot, 20);
        dialogue_->OnInit();
        page_->OnInit();
        manager_->OnInit();
    }
    // One update of the cutscene, in the order the scene's broadcast runs them, then the frames.
    void Update() {
        std::copy(currentKeys_.begin(), currentKeys_.end(), previousKeys_.begin());
        currentKeys_[kF] = fHeld_ ? 0x80 : 0;
        manager_->OnUpdate();
        page_->OnUpdate();
        dialogue_->OnUpdate();
    }
    // The summed brightness of the pixels of a rectangle whose brightness passes the threshold, and their count.
    std::pair<long, int> Lit(int left, int top, int right, int bottom, int threshold = 40) {
        const testing_support::LitImage image = Read();
        long sum = 0;
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const std::array<int, 3> c = image.Colour(x, y);
                const int brightness = c[0] + c[1] + c[2];
                if (brightness > threshold) {
                    sum += brightness;
                    ++count;
                }
            }
        }
        return {sum, count};
    }

    std::array<std::uint8_t, 256> previousKeys_{};
    std::array<std::uint8_t, 256> currentKeys_{};
    bool fHeld_ = false;
    bool fontLoaded_ = false;
    FontRenderer *text_ = nullptr;
    CutsceneManager *manager_ = nullptr;
    CutscenePage *page_ = nullptr;
    Dialogue *dialogue_ = nullptr;
    SpriteRenderer *picture_ = nullptr;
    SpriteRenderer *gauge_ = nullptr;
};

TEST_F(CutsceneGpuTest, TheFadingPictureTheTypedTextAndTheSkipGaugeShowInTheFrame) {
    Frames();
    const std::array<int, 3> clear = Centre();
    EXPECT_LT(clear[0] + clear[1] + clear[2], 6) << "nothing drawn before the page plays";

    // Half faded in after ten updates at 0.05; full after twenty.
    for (int i = 0; i < 10; ++i) {
        Update();
    }
    ASSERT_NEAR(picture_->color.a, 0.5f, 1e-5f);
    Frames();
    const std::array<int, 3> half = Centre();
    // The text box gains a character with each update: one more tick, a few more lit pixels.
    const int textTop = static_cast<int>((0.7f + 1.0f) / 2.0f * kHeight) - 12; // above the baseline
    const auto typedBefore = Lit(0, textTop, static_cast<int>(kWidth), static_cast<int>(kHeight), 120);
    const std::string shownBefore = text_->textMultiline.text;
    for (int i = 0; i < 10; ++i) {
        Update();
    }
    ASSERT_EQ(picture_->color.a, 1.0f);
    Frames();
    const std::array<int, 3> full = Centre();
    ASSERT_GT(full[0] + full[1] + full[2], 60) << "the picture's centre is lit";
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(half[channel], (clear[channel] + full[channel]) / 2.0, 3.0)
            << "channel " << channel << ": clear " << clear[channel] << ", full " << full[channel];
    }
    const auto typedAfter = Lit(0, textTop, static_cast<int>(kWidth), static_cast<int>(kHeight), 120);
    EXPECT_GT(text_->textMultiline.text.size(), shownBefore.size());
    EXPECT_GT(typedBefore.second, 0) << "\"" << shownBefore << "\" is drawn";
    EXPECT_GT(typedAfter.second, typedBefore.second) << "\"" << text_->textMultiline.text << "\" lights more";
    // One tick: one more character, more pixels.
    Update();
    Frames();
    const auto oneMore = Lit(0, textTop, static_cast<int>(kWidth), static_cast<int>(kHeight), 120);
    EXPECT_GT(oneMore.second, typedAfter.second) << "\"" << text_->textMultiline.text << "\"";

    // The gauge: full, then dimmed at half time with F held, then full again on release.
    const int gaugeX = static_cast<int>((0.86f + 1.0f) / 2.0f * kWidth);
    const int gaugeY = static_cast<int>((-0.78f + 1.0f) / 2.0f * kHeight);
    const auto gaugeFull = Lit(gaugeX - 12, gaugeY - 12, gaugeX + 12, gaugeY + 12);
    ASSERT_GT(gaugeFull.second, 20) << "the gauge is drawn";
    fHeld_ = true;
    Update(); // down in the current state only
    Update();
    Update();
    ASSERT_FLOAT_EQ(gauge_->color.a, 0.5f);
    Frames();
    const auto gaugeHalf = Lit(gaugeX - 12, gaugeY - 12, gaugeX + 12, gaugeY + 12);
    EXPECT_LT(gaugeHalf.first, gaugeFull.first * 3 / 4) << "dimmed while F is held";
    EXPECT_GT(gaugeHalf.first, 0);
    fHeld_ = false;
    Update();
    Frames();
    const auto gaugeBack = Lit(gaugeX - 12, gaugeY - 12, gaugeX + 12, gaugeY + 12);
    EXPECT_NEAR(static_cast<double>(gaugeBack.first), static_cast<double>(gaugeFull.first),
                static_cast<double>(gaugeFull.first) * 0.02);
}

} // namespace

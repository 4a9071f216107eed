// The HUD drawn over a lit scene by the real renderer at 320x180, in one test on one device: the player's bar
// losing half his health (the green bar halves on the next frame, the yellow one after the delay and the drain),
// the low-health overlay's red edge at its peak and gone once the health is back, and a prompt's image growing
// frame by frame.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/LowHpPlayerScreenEffect.h"
#include "EngineLib/GameSystems/UI/PlayerHealthbarController.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "tests/support/SpriteOverlayGpuTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool Green(const std::array<int, 3> &c) {
    return c[1] > 200 && c[0] < 60 && c[2] < 60;
}
bool Yellow(const std::array<int, 3> &c) {
    return c[0] > 200 && c[1] > 200 && c[2] < 60;
}
bool Grey(const std::array<int, 3> &c) {
    return std::abs(c[0] - c[1]) < 8 && std::abs(c[1] - c[2]) < 8 && c[0] > 90 && c[0] < 170;
}
bool Magenta(const std::array<int, 3> &c) {
    return c[0] > 200 && c[2] > 200 && c[1] < 60;
}

class HudGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    HudGpuTest() : SpriteOverlayGpuTest(320, 180) {}
    void SetUp() override {
        SpriteOverlayGpuTest::SetUp();
        DeltaTime = 1.0f / 60.0f;
        TimeScale = 1.0f;
        // The player as the bar and the overlay read him: his hit points.
        GameObject *player = scene_->Object(kPlayerObjectName, {0.0f, -10.0f, 0.0f});
        character_ = player->AddComponent<PlayerCharacter>();
        character_->maxHp_ = 100.0f;
        character_->currHp_ = 100.0f;
    }
    void TearDown() override {
        TimeScale = 1.0f;
        SpriteOverlayGpuTest::TearDown();
    }

    // A white screen sprite of the colour on a new child of the holder (which takes it along when it goes).
    static SpriteRenderer *Child(GameObject *holder, const char *name, const Color &colour, const Vector3D &at,
                                 const Vector3D &scale) {
        auto *object = MemoryPool::New<GameObject>(name, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                                   Vector3D(1.0f, 1.0f, 1.0f));
        holder->transform_.AddChild(object);
        object->transform_.SetLocalPosition(at);
        object->transform_.SetLocalScale(scale);
        auto *sprite = object->AddComponent<SpriteRenderer>();
        sprite->indexSprite.textureIndex = static_cast<uint32_t>(kWhiteSlot);
        sprite->color = colour;
        sprite->sortingOrder = 10;
        sprite->OnLoad();
        return sprite;
    }
    // A bar of the HUD in its own row of the screen.
    static SpriteRenderer *Bar(GameObject *holder, const char *name, const Color &colour, float y) {
        return Child(holder, name, colour, {0.0f, y, 0.0f}, {0.6f, 0.08f, 1.0f});
    }

    // Pixels passing the test in the rows [from, to) of the last frame.
    int CountInRows(int from, int to, bool (*test)(const std::array<int, 3> &)) const {
        const testing_support::LitImage image = Read();
        int count = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < static_cast<int>(image.width); ++x) {
                count += test(image.Colour(x, y)) ? 1 : 0;
            }
        }
        return count;
    }
    // The frame's row band, well clear of the other two bars (the lit box behind is grey too).
    int FramePixels() const { return CountInRows(30, 60, Grey); }

    // The three parts of the test, one device between them: each leaves the screen as it found it.
    void BarHalves();
    void OverlayReddensTheCorners();
    void PromptGrows();

    PlayerCharacter *character_ = nullptr;
};

void HudGpuTest::BarHalves() {
    GameObject *hud = scene_->Object("HUD", {});
    Bar(hud, BarChild::kOuter, Color(0.5f, 0.5f, 0.5f, 1.0f), -0.5f);
    Bar(hud, BarChild::kSub, Color(1.0f, 1.0f, 0.0f, 1.0f), 0.0f);
    Bar(hud, BarChild::kInner, Color(0.0f, 1.0f, 0.0f, 1.0f), 0.5f);
    auto *bar = hud->AddComponent<PlayerHealthbarController>();
    bar->delay_ = 0.3f;
    bar->OnInit();
    bar->OnUpdate();
    Frames();
    const int green = CountPixels(Green);
    const int yellow = CountPixels(Yellow);
    const int grey = FramePixels();
    ASSERT_GT(green, 150) << "the full bars are seen";
    ASSERT_GT(yellow, 150);
    ASSERT_GT(grey, 150);

    character_->currHp_ = 50.0f;
    bar->OnUpdate();
    Frames();
    EXPECT_NEAR(CountPixels(Green), green / 2, green / 50) << "the health at once";
    EXPECT_EQ(CountPixels(Yellow), yellow) << "the delayed bar waits";
    EXPECT_EQ(FramePixels(), grey) << "the frame stays";

    int frames = 0;
    while (bar->healthUpdating_ && frames < 120) {
        bar->OnUpdate();
        ++frames;
    }
    EXPECT_GE(frames, 30) << "0.3 s of delay and 0.2 s of drain";
    Frames();
    EXPECT_NEAR(CountPixels(Yellow), yellow / 2, yellow / 50) << "the delayed bar has caught up";
    EXPECT_NEAR(CountPixels(Green), green / 2, green / 50);
}

void HudGpuTest::OverlayReddensTheCorners() {
    const auto corner = [this] { return Read().Colour(3, 3); };
    Frames();
    const auto before = corner();
    ASSERT_LT(before[0], 120) << "room for the red to show";

    SpriteRenderer *sprite = WhiteSprite("LowHp", Color(1.0f, 0.0f, 0.0f, 1.0f), true);
    auto *overlay = sprite->owner_.Get()->AddComponent<LowHpPlayerScreenEffect>();
    overlay->hpThreshold_ = 20.0f;
    overlay->fadeInSpeed_ = 4.0f;
    overlay->fadeOutSpeed_ = 2.0f;
    overlay->minAlpha_ = 0.3f;
    overlay->OnInit();
    overlay->OnLateUpdate();
    Frames();
    EXPECT_NEAR(corner()[0], before[0], 8) << "above the threshold the overlay is clear";

    character_->currHp_ = 20.0f;
    TimeScale = 0.1f; // slow motion changes nothing: the overlay runs on real time
    int frames = 0;
    while (!overlay->fadingOut_ && frames < 100) {
        overlay->OnLateUpdate();
        ++frames;
    }
    EXPECT_EQ(frames, 15) << "1 / (4 a second) in 1/60 s frames";
    Frames();
    const auto peak = corner();
    EXPECT_GT(peak[0] - before[0], 100) << "red " << before[0] << " -> " << peak[0];

    character_->currHp_ = 60.0f;
    for (int i = 0; i < 60; ++i) {
        overlay->OnLateUpdate();
    }
    ASSERT_EQ(sprite->color.a, 0.0f);
    Frames();
    const auto after = corner();
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(after[channel], before[channel], 8) << channel;
    }
    TimeScale = 1.0f;
}

void HudGpuTest::PromptGrows() {
    GameObject *prompt = scene_->Object("DeployPromptBox", {});
    Child(prompt, PromptChild::kKeyboardImage, Color(1.0f, 0.0f, 1.0f, 1.0f), {}, {0.5f, 0.5f, 1.0f});
    auto *component = prompt->AddComponent<ButtonPrompt>();
    component->fadeDuration_ = 1.0f;
    component->idleDuration_ = 1.0f;
    component->OnInit();
    component->OnUpdate();
    Frames();
    EXPECT_EQ(CountPixels(Magenta), 0) << "hidden until someone enters";

    // The player's capsule touches the trigger.
    auto *capsule = scene_->Object("PlayerCapsule", {})->AddComponent<CapsuleCollider>();
    auto *walker = capsule->owner_.Get()->AddComponent<PlayerCharacter>();
    walker->maxHp_ = 1.0f;
    CollisionInfo info;
    info.colliderB = capsule;
    component->OnFixedUpdate();
    component->OnTrigger(info);
    ASSERT_TRUE(component->shown_);
    DeltaTime = 0.25f;
    component->OnUpdate();
    Frames();
    const int quarter = CountPixels(Magenta);
    component->OnUpdate();
    Frames();
    const int half = CountPixels(Magenta);
    EXPECT_GT(quarter, 20) << "a quarter grown";
    EXPECT_GT(half, quarter * 3) << "twice the width and height: four times the pixels";
}

// One frame set for the whole HUD: the bars, then the overlay, then a prompt.
TEST_F(HudGpuTest, TheBarsTheLowHealthOverlayAndAPromptDrawAsTheyChange) {
    {
        SCOPED_TRACE("the health bar");
        BarHalves();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("the low-health overlay");
        OverlayReddensTheCorners();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("a prompt");
        PromptGrows();
    }
}

} // namespace

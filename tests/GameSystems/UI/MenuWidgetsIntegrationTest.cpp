// A drag-and-drop button under the headless mouse (it follows the pointer at z 0 from the first drag frame, is never
// highlighted, prints its three lines) and a button's breathing prompt icon with and without a pad at scene start.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/UI/ButtonScale.h"
#include "EngineLib/GameSystems/UI/DragAndDropButton.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MenuWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::MenuWorld;
using MenuWidgetsTest = MenuWorld;

// The steps are enter, press, drag, drag beyond the rectangle and release, each with a frame of
// its own. The press frame leaves the piece where it is; the next frame with the button held is
// the first to move it.
TEST_F(MenuWidgetsTest, ADragAndDropButtonFollowsThePointerAtDepthZeroAndIsNeverHighlighted) {
    GameObject *screen = Screen(MenuScreen::kSettings);
    GameObject *piece = MakeChild(screen, "Piece");
    // x and y already match the first pointer position, so only the depth of 0.7 can tell a click
    // from a drag, which sets it to 0.
    piece->transform_.SetPosition(Vector3D(0.3f, 0.2f, 0.7f));
    auto *drag = piece->AddComponent<DragAndDropButton>();
    UIManager::Init();
    ASSERT_EQ(UIManager::Buttons.size(), 1u);

    // Take() hands over what was printed since the last call. The second check therefore also
    // shows that the press and both drag frames print nothing.
    testing_support::CapturedOutput output;
    MouseTo(0.3f, 0.2f);
    Frame();
    EXPECT_EQ(output.Take(), "ENTA \n");
    HoldLeft(true);
    Frame(); // the press: a click, which does nothing
    EXPECT_NEAR(piece->transform_.GetPosition().z, 0.7f, 1e-6f) << "not moved by the click";
    MouseTo(0.35f, 0.22f);
    Frame();
    Vector3D at = piece->transform_.GetPosition();
    EXPECT_NEAR(at.x, 0.35f, 0.005f);
    EXPECT_NEAR(at.y, 0.22f, 0.005f);
    EXPECT_EQ(at.z, 0.0f) << "the first drag frame puts it at depth 0";
    EXPECT_FALSE(drag->highlighted);
    MouseTo(-0.6f, -0.5f); // far outside its old rectangle, the button still held
    Frame();
    at = piece->transform_.GetPosition();
    EXPECT_NEAR(at.x, -0.6f, 0.005f);
    EXPECT_NEAR(at.y, -0.5f, 0.005f);
    HoldLeft(false);
    Frame();
    EXPECT_EQ(output.Take(), "LELEASE \n");
    EXPECT_FALSE(drag->highlighted);
    EXPECT_FALSE(UIManager::LeftSelector.Get()->isActive) << "no selectors beside it";
}

TEST_F(MenuWidgetsTest, APadAtSceneStartShowsTheControllerIconAndItBreathesWithScaledTime) {
    // The pad must be connected before OnInit, which settles the icon's picture and its base
    // scale.
    SetPad(0);
    Frame(); // the pad is polled: connected
    ASSERT_TRUE(Input::GamepadConnected);
    GameObject *prompt = Loose("Prompt");
    // The icon sits two levels below the component's object, so the search has to go deeper than
    // direct children.
    GameObject *icon = MakeChild(MakeChild(prompt, "Frame"), ButtonScale::kIconName);
    icon->transform_.SetLocalScale(0.5f, 0.5f, 0.5f);
    auto *sprite = icon->AddComponent<SpriteRenderer>();
    sprite->indexSprite = VulkanTextureData{294};
    auto *scale = prompt->AddComponent<ButtonScale>();
    scale->OnInit();
    EXPECT_EQ(sprite->indexSprite.textureIndex, ButtonScale::kControllerIconSlot);
    // With a pad the base scale is replaced, 0.5 becoming 0.251; without one, as in the next test,
    // the icon's own scale is kept.
    EXPECT_EQ(scale->baseScale, Vector3D(0.251f, 0.251f, 0.251f));

    float peak = 0.0f;
    float trough = 1.0f;
    // A frame adds 0.125 s, so 16 frames last 2 s and cover more than one wave of 2π/5, about 1.26
    // s. Frame 3 gives sin(1.875), about 0.954, and frame 8 gives sin(5), about -0.959, enough to
    // pass both 4.5 % limits below.
    for (int frame = 1; frame <= 16; ++frame) {
        Frame();
        const float t = 0.125f * static_cast<float>(frame);
        const float expected = 0.251f * (1.0f + 0.05f * std::sin(5.0f * t));
        const Vector3D now = icon->transform_.localScale_;
        ASSERT_NEAR(now.x, expected, 1e-5f) << "frame " << frame;
        ASSERT_NEAR(now.y, expected, 1e-5f) << "frame " << frame;
        // Only x and y breathe; z stays exactly at the base.
        ASSERT_EQ(now.z, 0.251f);
        peak = std::max(peak, now.x);
        trough = std::min(trough, now.x);
    }
    EXPECT_GT(peak, 0.251f * 1.045f);
    EXPECT_LT(trough, 0.251f * 0.955f);

    // The last frame left x near 0.244, so going back to the base of 0.251 would fail as well as
    // moving on.
    TimeScale = 0.0f;
    const Vector3D frozen = icon->transform_.localScale_;
    Frames(3);
    EXPECT_EQ(icon->transform_.localScale_, frozen);
}

TEST_F(MenuWidgetsTest, WithoutAPadTheIconKeepsItsPictureAndWithoutAnIconNothingMoves) {
    GameObject *prompt = Loose("Prompt");
    GameObject *icon = MakeChild(prompt, ButtonScale::kIconName);
    icon->transform_.SetLocalScale(0.4f, 0.2f, 1.0f);
    auto *sprite = icon->AddComponent<SpriteRenderer>();
    sprite->indexSprite = VulkanTextureData{294};
    auto *scale = prompt->AddComponent<ButtonScale>();
    scale->OnInit();
    EXPECT_EQ(sprite->indexSprite.textureIndex, 294u);
    EXPECT_EQ(scale->baseScale, Vector3D(0.4f, 0.2f, 1.0f));
    Frames(2);
    // Two frames make t = 0.25, so x is 0.4 * (1 + 0.05 * sin(1.25)), about 0.419, worked from the
    // icon's own x.
    EXPECT_NEAR(icon->transform_.localScale_.x, 0.4f * (1.0f + 0.05f * std::sin(5.0f * 0.25f)), 1e-5f);

    GameObject *bare = Loose("Bare");
    // The child is not named kIconName, so no target is found, and time stays at 0 although three
    // frames pass.
    GameObject *other = MakeChild(bare, "Icon");
    other->transform_.SetLocalScale(0.3f, 0.3f, 0.3f);
    auto *inert = bare->AddComponent<ButtonScale>();
    inert->OnInit();
    Frames(3);
    EXPECT_FALSE(inert->target.IsSet());
    EXPECT_EQ(inert->time, 0.0f);
    EXPECT_EQ(other->transform_.localScale_, Vector3D(0.3f, 0.3f, 0.3f));
}

} // namespace

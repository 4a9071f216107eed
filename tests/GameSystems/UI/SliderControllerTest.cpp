// The slider knob: where OnInit puts it from the value it edits, what a pointer along the track writes into that value
// and into the label, and what a missing target, an empty range or a missing label leave alone.
#include "EngineLib/GameSystems/UI/SliderController.h"

#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A knob on a settings screen at the origin, its track at world y 0.4 and z 0.2, and its label elsewhere.
class SliderControllerTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        screen_ = Make("SettingMenu");
        // The x of 0.03 is not the result of any row below, and y and z are not zero, so a write
        // to the wrong axis shows.
        knob_ = MakeChild(screen_, "VolumeSlider", {0.03f, 0.4f, 0.2f});
        slider_ = knob_->AddComponent<SliderController>();
        labelObject_ = Make("VolumeText");
        font_ = labelObject_->AddComponent<FontRenderer>();
        // A marker text: if it is still there, nothing wrote to the label.
        font_->textMultiline.text = "before";
        slider_->fontObjName = "VolumeText";
    }
    void TearDown() override {
        GameObject::Destroy(screen_);
        GameObject::Destroy(labelObject_);
        ObjectWorld::TearDown();
    }

    Vector3D Local() const { return knob_->transform_.localPosition_; }

    GameObject *screen_ = nullptr;
    GameObject *knob_ = nullptr;
    SliderController *slider_ = nullptr;
    GameObject *labelObject_ = nullptr;
    FontRenderer *font_ = nullptr;
    // The number being edited. The slider holds a plain pointer to it, so it lives in the fixture
    // and outlasts the slider, which TearDown destroys.
    float value_ = 0.0f;
};

TEST_F(SliderControllerTest, OnInitPlacesTheKnobFromTheValueAndShowsIt) {
    struct Row {
        float min;
        float max;
        float value;
        float x;
        const char *text;
    };
    // The track runs from x -0.1 to 0.1, so x = -0.1 + 0.2 * (value - min) / (max - min). For 1.6
    // in 1 to 2.2 that is half the range, hence 0; for 0.75 in 0 to 1 it is 0.05. The label shows
    // the value itself with two decimals, not the percentage.
    for (const Row &row : {Row{0.0f, 1.0f, 0.75f, 0.05f, "0.75"}, Row{0.0f, 1.0f, 0.0f, -0.1f, "0.00"},
                           Row{-1.0f, 3.0f, 3.0f, 0.1f, "3.00"}, Row{1.0f, 2.2f, 1.6f, 0.0f, "1.60"}}) {
        SCOPED_TRACE(row.text);
        slider_->min = row.min;
        slider_->max = row.max;
        value_ = row.value;
        slider_->target = &value_;
        // One knob serves all rows, so each OnInit must place it afresh from the value, wherever
        // the previous row left it.
        slider_->OnInit();
        const Vector3D world = knob_->transform_.GetPosition();
        EXPECT_NEAR(world.x, row.x, 1e-6f);
        EXPECT_NEAR(world.y, 0.4f, 1e-6f);
        EXPECT_NEAR(world.z, 0.2f, 1e-6f);
        EXPECT_EQ(slider_->Label(), font_);
        EXPECT_EQ(font_->textMultiline.text, row.text);
    }
}

TEST_F(SliderControllerTest, APointerAlongTheTrackMovesTheKnobAndWritesTheValue) {
    struct Row {
        const char *what;
        float min;
        float max;
        bool withTarget;
        float pointerX;
        float localX;
        float value;
        const char *text;
    };
    // The inverse of the placement: x is clamped to -0.1 to 0.1, then value = min + (x + 0.1) /
    // 0.2 * (max - min). Pointer x 0.05 in 0 to 2 is three quarters of the track and gives 1.5. In
    // an empty range the knob still follows the pointer, but every position gives min. Without a
    // target value_ keeps its 0.25 and the label reads 0.00.
    const Row rows[] = {
        {"far right stops at the end and writes max", 0.5f, 2.5f, true, 5.0f, 0.1f, 2.5f, "2.50"},
        {"far left stops at the start and writes min", 0.5f, 2.5f, true, -5.0f, -0.1f, 0.5f, "0.50"},
        {"the centre writes the middle", 0.0f, 1.0f, true, 0.0f, 0.0f, 0.5f, "0.50"},
        {"a point along the track", 0.0f, 2.0f, true, 0.05f, 0.05f, 1.5f, "1.50"},
        {"an empty range writes min", 2.0f, 2.0f, true, 0.05f, 0.05f, 2.0f, "2.00"},
        {"without a target the knob moves", 0.0f, 1.0f, false, -0.025f, -0.025f, 0.25f, "0.00"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        slider_->min = row.min;
        slider_->max = row.max;
        value_ = 0.25f;
        slider_->target = row.withTarget ? &value_ : nullptr;
        slider_->OnInit(); // binds the label
        // The pointer's y is far from the knob's 0.4, so a knob that followed it would fail the y
        // check.
        slider_->SetFromPointer({row.pointerX, -0.9f});
        EXPECT_NEAR(Local().x, row.localX, 1e-6f);
        EXPECT_NEAR(Local().y, 0.4f, 1e-6f) << "only the pointer's x counts";
        EXPECT_NEAR(Local().z, 0.2f, 1e-6f);
        EXPECT_NEAR(value_, row.value, 1e-6f);
        EXPECT_EQ(font_->textMultiline.text, row.text);
    }
}

TEST_F(SliderControllerTest, AnEmptyRangeLeavesTheKnobWhereItIs) {
    // With max equal to min the placement formula would divide by zero, so OnInit leaves x at
    // 0.03. The label still shows the target's 0.90, which is not clamped to the range.
    slider_->min = slider_->max = 0.5f;
    value_ = 0.9f;
    slider_->target = &value_;
    slider_->OnInit();
    EXPECT_NEAR(knob_->transform_.GetPosition().x, 0.03f, 1e-6f);
    EXPECT_EQ(font_->textMultiline.text, "0.90");
}

TEST_F(SliderControllerTest, WithoutItsLabelNoTextIsWritten) {
    value_ = 0.5f;
    slider_->target = &value_;
    slider_->fontObjName = "NoSuchText";
    slider_->OnInit();
    EXPECT_FALSE(slider_->label.IsSet());
    slider_->SetFromPointer({0.1f, 0.0f});
    // The right end of the track in the default range of 0 to 1: the value is written even though
    // there is no label to show it.
    EXPECT_EQ(value_, 1.0f);
    EXPECT_EQ(font_->textMultiline.text, "before");

    // An object of that name without a font renderer forgets a label bound before.
    slider_->fontObjName = "VolumeText";
    slider_->OnInit();
    ASSERT_EQ(slider_->Label(), font_);
    GameObject *plain = Make("PlainText");
    slider_->fontObjName = "PlainText";
    // Running OnInit again looks the label up again; the object is found but has no font renderer,
    // so the old link is dropped rather than kept.
    slider_->OnInit();
    EXPECT_EQ(slider_->Label(), nullptr);
    // OnInit may have written to the label while it was bound, so a new marker is set before the
    // pointer moves.
    font_->textMultiline.text = "kept";
    slider_->SetFromPointer({-0.1f, 0.0f});
    EXPECT_EQ(font_->textMultiline.text, "kept");
    GameObject::Destroy(plain);

    // A label destroyed after it was bound is never written (the sanitizer reports a touch of freed memory).
    slider_->fontObjName = "VolumeText";
    slider_->OnInit();
    // The object keeps its name and loses only the renderer, so Label() must find out that its
    // stored reference is stale.
    ASSERT_TRUE(labelObject_->RemoveComponent<FontRenderer>());
    EXPECT_EQ(slider_->Label(), nullptr);
    slider_->SetFromPointer({0.0f, 0.0f});
    EXPECT_EQ(value_, 0.5f);
}

TEST_F(SliderControllerTest, ACopyKeepsTheTargetAndTheLabel) {
    slider_->min = -2.0f;
    slider_->max = 6.0f;
    slider_->target = &value_;
    slider_->OnInit();
    auto *copy = dynamic_cast<SliderController *>(slider_->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->min, -2.0f);
    EXPECT_EQ(copy->max, 6.0f);
    // The pointer is copied, not the number: the original and the copy edit the same value_.
    EXPECT_EQ(copy->target, &value_);
    EXPECT_EQ(copy->fontObjName, "VolumeText");
    // The link is copied as well, so the copy can write to the label without an OnInit of its own.
    EXPECT_EQ(copy->Label(), font_);
    EXPECT_EQ(copy->owner_.Get(), nullptr);
    value_ = 1.25f;
    // The copy has no owner, so this also shows that UpdateLabel needs only the target and the
    // label, not a knob object.
    copy->UpdateLabel();
    EXPECT_EQ(font_->textMultiline.text, "1.25");
    MemoryPool::Delete(copy);
}

} // namespace

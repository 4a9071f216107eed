// The interactable UI base: its table and its absence from the registry, the scale and sprite its OnInit gives, its
// copy, the base bodies of its operations, the pointer events HitTest draws from the pointer and the left mouse button
// (read through the headless mouse and the keyboard poll, a frame at a time), and Select with the selector arrows.
#include "EngineLib/GameSystems/UI/InteractableUI.h"

#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "Platform/Headless.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ProbeComponent.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

// Writes each operation it receives, by name.
class RecordingElement : public InteractableUI {
    COMPONENT_TYPE(RecordingElement);

public:
    // Grows until cleared. Frame clears it before each test, while direct calls such as Select add
    // to what is there.
    std::vector<std::string> calls;
    // The pointer positions passed to OnDrag; Frame leaves this list alone, so the test empties it
    // between rows.
    std::vector<Vector2D> drags;

    // The overrides replace the base bodies and just take notes, so a change of state in the
    // pointer tests comes from HitTest itself. OnPadConfirm, RefreshObject and SetHighlighted are
    // left as the base has them.
    void OnPointerExit() override { calls.push_back("OnPointerExit"); }
    void OnPointerEnter() override { calls.push_back("OnPointerEnter"); }
    void OnPointerStay() override { calls.push_back("OnPointerStay"); }
    void OnClick() override { calls.push_back("OnClick"); }
    void OnDrag(Vector2D pointer) override {
        calls.push_back("OnDrag");
        drags.push_back(pointer);
    }
    void OnPointerRelease() override { calls.push_back("OnPointerRelease"); }
    void OnPointerLeave() override { calls.push_back("OnPointerLeave"); }
};

// An element whose rectangle has edges that floats hold exactly: centre (0.5, -0.25), half-extents 0.125 x 0.0625.
constexpr float kCentreX = 0.5f;
constexpr float kCentreY = -0.25f;
// Half-extents are the element's sizes times its screen scale factor: 0.25 * 0.5 = 0.125 here and
// 0.125 * 0.5 = 0.0625 below. Changing colX_, colY_ or the factor in SetUp means changing these
// too.
constexpr float kHalfW = 0.125f;
constexpr float kHalfH = 0.0625f;
const Vector2D kInside{kCentreX, kCentreY};
const Vector2D kOutside{-0.75f, 0.5f};

// Drives one element through InteractableUI::HitTest a frame at a time. Left feeds the mouse
// button through the real keyboard poll, Frame adds the focus and the pointer, and the element
// records what it was told.
class InteractableUITest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        hl::SetFocus(Window::Handle);
        // The key state buffers must exist before the first poll in Left; TearDown frees them.
        Input::InitKeyStates();
        object_ = Make("Element", {kCentreX, kCentreY, 0.0f});
        element_ = object_->AddComponent<RecordingElement>();
        element_->colX_ = 0.25f;
        element_->colY_ = 0.125f;
        element_->screenScaleFactor_ = 0.5f;
    }
    void TearDown() override {
        // The selector references are static and would otherwise carry over into the next test.
        UIManager::Reset();
        GameObject::Destroy(object_);
        Input::FreeKeyStates();
        Window::Reset();
        ObjectWorld::TearDown();
    }

    // The left button as the next keyboard poll reads it: pressed or released through the headless mouse.
    void Left(bool down) {
        // The headless mouse is told of changes only, so asking for the same state twice sends
        // nothing.
        if (down != leftDown_) {
            down ? hl::PressMouseButton(VK_LBUTTON) : hl::ReleaseMouseButton(VK_LBUTTON);
            leftDown_ = down;
        }
        // Polls even when nothing changed. A press counts as new for one poll, and it is the next
        // poll that turns it into a held button.
        Input::PollKeyboard();
    }
    // One frame: the button's state this frame, the focus as the game loop writes it, then the test.
    bool Frame(const Vector2D &pointer, bool down, bool focus = true) {
        Left(down);
        Input::InputActive = focus ? 1 : 0;
        // Cleared just before the test, so Called sees this frame's operations and no earlier
        // ones.
        element_->calls.clear();
        return InteractableUI::HitTest(element_, pointer);
    }
    // Anything but exactly one call gives a text that matches no operation, so a frame with two
    // events or none fails the comparison.
    std::string Called() const { return element_->calls.size() == 1 ? element_->calls[0] : "(not one call)"; }

    GameObject *object_ = nullptr;
    RecordingElement *element_ = nullptr;
    bool leftDown_ = false;
};

TEST_F(InteractableUITest, ItsTableAndDefaultsAndItIsNotARegisteredType) {
    testing_support::ExpectTableRows(InteractableUI::PropertyTable(), "InteractableUI",
                                     {{"Component", 41, 0, nullptr},
                                      {"colX_", 2, 0, "How Wide the Button is"},
                                      {"colY_", 2, 0, "How Tall the Button is"},
                                      {"screenScaleFactor_", 2, 0, "Offset"},
                                      {"defaultSelected_", 1, 0, "Set the Button to be the default selected"}});
    const InteractableUI fresh;
    EXPECT_EQ(fresh.colX_, 0.2f);
    EXPECT_EQ(fresh.colY_, 0.1f);
    EXPECT_EQ(fresh.screenScaleFactor_, 0.5f);
    EXPECT_FALSE(fresh.defaultSelected_);
    EXPECT_FALSE(fresh.highlighted);
    EXPECT_EQ(fresh.pointerState, 0);
    EXPECT_EQ(fresh.lastPointerEvent, 0);
    EXPECT_FALSE(fresh.spriteRef.IsSet());

    // Asking for the type by name yields nothing, although the same class can be added directly
    // through the template, as the test of the base bodies does.
    EXPECT_EQ(ComponentRegistry::AddComponent("class InteractableUI", object_), nullptr);
    EXPECT_EQ(object_->GetComponent<InteractableUI>(), element_) << "nothing was added";
    const auto &types = ComponentRegistry::ComponentTypeList();
    EXPECT_EQ(
        std::count_if(types.begin(), types.end(),
                      [](const ComponentType &t) { return std::strcmp(t.typeName, "class InteractableUI") == 0; }),
        0);
}

TEST_F(InteractableUITest, TheTwelveOperationsFollowTheComponentsOwnInSlotOrder) {
    // A pointer to a virtual member holds its slot's byte offset in the table plus one.
    const auto slot = [](auto member) {
        // On this ABI a pointer to a member function is two words: the function or table offset,
        // then an adjustment of the object pointer. The static_assert stops the build where that
        // size differs.
        std::uintptr_t words[2];
        static_assert(sizeof(member) == sizeof(words));
        std::memcpy(words, &member, sizeof(words));
        EXPECT_EQ(words[0] & 1u, 1u) << "a virtual operation";
        // The integer division also drops the added one: with 8-byte pointers, slot 20 is stored
        // as 161, and 161 / 8 gives 20 again.
        return static_cast<std::ptrdiff_t>(words[0] / sizeof(void *));
    };
    const std::vector<std::ptrdiff_t> slots = {
        slot(&InteractableUI::RefreshObject),    slot(&InteractableUI::OnPointerExit),
        slot(&InteractableUI::OnPointerEnter),   slot(&InteractableUI::OnPointerStay),
        slot(&InteractableUI::OnClick),          slot(&InteractableUI::OnPadDecrease),
        slot(&InteractableUI::OnPadConfirm),     slot(&InteractableUI::OnDrag),
        slot(&InteractableUI::OnPointerRelease), slot(&InteractableUI::OnPointerLeave),
        slot(&InteractableUI::Navigate),         slot(&InteractableUI::SetHighlighted)};
    EXPECT_GT(slots[0], slot(&Component::OnPropertiesChanged));
    // The operations must fill consecutive slots in the order listed, so inserting, removing or
    // moving a virtual declaration in the class fails here.
    for (std::size_t i = 1; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i], slots[i - 1] + 1) << i;
    }
}

TEST_F(InteractableUITest, OnInitGivesTheNormalScaleAndBindsTheFirstSprite) {
    GameObject *parent = Make("Screen");
    // An uneven parent scale shows whether the size is set in world terms.
    parent->transform_.SetScale({2.0f, 4.0f, 1.0f});
    parent->transform_.AddChild(&object_->transform_);
    element_->OnInit();
    EXPECT_FALSE(element_->spriteRef.IsSet()) << "no sprite on the object";
    const Vector3D scale = object_->transform_.GetScale();
    // The world scale is twice colX_ and colY_, 0.5 by 0.25, whatever the parent's 2 by 4. Set as
    // a local scale it would have come out as 1 by 1.
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_FLOAT_EQ(scale.y, 0.25f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);

    auto *first = object_->AddComponent<SpriteRenderer>();
    // OnInit runs a second time on the same element, now with a sprite to bind.
    element_->OnInit();
    EXPECT_EQ(element_->spriteRef.Get(), first);
    EXPECT_EQ(element_->spriteRef.ownerId, object_->uid_);

    // The copy: every field, unattached, the sprite reference resolving again.
    element_->pointerState = 5;
    element_->lastPointerEvent = 6;
    element_->highlighted = true;
    element_->defaultSelected_ = true;
    element_->screenScaleFactor_ = 0.75f;
    auto *copy = dynamic_cast<RecordingElement *>(element_->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->colX_, 0.25f);
    EXPECT_EQ(copy->colY_, 0.125f);
    EXPECT_EQ(copy->screenScaleFactor_, 0.75f);
    EXPECT_EQ(copy->pointerState, 5);
    EXPECT_EQ(copy->lastPointerEvent, 6);
    EXPECT_TRUE(copy->highlighted);
    EXPECT_TRUE(copy->defaultSelected_);
    // The copy has no owner of its own, yet its reference leads to the sprite on the original's
    // object.
    EXPECT_EQ(copy->spriteRef.Get(), first);
    EXPECT_EQ(copy->owner_.Get(), nullptr);
    // The clone is attached to nothing, so the test has to free it.
    MemoryPool::Delete(copy);
    // Detached first, so that the parent is destroyed without object_ below it; TearDown destroys
    // object_ itself.
    object_->transform_.DetachFromParent();
    GameObject::Destroy(parent);
}

TEST_F(InteractableUITest, TheBaseBodies) {
    InteractableUI *base = object_->AddComponent<InteractableUI>();
    GameObject *child = MakeChild(object_, "Glyph");
    child->AddComponent<testing_support::Probe>("glyph");
    testing_support::ProbeTrace().clear();
    base->RefreshObject();
    EXPECT_EQ(testing_support::ProbeTrace(), std::vector<std::string>{"glyph:Update"}) << "the object's subtree";
    object_->SetActive(false, true);
    base->RefreshObject();
    // The trace still holds the one entry from before, so the second call added nothing.
    EXPECT_EQ(testing_support::ProbeTrace().size(), 1u) << "an inactive object gets no update";

    // The recording element does not override this operation; the base body passes it on to the
    // virtual OnClick, so confirming on the pad acts like a click.
    element_->OnPadConfirm();
    EXPECT_EQ(element_->calls, std::vector<std::string>{"OnClick"});
    base->SetHighlighted(true);
    EXPECT_TRUE(base->highlighted);
    base->SetHighlighted(false);
    EXPECT_FALSE(base->highlighted);
}

TEST_F(InteractableUITest, EachPointerStateAndButtonGiveOneEvent) {
    struct Row {
        const char *what;
        std::int32_t state;
        std::int32_t last;
        // The last event separates two cases that share state 5: held outside after a drag (5) the
        // drag goes on, while held outside after a release (6) the element exits.
        bool inside;
        bool before;
        bool now;
        bool focus;
        const char *called;
        // As the rows pair them: 0 exit, 1 enter, 2 stay, 3 click, 4 leave, 5 drag and 6 release.
        std::int32_t event;
        // A click leaves the state as it was (0 stays 0, 2 stays 2), a release gives 5, and both
        // ways of leaving give 0. State 2 leaves with OnPointerLeave, state 1 with OnPointerExit.
        std::int32_t stateAfter;
    };
    const Row rows[] = {
        {"enters", 0, 0, true, false, false, true, "OnPointerEnter", 1, 1},
        {"enters holding the button", 0, 0, true, true, true, true, "OnPointerEnter", 1, 1},
        {"pressed on entry clicks", 0, 0, true, false, true, true, "OnClick", 3, 0},
        {"released on entry", 0, 0, true, true, false, true, "OnPointerRelease", 6, 5},
        {"stays", 1, 1, true, false, false, true, "OnPointerStay", 2, 2},
        {"held after entering drags", 1, 1, true, true, true, true, "OnDrag", 5, 5},
        {"pressed while hovering", 2, 2, true, false, true, true, "OnClick", 3, 2},
        {"released while hovering", 2, 2, true, true, false, true, "OnPointerRelease", 6, 5},
        {"held while dragging", 5, 5, true, true, true, true, "OnDrag", 5, 5},
        {"released inside after a drag", 5, 5, true, true, false, true, "OnPointerRelease", 6, 5},
        {"up after a release stays", 5, 6, true, false, false, true, "OnPointerStay", 2, 2},
        {"leaves after hovering", 2, 2, false, false, false, true, "OnPointerLeave", 4, 0},
        {"leaves after hovering, held", 2, 5, false, true, true, true, "OnPointerLeave", 4, 0},
        {"leaves after entering", 1, 1, false, false, false, true, "OnPointerExit", 0, 0},
        {"a drag goes on outside", 5, 5, false, true, true, true, "OnDrag", 5, 5},
        {"released outside after a drag", 5, 5, false, true, false, true, "OnPointerExit", 0, 0},
        {"held outside after a release", 5, 6, false, true, true, true, "OnPointerExit", 0, 0},
        {"outside", 0, 0, false, false, true, true, "OnPointerExit", 0, 0},
        {"no focus: a press is no click", 0, 0, true, false, true, false, "OnPointerEnter", 1, 1},
        {"no focus: held is no drag", 1, 1, true, true, true, false, "OnPointerStay", 2, 2},
        {"no focus: a release is none", 2, 2, true, true, false, false, "OnPointerStay", 2, 2},
        {"no focus: a drag ends outside", 5, 5, false, true, true, false, "OnPointerExit", 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // This poll becomes the previous button state for the poll inside Frame. With before false
        // and now true the frame sees a fresh press; with both true it sees a held button.
        Left(row.before);
        element_->pointerState = row.state;
        element_->lastPointerEvent = row.last;
        element_->highlighted = true;
        const Vector2D pointer = row.inside ? kInside : kOutside;
        // The result tells whether the pointer is over the rectangle, so a drag that continues
        // outside still returns false.
        EXPECT_EQ(Frame(pointer, row.now, row.focus), row.inside);
        EXPECT_EQ(Called(), row.called);
        EXPECT_EQ(element_->lastPointerEvent, row.event);
        EXPECT_EQ(element_->pointerState, row.stateAfter);
        EXPECT_FALSE(element_->highlighted) << "cleared by every test";
        // OnDrag receives the pointer unchanged, also when it lies outside the rectangle.
        if (row.event == 5) {
            ASSERT_EQ(element_->drags.size(), 1u);
            EXPECT_EQ(element_->drags[0].x, pointer.x);
            EXPECT_EQ(element_->drags[0].y, pointer.y);
        }
        element_->drags.clear();
    }
}

TEST_F(InteractableUITest, TheRectanglesEdgesAreInside) {
    const Vector2D onEdges[] = {{kCentreX - kHalfW, kCentreY},
                                {kCentreX + kHalfW, kCentreY},
                                {kCentreX, kCentreY - kHalfH},
                                {kCentreX, kCentreY + kHalfH},
                                {kCentreX + kHalfW, kCentreY + kHalfH}};
    for (const Vector2D &p : onEdges) {
        // Each point starts as a fresh entry, without the state the previous one left.
        element_->pointerState = 0;
        EXPECT_TRUE(Frame(p, false)) << p.x << ", " << p.y;
    }
    // A power of two, so adding it to the edges stays exact: 0.5 + 0.125 + 1/1024 = 0.6259765625.
    // The misses are real ones and not rounding.
    constexpr float kJust = 1.0f / 1024.0f;
    const Vector2D beyond[] = {{kCentreX - kHalfW - kJust, kCentreY},
                               {kCentreX + kHalfW + kJust, kCentreY},
                               {kCentreX, kCentreY - kHalfH - kJust},
                               {kCentreX, kCentreY + kHalfH + kJust}};
    for (const Vector2D &p : beyond) {
        EXPECT_FALSE(Frame(p, false)) << p.x << ", " << p.y;
    }
}

TEST_F(InteractableUITest, SequencesOfFrames) {
    struct FrameRow {
        Vector2D pointer;
        bool down;
        bool focus;
        const char *called;
        std::int32_t stateAfter;
    };
    struct Sequence {
        const char *what;
        std::vector<FrameRow> frames;
    };
    // Half a unit to the right of the centre, well past the half-width of 0.125, but level with
    // the element.
    const Vector2D outsideNear{kCentreX + 0.5f, kCentreY};
    // Here the state runs on from frame to frame instead of being set. In the first sequence the
    // click on entry leaves state 0, so the next held frame counts as entering, and the drag
    // starts one frame later.
    const std::vector<Sequence> sequences = {
        {"a press on the frame of entry clicks; the next frame held enters",
         {{kOutside, false, true, "OnPointerExit", 0},
          {kInside, true, true, "OnClick", 0},
          {kInside, true, true, "OnPointerEnter", 1},
          {kInside, true, true, "OnDrag", 5}}},
        {"holding the button: click, drags, release, then stay",
         {{kInside, false, true, "OnPointerEnter", 1},
          {kInside, false, true, "OnPointerStay", 2},
          {kInside, true, true, "OnClick", 2},
          {kInside, true, true, "OnDrag", 5},
          {kInside, true, true, "OnDrag", 5},
          {kInside, false, true, "OnPointerRelease", 5},
          {kInside, false, true, "OnPointerStay", 2}}},
        {"a drag off the element keeps dragging; released outside it exits",
         {{kInside, false, true, "OnPointerEnter", 1},
          {kInside, true, true, "OnClick", 1},
          {kInside, true, true, "OnDrag", 5},
          {outsideNear, true, true, "OnDrag", 5},
          {kOutside, true, true, "OnDrag", 5},
          {kOutside, false, true, "OnPointerExit", 0}}},
        {"leaving right after entering exits",
         {{kInside, false, true, "OnPointerEnter", 1}, {kOutside, false, true, "OnPointerExit", 0}}},
        {"without the focus only enter and stay",
         {{kInside, true, false, "OnPointerEnter", 1},
          {kInside, true, false, "OnPointerStay", 2},
          {kInside, false, false, "OnPointerStay", 2},
          {kOutside, true, false, "OnPointerLeave", 0}}},
    };
    for (const Sequence &sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        element_->pointerState = 0;
        element_->lastPointerEvent = 0;
        Left(false);
        // The second poll makes the previous state released too; after one alone, a button held at
        // the end of the last sequence would look just released in the first frame.
        Left(false);
        int n = 0;
        for (const FrameRow &frame : sequence.frames) {
            Frame(frame.pointer, frame.down, frame.focus);
            EXPECT_EQ(Called(), frame.called) << "frame " << n;
            EXPECT_EQ(element_->pointerState, frame.stateAfter) << "frame " << n;
            ++n;
        }
    }
}

TEST_F(InteractableUITest, SelectHighlightsEntersAndPlacesTheArrowsBesideTheObject) {
    // Without arrows the selection still happens.
    object_->transform_.SetPosition({0.5f, -0.25f, 0.75f});
    // The selector references are still unset at this point, and the call must cope with that.
    InteractableUI::Select(element_);
    EXPECT_TRUE(element_->highlighted);
    EXPECT_EQ(element_->calls, std::vector<std::string>{"OnPointerEnter"});

    GameObject *left = Make("LeftSelector");
    GameObject *right = Make("RightSelector");
    // The arrows start inactive, so being active afterwards is the work of Select.
    left->SetActive(false, true);
    right->SetActive(false, true);
    UIManager::LeftSelector.SetResolved(left->uid_, left->GetName(), left);
    UIManager::RightSelector.SetResolved(right->uid_, right->GetName(), right);
    element_->highlighted = false;
    InteractableUI::Select(element_);
    EXPECT_TRUE(element_->highlighted);
    EXPECT_TRUE(left->isActive);
    EXPECT_TRUE(right->isActive);
    const Vector3D l = left->transform_.GetPosition();
    const Vector3D r = right->transform_.GetPosition();
    // The distance is 0.55 times colX_, 0.55 * 0.25 = 0.1375, which puts the arrows at x = 0.6375
    // and 0.3625; y and z are the object's own.
    EXPECT_FLOAT_EQ(l.x, 0.5f + 0.55f * 0.25f) << "the left arrow at the larger x";
    EXPECT_FLOAT_EQ(r.x, 0.5f - 0.55f * 0.25f);
    EXPECT_FLOAT_EQ(l.y, -0.25f);
    EXPECT_FLOAT_EQ(r.y, -0.25f);
    EXPECT_FLOAT_EQ(l.z, 0.75f);
    EXPECT_FLOAT_EQ(r.z, 0.75f);

    UIManager::HideSelectors();
    EXPECT_FALSE(left->isActive);
    EXPECT_FALSE(right->isActive);
    GameObject::Destroy(left);
    UIManager::PlaceSelectors(0.2f, {0.0f, 0.0f, 0.0f}); // one arrow gone: the other is still placed
    EXPECT_TRUE(right->isActive);
    // A width of 0.2 around the origin gives 0.55 * 0.2 = 0.11, on the negative side for the right
    // arrow.
    EXPECT_FLOAT_EQ(right->transform_.GetPosition().x, -0.11f);
    GameObject::Destroy(right);
}

} // namespace

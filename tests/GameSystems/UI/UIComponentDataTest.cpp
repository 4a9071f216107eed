// The stored data of the slider and the cursor controller: their tables and defaults, their registry entries, and a
// prefab holding both with every stored value changed that writes, reads back and writes again unchanged.
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/GameSystems/UI/SliderController.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using UIComponentDataTest = testing_support::ObjectWorld;

// The slider's target and label have no row in its table, so they are not among its stored
// properties; the cursor controller stores nothing beyond the Component row.
TEST_F(UIComponentDataTest, TheTables) {
    testing_support::ExpectTableRows(SliderController::PropertyTable(), "SliderController",
                                     {{"Component", 41, 0, nullptr},
                                      {"min", 2, 0, "Min value"},
                                      {"max", 2, 0, "Max value"},
                                      {"fontObjName", 3, 0, "Font displayer name"}});
    testing_support::ExpectTableRows(CursorController::PropertyTable(), "CursorController",
                                     {{"Component", 41, 0, nullptr}});
    // Built without an owner or OnInit, so these are the values a slider has before anything is
    // read into it.
    const SliderController fresh;
    EXPECT_EQ(fresh.min, 0.0f);
    EXPECT_EQ(fresh.max, 1.0f);
    EXPECT_EQ(fresh.target, nullptr);
    EXPECT_EQ(fresh.fontObjName, "");
    EXPECT_FALSE(fresh.label.IsSet());
}

TEST_F(UIComponentDataTest, BothAreAddedByTheirTypeNames) {
    GameObject *object = Make("Menu");
    // The registry key includes the word class and a space. The cast checks that the key made the
    // right type, not merely that it made something.
    EXPECT_NE(dynamic_cast<SliderController *>(ComponentRegistry::AddComponent("class SliderController", object)),
              nullptr);
    EXPECT_NE(dynamic_cast<CursorController *>(ComponentRegistry::AddComponent("class CursorController", object)),
              nullptr);
    // Two components on the object show that the registry attached what it created as well as
    // returning it.
    EXPECT_EQ(object->components_.size(), 2u);
    EXPECT_TRUE(ComponentRegistry::RemoveComponent("class CursorController", object));
    EXPECT_EQ(object->GetComponent<CursorController>(), nullptr);
    GameObject::Destroy(object);
}

// Every stored value is moved off its default first: a property lost in writing or reading would
// come back as its default and be caught in the comparison.
TEST_F(UIComponentDataTest, APrefabWithEveryValueChangedRoundTripsByteForByte) {
    GameObject *root = Make("Settings");
    GameObject *knob = MakeChild(root, "GammaSlider", {0.05f, 0.25f, 0.0f});
    GameObject *pointer = MakeChild(root, "Pointer", {0.0f, 0.0f, 0.5f});
    auto *slider = dynamic_cast<SliderController *>(ComponentRegistry::AddComponent("class SliderController", knob));
    auto *cursor = dynamic_cast<CursorController *>(ComponentRegistry::AddComponent("class CursorController", pointer));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(cursor, nullptr);
    // A path is the table's name followed by the row's name, and values inherited from the base go
    // through the Component row. Both -2.5 and 7.25 are exact in binary, so they lose nothing to
    // rounding when stored.
    ASSERT_TRUE(slider->SetByPath("SliderController/min", property::value(-2.5f)));
    ASSERT_TRUE(slider->SetByPath("SliderController/max", property::value(7.25f)));
    ASSERT_TRUE(slider->SetByPath("SliderController/fontObjName", property::value(std::string("Gamma Text"))));
    ASSERT_TRUE(slider->SetByPath("SliderController/Component/isEnabled", property::value(false)));
    ASSERT_TRUE(cursor->SetByPath("CursorController/Component/isEnabled", property::value(false)));
    // Taken before the prefab is written, as text keyed by property path, so the values read back
    // are compared with what went in.
    const auto sliderValues = testing_support::PropertyValues(*slider);
    const auto cursorValues = testing_support::PropertyValues(*cursor);
    const auto bareSlider = testing_support::PropertyValues(SliderController());
    const auto bareCursor = testing_support::PropertyValues(CursorController());
    // Guards the test's own setup. A property added later to either component fails here until a
    // line above changes it from its default. Pointers are paired so that the maps are not copied.
    for (const auto &[values, bare] : {std::pair{&sliderValues, &bareSlider}, std::pair{&cursorValues, &bareCursor}}) {
        // Checked first because at() throws for a path that the default component does not have.
        ASSERT_EQ(values->size(), bare->size());
        for (const auto &[path, text] : *values) {
            EXPECT_NE(text, bare->at(path)) << path << " is still at its default";
        }
    }

    Prefab *prefab = testing_support::RoundTripPrefab(root, "Settings", 900456);
    ASSERT_NE(prefab, nullptr);
    // The components are looked up by their children's names in the prefab's own tree, so they are
    // not the slider and cursor built above.
    const auto *readSlider = testing_support::ChildComponent<SliderController>(prefab->root_, "GammaSlider");
    const auto *readCursor = testing_support::ChildComponent<CursorController>(prefab->root_, "Pointer");
    ASSERT_NE(readSlider, nullptr);
    ASSERT_NE(readCursor, nullptr);
    // Compares every property by path, so a failure covers a missing row as well as a changed
    // value.
    EXPECT_EQ(testing_support::PropertyValues(*readSlider), sliderValues);
    EXPECT_EQ(testing_support::PropertyValues(*readCursor), cursorValues);
    EXPECT_EQ(readSlider->fontObjName, "Gamma Text");
    EXPECT_EQ(readSlider->target, nullptr) << "the edited value is never stored";
    // The prefab that was read back and the hierarchy built by hand are separate trees, so each is
    // released by itself.
    MemoryPool::Delete(prefab);
    GameObject::Destroy(root);
}

} // namespace

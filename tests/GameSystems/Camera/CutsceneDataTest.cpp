// The stored data of the cutscene components: their tables and defaults, their registry entries, and a prefab of a
// page tree with every stored value changed and lines with "~" and blanks that writes, reads back and writes again
// unchanged.
#include "EngineLib/GameSystems/Camera/CreditsCutscenePage.h"
#include "EngineLib/GameSystems/Camera/CutsceneManager.h"
#include "EngineLib/GameSystems/Camera/CutscenePage.h"
#include "EngineLib/GameSystems/UI/Dialogue.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CutsceneDataTest = testing_support::ObjectWorld;

// Checks the cutscene components from their property tables to a stored prefab. The first test
// compares tables and constructed values, the second adds and removes the types by name on one
// object, and the third sends a changed page tree through a prefab. In that last test the order
// matters: fields are set, the property records are rebuilt, the values are captured, and only
// then is the tree written and the result compared with the capture.
TEST_F(CutsceneDataTest, TheTablesAndDefaults) {
    testing_support::ExpectTableRows(Dialogue::PropertyTable(), "Dialogue",
                                     {{"Component", 41, 0, nullptr},
                                      {"stutterDuration", 2, 0, nullptr},
                                      {"dialogueIntervalDuration", 2, 0, nullptr},
                                      {"lineDuration", 2, 0, nullptr},
                                      {"lines", 34, 0, nullptr}});
    // In these tables the flags carry 1 and the float fields 2, so changing a field's type has to
    // change its row too.
    testing_support::ExpectTableRows(CutscenePage::PropertyTable(), "CutscenePage",
                                     {{"Component", 41, 0, nullptr},
                                      {"textSpeed_", 2, 0, nullptr},
                                      {"fadeInSpeed_", 2, 0, nullptr},
                                      {"dontFadeOut_", 1, 0, nullptr},
                                      {"fadeOutSpeed_", 2, 0, nullptr},
                                      {"usePreviousTex_", 1, 0, nullptr},
                                      {"changePageAutomatically_", 1, 0, nullptr},
                                      {"waitTime_", 2, 0, nullptr}});
    // The first row names CutscenePage, not Component: the page's own fields are reached through
    // the base table and are not listed again here.
    testing_support::ExpectTableRows(CreditsCutscenePage::PropertyTable(), "CreditsCutscenePage",
                                     {{"CutscenePage", 41, 0, nullptr},
                                      {"image2FadeInSpeed_", 2, 0, nullptr},
                                      {"image2FadeOutSpeed_", 2, 0, nullptr},
                                      {"image3FadeInSpeed_", 2, 0, nullptr},
                                      {"creditsScrollSpeed_", 2, 0, nullptr},
                                      {"posToEnd_", 2, 0, nullptr},
                                      {"waitTimeBeforeMainMenu_", 2, 0, nullptr},
                                      {"lwkFadeOutSpeed_", 2, 0, nullptr},
                                      {"changeToMenu_", 1, 0, nullptr}});
    testing_support::ExpectTableRows(CutsceneManager::PropertyTable(), "CutsceneManager",
                                     {{"Component", 41, 0, nullptr}, {"timeNeededToSkip_", 2, 0, nullptr}});
    testing_support::ExpectTableRows(CutsceneTransition::PropertyTable(), "CutsceneTransition",
                                     {{"Component", 41, 0, nullptr}, {"duration", 2, 0, nullptr}});

    const Dialogue dialogue;
    EXPECT_EQ(dialogue.stutterDuration, 0.05f);
    EXPECT_EQ(dialogue.dialogueIntervalDuration, 3.0f);
    // This must be an ASSERT, since the next line indexes entry 0 and would read past the end of
    // an empty list.
    ASSERT_EQ(dialogue.lines.size(), 1u) << "one entry with empty texts";
    EXPECT_EQ(dialogue.lines[0], DialogueLines());
    // Both timers start far above the default durations of 0.05 and 3.0, not at zero. A float
    // holds 1e8 exactly, so plain equality is enough.
    EXPECT_EQ(dialogue.stutterTimer_, 1e8f);
    EXPECT_EQ(dialogue.intervalTimer_, 1e8f);
    const CutscenePage page;
    // A page counts as playing and fading in from construction, although its fade speed is still 0
    // until a stored value is set.
    EXPECT_TRUE(page.fadingIn_);
    EXPECT_TRUE(page.isPlaying_);
    EXPECT_EQ(page.fadeInSpeed_, 0.0f);
    const CreditsCutscenePage credits;
    EXPECT_FALSE(credits.changeToMenu_);
    EXPECT_EQ(credits.logoSprite_, nullptr);
    const CutsceneManager manager;
    EXPECT_EQ(manager.timeNeededToSkip_, 0.0f);
    EXPECT_TRUE(manager.pages_.empty());
    const CutsceneTransition transition;
    EXPECT_EQ(transition.duration, 5.0f);
}

TEST_F(CutsceneDataTest, AllFiveAreAddedAndRemovedByTheirTypeNames) {
    GameObject *object = Make("Page");
    // Each component is removed before the next is added, so CutscenePage and the
    // CreditsCutscenePage derived from it are never on the object together.
    for (const char *name : {"class Dialogue", "class CutscenePage", "class CreditsCutscenePage",
                             "class CutsceneManager", "class CutsceneTransition"}) {
        SCOPED_TRACE(name);
        Component *component = ComponentRegistry::AddComponent(name, object);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->typeName_, name);
        EXPECT_TRUE(ComponentRegistry::RemoveComponent(name, object));
    }
    // Shows that removal takes the components off the object's list and does not merely report
    // success.
    EXPECT_TRUE(object->components_.empty());
    // This suite uses ObjectWorld directly, without a list of made objects, so the test destroys
    // its own.
    GameObject::Destroy(object);
}

TEST_F(CutsceneDataTest, APageTreeWithEveryValueChangedRoundTripsByteForByte) {
    // The tree has three levels: the manager on the root, the credits page and the transition
    // together on Page1, and the dialogue on a child of Page1.
    GameObject *root = Make("Cutscene");
    auto *manager = dynamic_cast<CutsceneManager *>(ComponentRegistry::AddComponent("class CutsceneManager", root));
    GameObject *page = MakeChild(root, "Page1");
    auto *credits =
        dynamic_cast<CreditsCutscenePage *>(ComponentRegistry::AddComponent("class CreditsCutscenePage", page));
    auto *transition =
        dynamic_cast<CutsceneTransition *>(ComponentRegistry::AddComponent("class CutsceneTransition", page));
    GameObject *text = MakeChild(page, "Dialogue");
    auto *dialogue = dynamic_cast<Dialogue *>(ComponentRegistry::AddComponent("class Dialogue", text));
    // A failed add and a component of the wrong type both give null from the casts, so all four
    // are checked before the first field is written.
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(transition, nullptr);
    ASSERT_NE(dialogue, nullptr);
    manager->timeNeededToSkip_ = 1.5f;
    transition->duration = 7.25f;
    // The fields from textSpeed_ to waitTime_ are inherited from CutscenePage and the rest are the
    // credits page's own. The float values all differ, so two fields swapped in the file would be
    // noticed.
    credits->textSpeed_ = 0.5f;
    credits->fadeInSpeed_ = 0.05f;
    credits->dontFadeOut_ = true;
    credits->fadeOutSpeed_ = 0.02f;
    credits->usePreviousTex_ = true;
    credits->changePageAutomatically_ = true;
    credits->waitTime_ = 2.5f;
    credits->image2FadeInSpeed_ = 0.03f;
    credits->image2FadeOutSpeed_ = 0.04f;
    credits->image3FadeInSpeed_ = 0.06f;
    credits->creditsScrollSpeed_ = 0.125f;
    credits->posToEnd_ = 12.5f;
    credits->waitTimeBeforeMainMenu_ = 4.0f;
    credits->lwkFadeOutSpeed_ = 0.01f;
    credits->changeToMenu_ = true;
    dialogue->stutterDuration = 0.08f;
    dialogue->dialogueIntervalDuration = 1.75f;
    dialogue->lineDuration = 9.0f;
    // The four lines cover a break inside a text, an empty text, blanks at both ends and doubled
    // in the middle, and a text made of breaks alone.
    dialogue->lines = {DialogueLines("The strings~hold."), DialogueLines(""), DialogueLines("  two  spaces  "),
                       DialogueLines("~~")};
    // The constructor already turns "~" into a newline, so the field holds the converted text
    // before anything is written.
    ASSERT_EQ(dialogue->lines[0].text, "The strings\nhold.");
    for (Component *component : std::vector<Component *>{manager, credits, transition, dialogue}) {
        // isEnabled comes from the Component base, so it has to leave its default as well for the
        // check below to hold.
        component->isEnabled = false;
        // Rebuilt after the last field change and before the values are captured.
        component->RebuildPropertyRecords();
    }
    const auto managerValues = testing_support::PropertyValues(*manager);
    const auto creditsValues = testing_support::PropertyValues(*credits);
    const auto transitionValues = testing_support::PropertyValues(*transition);
    const auto dialogueValues = testing_support::PropertyValues(*dialogue);
    // Pairs each capture with the values of a newly constructed component of the same type. The
    // dialogue is not in this list; it is covered by the comparisons after the read.
    for (const auto &[values, bare] :
         {std::pair{&managerValues, testing_support::PropertyValues(CutsceneManager())},
          std::pair{&creditsValues, testing_support::PropertyValues(CreditsCutscenePage())},
          std::pair{&transitionValues, testing_support::PropertyValues(CutsceneTransition())}}) {
        ASSERT_EQ(values->size(), bare.size());
        for (const auto &[path, value] : *values) {
            // A value left at its default would compare equal after the read even if it had never
            // been stored. changeToMenu_, for instance, starts false and is set to true, so losing
            // it shows.
            EXPECT_NE(value, bare.at(path)) << path << " is still at its default";
        }
    }

    // The returned prefab belongs to this test and is deleted at the end, apart from the original
    // tree.
    Prefab *prefab = testing_support::RoundTripPrefab(root, "Cutscene", 900871);
    ASSERT_NE(prefab, nullptr);
    auto *readManager = prefab->root_->GetComponent<CutsceneManager>();
    auto *readCredits = testing_support::ChildComponent<CreditsCutscenePage>(prefab->root_, "Page1");
    auto *readTransition = testing_support::ChildComponent<CutsceneTransition>(prefab->root_, "Page1");
    ASSERT_NE(readManager, nullptr);
    ASSERT_NE(readCredits, nullptr);
    ASSERT_NE(readTransition, nullptr);
    // The dialogue sits one level below the page, so it is looked up from the object that owns the
    // credits component just read.
    Transform *readText = readCredits->owner_.Get()->transform_.FindChild("Dialogue", false);
    ASSERT_NE(readText, nullptr);
    auto *readDialogue = readText->GetGameObject()->GetComponent<Dialogue>();
    ASSERT_NE(readDialogue, nullptr);
    // The captures were taken from the original components before writing, so these compare the
    // read tree with the source and not with itself.
    EXPECT_EQ(testing_support::PropertyValues(*readManager), managerValues);
    EXPECT_EQ(testing_support::PropertyValues(*readCredits), creditsValues);
    EXPECT_EQ(testing_support::PropertyValues(*readTransition), transitionValues);
    EXPECT_EQ(testing_support::PropertyValues(*readDialogue), dialogueValues);
    // Guards the indices 0 to 3 used below.
    ASSERT_EQ(readDialogue->lines.size(), 4u);
    // These look at the text fields themselves: the newline is back in the first line, the outer
    // and doubled blanks are kept, and "~~" has become two newlines.
    EXPECT_EQ(readDialogue->lines[0].text, "The strings\nhold.");
    EXPECT_EQ(readDialogue->lines[1].text, "");
    EXPECT_EQ(readDialogue->lines[2].text, "  two  spaces  ");
    EXPECT_EQ(readDialogue->lines[3].text, "\n\n");
    MemoryPool::Delete(prefab);
    GameObject::Destroy(root);
}

} // namespace

// The report grid's pad neighbours from the reports found: the wrap-around walks of a column, the rule across the
// columns with its tie to the lower report, the fallback to a back button under the parent, the back button's two
// ends, the exact printed lines, and the objects whose names hold no report number.
#include "EngineLib/GameSystems/UI/ButtonLayoutHelper.h"

#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SetUp.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Links = std::array<std::string, 4>;

// Where the menu's back button is: a direct child of the buttons' parent, under another child, or nowhere.
enum class Back { kSibling, kUnderSibling, kNone };

// Each test builds a report menu, runs OnInit on one named button's helper and then compares the
// text it printed and the four names left in that button's array. GameConfig::collectableState_ is
// the input that varies from case to case, and menu_ holds the tree that Run and LinksOf search,
// so Build has to come before both.
class ButtonLayoutHelperTest : public testing_support::ObjectWorld {
protected:
    void TearDown() override {
        // menu_ is still null if a test ends before Build. The menu goes while the world that made
        // it is still up, so the base class's TearDown comes last.
        if (menu_ != nullptr) {
            GameObject::Destroy(menu_);
        }
        ObjectWorld::TearDown();
    }

    // The report menu: the eighteen report buttons, each with neighbours u0, d0, l0, r0, and the back button.
    void Build(const std::vector<int> &found, Back back) {
        // Tests call Build once per table row, so the previous menu is destroyed first and every
        // row starts with untouched neighbour names.
        if (menu_ != nullptr) {
            GameObject::Destroy(menu_);
        }
        // The flags are shared state that outlives a row; without the clear, reports found in an
        // earlier row would still count as found.
        GameConfig::collectableState_.fill(false);
        for (int id : found) {
            // Report ids start at 1 and the flags at index 0, so report 18 sets flag 17. An id of
            // 0 would index far outside the array.
            GameConfig::collectableState_[static_cast<std::size_t>(id - 1)] = true;
        }
        menu_ = Make(MenuScreen::kReportSelect);
        // All eighteen buttons exist whatever was found, so only the flags can tell the helper
        // which reports to link.
        for (int id = 1; id <= 18; ++id) {
            Add(menu_, "Report" + std::to_string(id) + "Button");
        }
        if (back == Back::kSibling) {
            Add(menu_, MenuChild::kBackButton);
        } else if (back == Back::kUnderSibling) {
            Add(MakeChild(menu_, "Footer"), MenuChild::kBackButton);
        }
    }

    static void Add(GameObject *parent, const std::string &name) {
        GameObject *object = MakeChild(parent, name);
        // The order is up, down, left, right. These placeholders match no object in the menu, so
        // one that survives OnInit shows that the helper left that direction alone.
        object->AddComponent<Button>()->buttonNameArray_ = {"u0", "d0", "l0", "r0"};
        object->AddComponent<ButtonLayoutHelper>();
    }

    // Runs the helper of the named button; what it printed.
    std::string Run(const std::string &name) {
        testing_support::CapturedOutput output;
        // Only this helper runs; the other buttons keep their placeholders.
        RequireChild<ButtonLayoutHelper>(menu_, name)->OnInit();
        return output.Text();
    }
    Links LinksOf(const std::string &name) { return RequireChild<Button>(menu_, name)->buttonNameArray_; }

    GameObject *menu_ = nullptr;
};

// The rows treat 1 to 9 as the left column and 10 to 18 as the right, with counterparts nine
// apart. Report 4 faces 13: 12 is one step away and beats 15 at two, while 11 and 15 are both two
// away and the tie goes to 15. Left from the left column and right from the right column lead to
// the back button.
TEST_F(ButtonLayoutHelperTest, ReportButtonsLinkToTheCollectedReports) {
    struct Row {
        const char *what;
        std::vector<int> found;
        Back back;
        const char *button;
        const char *printed;
        // Checked apart from the printed text, because an uncollected report prints only its ID
        // line although all four of its links change.
        Links links;
    };
    const std::vector<Row> rows = {
        {"2 and 5: up wraps to 5",
         {2, 5},
         Back::kSibling,
         "Report2Button",
         "ID: 2\nReport2Button : Report5Button, Report5Button, BackButton, BackButton, \n",
         {"Report5Button", "Report5Button", "BackButton", "BackButton"}},
        {"2 and 5: down wraps to 2",
         {2, 5},
         Back::kSibling,
         "Report5Button",
         "ID: 5\nReport5Button : Report2Button, Report2Button, BackButton, BackButton, \n",
         {"Report2Button", "Report2Button", "BackButton", "BackButton"}},
        {"an uncollected report leads back",
         {2, 5},
         Back::kSibling,
         "Report3Button",
         "ID: 3\n",
         {"BackButton", "BackButton", "BackButton", "BackButton"}},
        {"10 alone: its own name up, down kept",
         {10},
         Back::kSibling,
         "Report10Button",
         "ID: 10\nReport10Button : Report10Button, d0, BackButton, BackButton, \n",
         {"Report10Button", "d0", "BackButton", "BackButton"}},
        {"4 alone below the top keeps up and down",
         {4},
         Back::kSibling,
         "Report4Button",
         "ID: 4\nReport4Button : u0, d0, BackButton, BackButton, \n",
         {"u0", "d0", "BackButton", "BackButton"}},
        {"4 with 11 and 15: the tie goes to 15",
         {4, 11, 15},
         Back::kSibling,
         "Report4Button",
         "ID: 4\nReport4Button : u0, d0, BackButton, Report15Button, \n",
         {"u0", "d0", "BackButton", "Report15Button"}},
        {"4 with 12 and 15: 12 is nearer",
         {4, 12, 15},
         Back::kSibling,
         "Report4Button",
         "ID: 4\nReport4Button : u0, d0, BackButton, Report12Button, \n",
         {"u0", "d0", "BackButton", "Report12Button"}},
        {"11 in the second column reaches 4",
         {4, 11, 15},
         Back::kSibling,
         "Report11Button",
         "ID: 11\nReport11Button : Report15Button, Report15Button, Report4Button, BackButton, \n",
         {"Report15Button", "Report15Button", "Report4Button", "BackButton"}},
        {"the counterpart itself",
         {1, 10},
         Back::kSibling,
         "Report1Button",
         "ID: 1\nReport1Button : Report1Button, d0, BackButton, Report10Button, \n",
         {"Report1Button", "d0", "BackButton", "Report10Button"}},
        {"a back button under another child",
         {2},
         Back::kUnderSibling,
         "Report2Button",
         "ID: 2\nReport2Button : u0, d0, BackButton, BackButton, \n",
         {"u0", "d0", "BackButton", "BackButton"}},
        {"no back button to fall back on",
         {2},
         Back::kNone,
         "Report2Button",
         "ID: 2\nReport2Button : u0, d0, BackButton, r0, \n",
         {"u0", "d0", "BackButton", "r0"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Build(row.found, row.back);
        EXPECT_EQ(Run(row.button), row.printed);
        EXPECT_EQ(LinksOf(row.button), row.links);
    }
}

// Left goes to the highest report found and right to the lowest: with 4, 11 and 15 that is 15 and
// 4. A single report serves as both ends, and with none found both directions name the back button
// itself. Up and down keep their placeholders.
TEST_F(ButtonLayoutHelperTest, TheBackButtonIsTheDefaultAndReachesBothEndsOfTheCollected) {
    struct Row {
        std::vector<int> found;
        const char *printed;
    };
    for (const Row &row : {Row{{2, 5}, "BackButton : u0, d0, Report5Button, Report2Button, \n"},
                           Row{{4, 11, 15}, "BackButton : u0, d0, Report15Button, Report4Button, \n"},
                           Row{{18}, "BackButton : u0, d0, Report18Button, Report18Button, \n"},
                           Row{{}, "BackButton : u0, d0, BackButton, BackButton, \n"}}) {
        SCOPED_TRACE(row.printed);
        Build(row.found, Back::kSibling);
        EXPECT_EQ(Run(MenuChild::kBackButton), row.printed);
        EXPECT_TRUE(RequireChild<Button>(menu_, MenuChild::kBackButton)->defaultSelected_);
    }
}

// 0 and 19 lie just outside the valid range of 1 to 18; the other names have a letter, a sign, too
// many digits or no number at all. Report 1 is found, so reading "-1" or the start of "100" as 1
// would print an ID line and change the links.
TEST_F(ButtonLayoutHelperTest, NamesWithoutAReportNumberAreLeftAlone) {
    Build({1, 2, 3}, Back::kSibling);
    for (const char *name : {"ReportXButton", "Report19Button", "Report0Button", "ReportButton", "Report-1Button",
                             "Report100Button", "Play"}) {
        SCOPED_TRACE(name);
        Add(menu_, name);
        EXPECT_EQ(Run(name), "");
        EXPECT_EQ(LinksOf(name), (Links{"u0", "d0", "l0", "r0"}));
    }
    // Without a button on its object it does nothing either.
    GameObject *loose = MakeChild(MakeChild(menu_, "Loose"), "Report1Button");
    // The name is valid and report 1 is found, so the missing Button is what keeps this helper
    // silent. The object sits under a parent of its own because the menu already has a child
    // called Report1Button.
    auto *helper = loose->AddComponent<ButtonLayoutHelper>();
    testing_support::CapturedOutput output;
    helper->OnInit();
    EXPECT_EQ(output.Text(), "");
}

} // namespace

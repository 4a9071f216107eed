// The game on a damaged copy of the staged content, headless with the validation layer on, up to the critical error
// its set-up ends in: the report in the save folder's "ErrorLog.txt" holds the condition the code checks and the
// sentence it passes, and names the damaged files read before the check.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ListedScene.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using testing_support::ReadFileBytes;

// The text without the component record of that type under the object of that name.
std::string WithoutComponent(const std::string &scene, const std::string &object, const std::string &type) {
    const std::size_t owner = scene.find("Name : {" + object + "}");
    const std::size_t name = scene.find("Name : {" + type + "}", owner);
    const std::size_t start = scene.rfind("$2Component{", name);
    if (owner == std::string::npos || name == std::string::npos || start == std::string::npos) {
        return scene;
    }
    const std::size_t lineStart = scene.rfind('\n', start) + 1;
    const std::string indent = scene.substr(lineStart, start - lineStart);
    const std::size_t end = scene.find("\n" + indent + "}", start);
    return scene.substr(0, lineStart) + scene.substr(scene.find('\n', end + 1) + 1);
}

struct Case {
    const char *what;
    std::function<void(const fs::path &assets)> damage;
    std::vector<std::string> inReport; // texts the report must hold, in order
};

class CriticalReport : public ::testing::TestWithParam<int> {
protected:
    // The child, a new run of this program up to its check, finds the parent's folder in the environment.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char *inherited = std::getenv("LUMENWICK_CRITICAL_TEST_DIR")) {
            root_ = inherited;
        } else {
            dir_.emplace();
            root_ = dir_->Path();
            setenv("LUMENWICK_CRITICAL_TEST_DIR", root_.c_str(), 1);
        }
    }
    void TearDown() override { unsetenv("LUMENWICK_CRITICAL_TEST_DIR"); }

    std::optional<testing_support::TempDir> dir_;
    fs::path root_;
};

const std::vector<Case> &Cases() {
    static const std::vector<Case> cases = {
        {"a camera without its camera component",
         [](const fs::path &assets) {
             const fs::path scene = assets / "Scenes" / "LanternHall.scn";
             const std::string text = ReadFileBytes(scene);
             const std::string damaged = WithoutComponent(text, "Camera", "class VulkanCamera");
             ASSERT_NE(damaged, text);
             std::ofstream(scene, std::ios::binary | std::ios::trunc) << damaged;
         },
         {"Critical error evaluating (expression evaluated to false): \r\ncamera != nullptr\r\n", "EngineLib",
          "Characters",
          "Additional information provided: ", " could not find VulkanCamera component on Camera object.\r\n"}},
        {"an empty puppet prefab",
         [](const fs::path &assets) { std::ofstream(assets / "Prefabs" / "Puppet.pfb", std::ios::trunc); },
         {"Critical error evaluating (expression evaluated to false): \r\n", "Additional information provided: ",
          "Asset files found damaged or missing before this: ", "Prefabs/Puppet.pfb: it holds no prefab",
          "Scenes/LanternHall.scn line ", "prefab 2305843009213700012 is missing",
          "Prefabs/Puppet.pfb gave no prefab"}},
    };
    return cases;
}

TEST_P(CriticalReport, TheReportHoldsTheCheckedConditionTheMessageAndTheDamageReadBefore) {
    const Case &c = Cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(VulkanDebugMessenger::Requested());
    const fs::path game = root_ / ("game" + std::to_string(GetParam()));
    const fs::path documents = root_ / ("Documents" + std::to_string(GetParam()));
    if (!std::getenv("LUMENWICK_CRITICAL_CHILD")) {
        fs::remove_all(game);
        fs::remove_all(documents);
        const fs::path stage = std::getenv("LUMENWICK_STAGE");
        fs::create_directories(game);
        fs::copy(stage / "Assets", game / "Assets", fs::copy_options::recursive);
        fs::copy(stage / "folderLoc.txt", game / "folderLoc.txt");
        c.damage(game / "Assets");
    }
    setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    setenv("LUMENWICK_CRITICAL_CHILD", "1", 1);
    EXPECT_EXIT(
        {
            hl::Reset();
            fs::current_path(game);
            AssetRoot.clear();
            testing_support::CaptureOutput();
            SystemInitialize(nullptr, "Lumenwick");
            hl::SetFocus(Window::Handle);
            GameLoad();
            // The damaged level, not the main menu the list opens on.
            if (!testing_support::StartInListedScene("LanternHall")) {
                std::exit(98);
            }
            GameInit();
            for (int pass = 0; pass < 3; ++pass) {
                GameUpdate();
                GameDraw();
            }
            std::exit(99); // not reached: the set-up ends in the critical report
        },
        // The sanitizers end a process with the same status: an error of theirs must not be what ended it. (What
        // the ended game had not freed is reported as leaks: a critical error frees nothing.)
        ::testing::ExitedWithCode(ErrorLog::kExitStatus),
        ::testing::AllOf(::testing::Not(::testing::HasSubstr("ERROR: AddressSanitizer")),
                         ::testing::Not(::testing::HasSubstr("runtime error:"))));
    unsetenv("LUMENWICK_CRITICAL_CHILD");
    const std::string report = ReadFileBytes(documents / "Tolvanes" / "ErrorLog.txt");
    std::size_t at = 0;
    for (const std::string &text : c.inReport) {
        const std::size_t found = report.find(text, at);
        EXPECT_NE(found, std::string::npos) << "\"" << text << "\" in\n" << report;
        at = found == std::string::npos ? at : found + text.size();
    }
    EXPECT_EQ(report.find("false\r\n\r\nThe event"), std::string::npos) << "the condition itself is named";
    EXPECT_EQ(report.find("No additional information provided."), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(DamagedLanternHall, CriticalReport, ::testing::Values(0, 1));

} // namespace

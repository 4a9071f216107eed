// "PhysicsVariables.cfg" on a scratch asset folder: the file written when missing, the column rule, short and
// missing lines, CR LF, and the values written back.
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::TempDir;

// Loads and saves the four physics settings in a scratch folder and compares values, file text and
// printed messages. The settings are static and the file is found through the global AssetRoot, so
// the fixture points AssetRoot at its own folder and sets the defaults before and after each test.
// A test writes a file or leaves it missing, calls PhysicsVariables::Load, which also sets the
// path for Save, and reads the result through GetValues. The text below is what Load writes when
// there is no file, CR LF line ends included.
constexpr const char *kDefaultFile = "Gravity: 2.5\r\n"
                                     "Capsule bump ignore tolerance: 1e-07\r\n"
                                     "Obb min stop climb angle (deg): 70\r\n"
                                     "Obb max stop climb angle (deg): 90\r\n";

class PhysicsVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = AssetRoot;
        // The file name is appended to AssetRoot as it stands, so the root must end with a
        // separator.
        AssetRoot = root_.Path().string() + "/";
        SetValues({PhysicsVariables::kDefaultGravity, PhysicsVariables::kDefaultCapsuleBumpTolerance,
                   PhysicsVariables::kDefaultObbMinStopClimbAngle, PhysicsVariables::kDefaultObbMaxStopClimbAngle});
    }
    void TearDown() override {
        AssetRoot = savedRoot_;
        SetValues({PhysicsVariables::kDefaultGravity, PhysicsVariables::kDefaultCapsuleBumpTolerance,
                   PhysicsVariables::kDefaultObbMinStopClimbAngle, PhysicsVariables::kDefaultObbMaxStopClimbAngle});
    }

    using Values = std::array<float, 4>;
    // The order of the array is that of the lines in the file: gravity, tolerance, smallest and
    // largest climb angle. GetValues and the expected values below rely on the same order.
    static void SetValues(const Values &v) {
        PhysicsVariables::Gravity = v[0];
        PhysicsVariables::CapsuleBumpTolerance = v[1];
        PhysicsVariables::ObbMinStopClimbAngle = v[2];
        PhysicsVariables::ObbMaxStopClimbAngle = v[3];
    }
    static Values GetValues() {
        return {PhysicsVariables::Gravity, PhysicsVariables::CapsuleBumpTolerance,
                PhysicsVariables::ObbMinStopClimbAngle, PhysicsVariables::ObbMaxStopClimbAngle};
    }

    // GoogleTest builds a new fixture for each test, so no test sees the file of another.
    TempDir root_;
    std::string savedRoot_;
};

// Load does three things here: it sets FilePath, writes the file and leaves the defaults in force.
TEST_F(PhysicsVariablesTest, AMissingFileIsWrittenWithTheDefaults) {
    PhysicsVariables::Load();
    EXPECT_EQ(PhysicsVariables::FilePath, AssetRoot + "PhysicsVariables.cfg");
    EXPECT_EQ(root_.Read("PhysicsVariables.cfg"), kDefaultFile);
    EXPECT_EQ(GetValues(), (Values{2.5f, 1e-07f, 70.0f, 90.0f}));
}

// Each line on its own: a labelled line sets its value wherever it stands, any other line the value of its place,
// from the value's column. A bad value keeps its default and one message names the file, the line and the value.
TEST_F(PhysicsVariablesTest, EachLineSetsItsOwnValueAndABadOneKeepsItsDefault) {
    struct Case {
        const char *what;
        std::string file;
        Values expected;                   // from the defaults 2.5, 1e-07, 70, 90
        std::vector<std::string> messages; // what each message names after the file: "line N: Value" or a value
    };
    const std::string rest = "Capsule bump ignore tolerance: 0.5\n"
                             "Obb min stop climb angle (deg): 60\n"
                             "Obb max stop climb angle (deg): 80\n";
    // "Gravity: " takes nine characters, so the value is read from the tenth on: "Gravity:9.81"
    // yields ".81", and nine X before a 4 yield 4. The whole remainder must be a number, so "9.81
    // m/s2" is refused rather than cut to 9.81. Gravity may be negative, the tolerance may not,
    // and 200 is too large for an angle. If a label comes twice the later line wins, and a blank
    // line after the four causes no message.
    const Case cases[] = {
        {"earth gravity", "Gravity: 9.81\n" + rest, {9.81f, 0.5f, 60, 80}, {}},
        {"no blank after the colon: the value starts at the tenth character",
         "Gravity:9.81\n" + rest,
         {0.81f, 0.5f, 60, 80},
         {}},
        {"an unlabelled first line is the gravity", "XXXXXXXXX4\n" + rest, {4, 0.5f, 60, 80}, {}},
        {"blanks, sign and exponent", "Gravity:   -1.5e1\n" + rest, {-15, 0.5f, 60, 80}, {}},
        {"text after the number", "Gravity: 9.81 m/s2\n" + rest, {2.5f, 0.5f, 60, 80}, {"line 1: Gravity"}},
        {"not a number", "Gravity: fast\n" + rest, {2.5f, 0.5f, 60, 80}, {"line 1: Gravity"}},
        {"nan, inf and 1e38",
         "Gravity: nan\nCapsule bump ignore tolerance: inf\nObb min stop climb angle (deg): 1e38\n"
         "Obb max stop climb angle (deg): 80\n",
         {2.5f, 1e-07f, 70, 80},
         {"line 1: Gravity", "line 2: Capsule bump ignore tolerance", "line 3: Obb min stop climb angle"}},
        {"out of range",
         "Gravity: 3\nCapsule bump ignore tolerance: -0.5\nObb min stop climb angle (deg): 200\n",
         {3, 1e-07f, 70, 90},
         {"line 2: Capsule bump ignore tolerance", "line 3: Obb min stop climb angle",
          "no line for Obb max stop climb angle"}},
        {"all zero",
         "Gravity: 0\nCapsule bump ignore tolerance: 0\nObb min stop climb angle (deg): 0\n"
         "Obb max stop climb angle (deg): 0\n",
         {0, 0, 0, 0},
         {}},
        {"CR LF reads like LF",
         "Gravity: 9.81\r\nCapsule bump ignore tolerance: 0.5\r\nObb min stop climb angle (deg): 60\r\n"
         "Obb max stop climb angle (deg): 80\r\n",
         {9.81f, 0.5f, 60, 80},
         {}},
        {"a line shorter than its column keeps the default",
         "Gravity: 3\nCapsule bump\n" + rest.substr(35),
         {3, 1e-07f, 60, 80},
         {"line 2: Capsule bump ignore tolerance"}},
        {"a line ending at its column", "Gravity: \n" + rest, {2.5f, 0.5f, 60, 80}, {"line 1: Gravity"}},
        // A line left out does not move the others: they carry their labels.
        {"the tolerance line left out",
         "Gravity: 3\nObb min stop climb angle (deg): 60\nObb max stop climb angle (deg): 80\n",
         {3, 1e-07f, 60, 80},
         {"no line for Capsule bump ignore tolerance"}},
        {"missing lines keep their defaults",
         "Gravity: 3\nCapsule bump ignore tolerance: 0.25",
         {3, 0.25f, 70, 90},
         {"no line for Obb min stop climb angle", "no line for Obb max stop climb angle"}},
        {"an empty file keeps every value",
         "",
         {2.5f, 1e-07f, 70, 90},
         {"no line for Gravity", "no line for Capsule bump ignore tolerance", "no line for Obb min stop climb angle",
          "no line for Obb max stop climb angle"}},
        {"a labelled line after the four sets its value",
         "Gravity: 3\n" + rest + "Gravity: 7\n",
         {7, 0.5f, 60, 80},
         {}},
        {"an unlabelled line after the four is ignored and named",
         "Gravity: 3\n" + rest + "whatever\n\n",
         {3, 0.5f, 60, 80},
         {"line 5 (\"whatever\") is none of the four settings: it is ignored"}},
    };
    // The messages are expected to begin with the path in forward slashes, which generic_string
    // gives on every platform.
    const std::string file = root_.Path().generic_string() + "/PhysicsVariables.cfg";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The settings outlast a Load, so each case starts again from the defaults that its
        // expected values assume.
        SetValues({2.5f, 1e-07f, 70, 90});
        root_.Write("PhysicsVariables.cfg", c.file);
        // Captures just this Load, so that the lines counted below belong to one case.
        testing_support::CaptureOutput();
        PhysicsVariables::Load();
        const std::vector<std::string> printed = testing_support::Lines(testing_support::TakeCapturedOutput());
        const Values got = GetValues();
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "value " << i;
        }
        // An ASSERT, because the loop below uses the index of a printed line for c.messages too.
        // Messages must come in the listed order.
        ASSERT_EQ(printed.size(), c.messages.size()) << testing::PrintToString(printed);
        for (size_t m = 0; m < printed.size(); ++m) {
            // rfind with position 0 matches only at the start of the line, so this tests for a
            // prefix.
            EXPECT_EQ(printed[m].rfind(file, 0), 0u) << printed[m];
            EXPECT_NE(printed[m].find(c.messages[m]), std::string::npos) << printed[m];
        }
        // Holds for files with bad or missing lines as well: the defaults used in their place are
        // not written back.
        EXPECT_EQ(root_.Read("PhysicsVariables.cfg"), c.file) << "an existing file is never rewritten";
    }
}

// Numbers are written with at most six significant digits: 1.234567e-05 becomes 1.23457e-05 and
// 89.87654 becomes 89.8765, while 9.81 and 65.5 gain no trailing zeros. Loading therefore returns
// the rounded values, not the ones that were set.
TEST_F(PhysicsVariablesTest, SaveWritesTheValuesInForceInShortestForm) {
    PhysicsVariables::Load(); // sets the path, writes the defaults
    SetValues({9.81f, 1.234567e-05f, 65.5f, 89.87654f});
    PhysicsVariables::Save();
    EXPECT_EQ(root_.Read("PhysicsVariables.cfg"), "Gravity: 9.81\r\n"
                                                  "Capsule bump ignore tolerance: 1.23457e-05\r\n"
                                                  "Obb min stop climb angle (deg): 65.5\r\n"
                                                  "Obb max stop climb angle (deg): 89.8765\r\n");
    // Zeros first, so that the values checked next can only come from the file.
    SetValues({0, 0, 0, 0});
    PhysicsVariables::Load();
    EXPECT_EQ(GetValues(), (Values{9.81f, 1.23457e-05f, 65.5f, 89.8765f}));
}

// The text is compared first, then loaded from a copy in the scratch folder, so the file in the
// source tree is only read.
TEST_F(PhysicsVariablesTest, TheShippedFileHoldsTheDefaults) {
    const char *source = std::getenv("LUMENWICK_SOURCE_DIR");
    // Must stop the test here: a path cannot be built from a null pointer.
    ASSERT_NE(source, nullptr);
    const std::string shipped =
        testing_support::ReadFileBytes(std::filesystem::path(source) / "Assets" / "PhysicsVariables.cfg");
    EXPECT_EQ(shipped, kDefaultFile) << "the file the game ships with is the one it would write";
    root_.Write("PhysicsVariables.cfg", shipped);
    // Clears the defaults set by SetUp, which would otherwise hide a file that was not read.
    SetValues({0, 0, 0, 0});
    PhysicsVariables::Load();
    EXPECT_EQ(GetValues(), (Values{2.5f, 1e-07f, 70.0f, 90.0f}));
}

// Load neither creates the missing folder nor prints anything when the default file cannot be
// written; the settings stay usable at their defaults. TearDown puts AssetRoot back.
TEST_F(PhysicsVariablesTest, AnUnwritableFolderLeavesTheValuesAndReportsNothing) {
    AssetRoot = (root_.Path() / "no such folder").string() + "/";
    testing_support::CaptureOutput();
    PhysicsVariables::Load();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_EQ(GetValues(), (Values{2.5f, 1e-07f, 70.0f, 90.0f}));
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "no such folder"));
}

} // namespace

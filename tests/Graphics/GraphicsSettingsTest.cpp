/*
 * Checks how the graphics settings are read from text, held in one live record and copied in and
 * out. The fixture resets that record around each test, writes a file into a temporary folder,
 * loads it and hands back what was printed, so a test can compare both the record and the
 * messages. Most cases start from fifteen default lines with a few replaced, and expect a default
 * record with the same few fields changed. The scanning function and the cube slot range are also
 * tested directly, without a file. The last test reads the shipped settings against the staged
 * texture list.
 */
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "Platform/TextFile.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using testing_support::Lines;

// The fifteen lines of a file that holds the defaults.
const char *const kDefaultLines[] = {"Ambient Color: (0.1,0.1,0.1,1)",
                                     "Fog Color: (0.5,0.5,0.5,1)",
                                     "Fog Density: 0.5",
                                     "Render Quality: 1",
                                     "Gradient Index: -1",
                                     "Gamma Correction: 2.2",
                                     "Glow Size: 1",
                                     "Glow Strength: 1",
                                     "Enable SSAO: 1",
                                     "SSAO Radius: 0.5",
                                     "SSAO Darkness: 1.5",
                                     "SSAO Bias: 0.025",
                                     "Irradiance Cubemap: -1",
                                     "HDRI Cubemap: -1",
                                     "BRDF Lookup Texture: -1"};

// A file of the fifteen default lines with some replaced: index -> line.
std::string FileWith(const std::vector<std::pair<size_t, std::string>> &replaced, const std::string &end = "\n") {
    std::string text;
    // The bound must equal the number of entries in kDefaultLines. A replacement with an index of
    // 15 or more matches nothing and is silently dropped, so a case for a later line has to append
    // its text to the result instead.
    for (size_t i = 0; i < 15; ++i) {
        std::string line = kDefaultLines[i];
        // The search does not stop at the first match, so if an index is given twice the later
        // replacement wins.
        for (const auto &[index, replacement] : replaced) {
            if (index == i) {
                line = replacement;
            }
        }
        // The last line gets its line end too, which lets a case append further lines directly.
        text += line + end;
    }
    return text;
}

// Every test starts from and leaves behind the default live settings.
class GraphicsSettingsFile : public testing::Test {
protected:
    void SetUp() override { GraphicsSettings::Apply(GraphicsSettings{}); }
    void TearDown() override { GraphicsSettings::Apply(GraphicsSettings{}); }

    // Loads the bytes as "GraphicsSettings.cfg" and returns what was printed.
    std::string LoadText(const std::string &bytes, const std::string &name = "GraphicsSettings.cfg") {
        // The file is written before the capture begins, so the returned text holds only what the
        // load prints. The live settings are not reset here: a test that loads more than once must
        // apply the defaults itself where it needs them.
        const std::filesystem::path path = dir_.Write(name, bytes);
        testing_support::CaptureOutput();
        GraphicsSettings::Load(path.string());
        return testing_support::TakeCapturedOutput();
    }

    // Loads within one test share this folder and, by default, one file name, so each write has to
    // replace the bytes of the one before.
    testing_support::TempDir dir_;
};

// One row of the table: the text to load, the change it should make and the messages it should
// print. The change is applied to a default record, so a case names only the fields that differ
// and every other field is checked to be still at its default.
struct FileCase {
    const char *name;
    std::string file;
    // The defaults as the file should change them.
    std::function<void(GraphicsSettings &)> expect;
    // The exact lines in the order printed. An empty list demands silence, not merely that the
    // output goes unchecked.
    std::vector<std::string> messages;
};

} // namespace

TEST_F(GraphicsSettingsFile, DefaultsAreTheFifteenTabledValues) {
    // A freshly constructed record, independent of the live one, so these checks pin the member
    // initialisers alone.
    const GraphicsSettings defaults;
    EXPECT_EQ(defaults.ambientColor, Color(0.1f, 0.1f, 0.1f, 1.0f));
    EXPECT_EQ(defaults.fogColor, Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(defaults.fogDensity, 0.5f);
    EXPECT_EQ(defaults.renderQuality, 1.0f);
    EXPECT_EQ(defaults.gradientIndex, -1);
    EXPECT_EQ(defaults.gammaCorrection, 2.2f);
    EXPECT_EQ(defaults.glowSize, 1.0f);
    EXPECT_EQ(defaults.glowStrength, 1.0f);
    EXPECT_TRUE(defaults.enableSSAO);
    EXPECT_EQ(defaults.ssaoRadius, 0.5f);
    EXPECT_EQ(defaults.ssaoDarkness, 1.5f);
    EXPECT_EQ(defaults.ssaoBias, 0.025f);
    EXPECT_EQ(defaults.irradianceCubemap, -1);
    EXPECT_EQ(defaults.hdriCubemap, -1);
    EXPECT_EQ(defaults.brdfLookupTexture, -1);
    // A file that holds the defaults reads as the defaults, silently.
    EXPECT_EQ(LoadText(FileWith({})), "");
    // SetUp has already made the live record the defaults, so what this shows is that reading
    // changes nothing: decimals such as 0.1 and 0.025 in the file must come back as exactly the
    // same floats as the literals.
    EXPECT_EQ(GraphicsSettings::Live(), defaults);
}

// Each case is read from an LF file and from the same file with CR LF line ends: both must give the same settings
// and the same messages.
TEST_F(GraphicsSettingsFile, FormsAndFallbacks) {
    // The messages begin with the path and are compared whole, so this string must be spelled just
    // as the load prints the path, with forward slashes.
    const std::string file = (dir_.Path() / "GraphicsSettings.cfg").generic_string();
    // Each of the fifteen values differs from its default, so a setting that was skipped or stored
    // in the wrong field makes the comparison fail. The HDRI slot 1322 is also the highest one
    // accepted.
    const std::string allChanged = FileWith({{0, "Ambient Color: (0.2,0.3,0.4,0.5)"},
                                             {1, "Fog Color: (0.6,0.7,0.8,0.9)"},
                                             {2, "Fog Density: 0.05"},
                                             {3, "Render Quality: 0.75"},
                                             {4, "Gradient Index: 3"},
                                             {5, "Gamma Correction: 1.8"},
                                             {6, "Glow Size: 2.5"},
                                             {7, "Glow Strength: 0.25"},
                                             {8, "Enable SSAO: 0"},
                                             {9, "SSAO Radius: 0.75"},
                                             {10, "SSAO Darkness: 2"},
                                             {11, "SSAO Bias: 0.5"},
                                             {12, "Irradiance Cubemap: 9"},
                                             {13, "HDRI Cubemap: 1322"},
                                             {14, "BRDF Lookup Texture: 40"}});
    // Two kinds of refusal appear below. Text that yields too few numbers "does not read as" its
    // form, while numbers that were read but lie out of range are "not a finite number from" one
    // bound to the other. A colour is refused as a whole: with (0.1,nan,0.1,1) none of the four
    // parts is taken.
    const std::vector<FileCase> cases = {
        {"every value changed",
         allChanged,
         [](GraphicsSettings &s) {
             s.ambientColor = {0.2f, 0.3f, 0.4f, 0.5f};
             s.fogColor = {0.6f, 0.7f, 0.8f, 0.9f};
             s.fogDensity = 0.05f;
             s.renderQuality = 0.75f;
             s.gradientIndex = 3;
             s.gammaCorrection = 1.8f;
             s.glowSize = 2.5f;
             s.glowStrength = 0.25f;
             s.enableSSAO = false;
             s.ssaoRadius = 0.75f;
             s.ssaoDarkness = 2.0f;
             s.ssaoBias = 0.5f;
             s.irradianceCubemap = 9;
             s.hdriCubemap = 1322;
             s.brdfLookupTexture = 40;
         },
         {}},
        {"an empty file", "", [](GraphicsSettings &) {}, {}},
        {"SSAO 7 is on", FileWith({{8, "Enable SSAO: 7"}}), [](GraphicsSettings &s) { s.enableSSAO = true; }, {}},
        {"the ambient line without any blank",
         FileWith({{0, "Ambient Color:(0.2,0.3,0.4,0.5)"}}),
         [](GraphicsSettings &s) {
             s.ambientColor = {0.2f, 0.3f, 0.4f, 0.5f};
         },
         {}},
        {"blanks before numbers and after the label",
         FileWith({{2, "Fog Density:   \t0.25"}, {6, "Glow Size:3   "}}),
         [](GraphicsSettings &s) {
             // The blanks before 0.25 include a tab, and the three blanks after the 3 are ignored.
             s.fogDensity = 0.25f;
             s.glowSize = 3.0f;
         },
         {}},
        {"text after the last number is not needed",
         FileWith({{0, "Ambient Color: (0.2,0.3,0.4,0.5"}, {1, "Fog Color: (0.6,0.7,0.8,0.9) and more"}}),
         [](GraphicsSettings &s) {
             // Only the four numbers count, so neither the missing closing bracket nor the words
             // after it lead to a message.
             s.ambientColor = {0.2f, 0.3f, 0.4f, 0.5f};
             s.fogColor = {0.6f, 0.7f, 0.8f, 0.9f};
         },
         {}},
        // Each line on its own: a cut line keeps its setting's default and says so, the next line still counts.
        {"an ambient line cut after its second number",
         "Ambient Color: (0.7,0.8\n" + FileWith({{0, "Ambient Color: (0.7,0.8,0.9,0.6)"}}),
         [](GraphicsSettings &s) {
             s.ambientColor = {0.7f, 0.8f, 0.9f, 0.6f};
         },
         {file + " line 1: Ambient Color (\"Ambient Color: (0.7,0.8\") does not read as \"Ambient Color: "
                 "(%f,%f,%f,%f)\": Ambient Color keeps its default"}},
        {"an ambient line cut short at the end of the file",
         "Ambient Color: (0.7,0.8",
         [](GraphicsSettings &) {},
         {file + " line 1: Ambient Color (\"Ambient Color: (0.7,0.8\") does not read as \"Ambient Color: "
                 "(%f,%f,%f,%f)\": Ambient Color keeps its default"}},
        // The lines may come in any order; a setting given twice takes the later line.
        {"a fog line first",
         "Fog Color: (0.2,0.2,0.2,1)\nFog Density: 0.9\nAmbient Color: (0.3,0.3,0.3,1)\nFog Color: (0.6,0.6,0.6,1)\n",
         [](GraphicsSettings &s) {
             s.ambientColor = {0.3f, 0.3f, 0.3f, 1.0f};
             // The fog colour is 0.2 on the first line and 0.6 on the fourth, and the later one
             // stands.
             s.fogColor = {0.6f, 0.6f, 0.6f, 1.0f};
             s.fogDensity = 0.9f;
         },
         {}},
        // One bad line among good ones changes only its own setting.
        {"a malformed glow size",
         FileWith({{6, "Glow Size: big"}, {7, "Glow Strength: 4"}}),
         [](GraphicsSettings &s) { s.glowStrength = 4.0f; },
         {file + " line 7: Glow Size (\"Glow Size: big\") does not read as \"Glow Size: %f\": Glow Size keeps its "
                 "default"}},
        {"a blank line among the settings is skipped",
         "Ambient Color: (0.2,0.2,0.2,1)\n\nFog Color: (0.3,0.3,0.3,1)\n",
         [](GraphicsSettings &s) {
             // The empty second line prints nothing, unlike a line of unknown text, which is
             // reported as naming no setting.
             s.ambientColor = {0.2f, 0.2f, 0.2f, 1.0f};
             s.fogColor = {0.3f, 0.3f, 0.3f, 1.0f};
         },
         {}},
        {"cube slots outside the texture table are refused",
         FileWith({{12, "Irradiance Cubemap: 1323"}, {13, "HDRI Cubemap: -2"}}),
         [](GraphicsSettings &) {},
         {file + " line 13: Irradiance Cubemap (\"Irradiance Cubemap: 1323\") is not a finite number from -1 to "
                 "1322: Irradiance Cubemap keeps its default",
          file + " line 14: HDRI Cubemap (\"HDRI Cubemap: -2\") is not a finite number from -1 to 1322: HDRI "
                 "Cubemap keeps its default"}},
        {"a cube slot beyond the integers",
         FileWith({{12, "Irradiance Cubemap: 99999999999"}, {13, "HDRI Cubemap: 0"}}),
         [](GraphicsSettings &s) { s.hdriCubemap = 0; },
         {file + " line 13: Irradiance Cubemap (\"Irradiance Cubemap: 99999999999\") is not a finite number from "
                 "-1 to 1322: Irradiance Cubemap keeps its default"}},
        // Reads are at most 255 characters: the rest of a longer line is read as a line of its own, and here that
        // rest is a valid ambient line.
        {"a line longer than one read",
         std::string(255, 'x') + "Ambient Color: (0.4,0.4,0.4,1)\n",
         [](GraphicsSettings &s) {
             // The 255 x characters fill the first read exactly, so the second begins at "Ambient
             // Color" and is accepted. The message quotes just the first 60 characters of the
             // refused piece, followed by dots.
             s.ambientColor = {0.4f, 0.4f, 0.4f, 1.0f};
         },
         {file + " line 1 (\"" + std::string(60, 'x') + "...\") names no setting: it is ignored"}},
        {"lines after the fifteenth still count",
         FileWith({}) + "Ambient Color: (0.9,0.9,0.9,1)\ngarbage\n",
         [](GraphicsSettings &s) {
             s.ambientColor = {0.9f, 0.9f, 0.9f, 1.0f};
         },
         {file + " line 17 (\"garbage\") names no setting: it is ignored"}},
        // Values that are no finite number, or far outside what the renderer can use, are refused.
        {"nan, inf, 1e38 and an out-of-range gamma",
         FileWith({{0, "Ambient Color: (0.1,nan,0.1,1)"},
                   {1, "Fog Color: (1e38,0.5,0.5,1)"},
                   {2, "Fog Density: inf"},
                   {5, "Gamma Correction: 0"},
                   {6, "Glow Size: 2"}}),
         [](GraphicsSettings &s) { s.glowSize = 2.0f; },
         {file + " line 1: Ambient Color (\"Ambient Color: (0.1,nan,0.1,1)\") is not a finite number from 0 to 64: "
                 "Ambient Color keeps its default",
          file + " line 2: Fog Color (\"Fog Color: (1e38,0.5,0.5,1)\") is not a finite number from 0 to 64: Fog "
                 "Color keeps its default",
          file + " line 3: Fog Density (\"Fog Density: inf\") is not a finite number from 0 to 100: Fog Density "
                 "keeps its default",
          file + " line 6: Gamma Correction (\"Gamma Correction: 0\") is not a finite number from 0.1 to 10: Gamma "
                 "Correction keeps its default"}},
        {"a number too large for a float",
         FileWith({{2, "Fog Density: 1e60"}}),
         [](GraphicsSettings &) {},
         {file + " line 3: Fog Density (\"Fog Density: 1e60\") is not a finite number from 0 to 100: Fog Density "
                 "keeps its default"}},
    };
    for (const FileCase &c : cases) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (crlf ? ", CR LF" : ", LF"));
            // SetUp runs once for the whole table, not for each case. Without this reset, a value
            // set by one case would still be live in the next.
            GraphicsSettings::Apply(GraphicsSettings{});
            const std::string output = LoadText(crlf ? platform::ToCrLf(c.file) : c.file);
            GraphicsSettings expected;
            c.expect(expected);
            // Floats are compared exactly, so the decimal text must be converted to the same float
            // as the literal in the case.
            EXPECT_EQ(GraphicsSettings::Live(), expected);
            EXPECT_EQ(Lines(output), c.messages);
        }
    }
}

TEST_F(GraphicsSettingsFile, PathsThatCannotBeReadChangeNothing) {
    // 0.125 differs from the default of 0.5, so a load that should have been refused would show,
    // and it has an exact binary form, so it can be compared for equality.
    const std::string changed = FileWith({{2, "Fog Density: 0.125"}});
    // No ".cfg" in the path: refused before the file is opened.
    EXPECT_EQ(LoadText(changed, "GraphicsSettings.txt"), "Invalid path to graphics settings\n");
    EXPECT_EQ(GraphicsSettings::Live(), GraphicsSettings{});
    // A path that merely contains ".cfg" passes.
    EXPECT_EQ(LoadText(changed, "GraphicsSettings.cfg.bak"), "");
    EXPECT_EQ(GraphicsSettings::Live().fogDensity, 0.125f);

    // The load before this left a fog density of 0.125, which would make the comparison with the
    // defaults below fail.
    GraphicsSettings::Apply(GraphicsSettings{});
    testing_support::CaptureOutput();
    // Load is called directly because LoadText would create the file first. The name does contain
    // ".cfg", so the path check passes and the failure comes from opening the file.
    GraphicsSettings::Load((dir_.Path() / "Missing.cfg").string());
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Unable to open graphics settings file\n");
    EXPECT_EQ(GraphicsSettings::Live(), GraphicsSettings{});
}

TEST_F(GraphicsSettingsFile, ApplyAndGetCurrentCopyTheWholeRecord) {
    GraphicsSettings wanted;
    wanted.ambientColor = {0.3f, 0.2f, 0.1f, 1.0f};
    wanted.fogDensity = 0.01f;
    wanted.enableSSAO = false;
    wanted.hdriCubemap = 12;
    // The address is taken before Apply, so that the check after it can tell a record copied into
    // place from one that was replaced.
    const float *gamma = &GraphicsSettings::Live().gammaCorrection;
    GraphicsSettings::Apply(wanted);
    EXPECT_EQ(GraphicsSettings::Live(), wanted);
    // The live record stays where it is: the gamma slider's address keeps working.
    EXPECT_EQ(&GraphicsSettings::Live().gammaCorrection, gamma);
    // Live hands out the record itself, so writing through it changes the settings without a call
    // to Apply.
    GraphicsSettings::Live().gammaCorrection = 1.0f;
    GraphicsSettings current;
    // The caller's record is filled and returned by reference. It starts with the defaults, so the
    // comparison below succeeds only if the fields changed above were all copied.
    GraphicsSettings &returned = GraphicsSettings::GetCurrent(current);
    EXPECT_EQ(&returned, &current);
    wanted.gammaCorrection = 1.0f;
    EXPECT_EQ(current, wanted);
}

TEST(GraphicsSettingsMatch, CountsTheNumbersReadBeforeTheFirstMismatch) {
    struct MatchCase {
        const char *text;
        const char *form;
        // How many numbers must be read before text and form part ways. The first number is
        // compared only when this is above 0.
        size_t read;
        double first;
    };
    // The rules are those of a formatted scan. A blank in the form matches any run of blanks or
    // none, so "FogDensity" passes, but letters must agree in case and a leading blank in the text
    // is not skipped. %d stops at the point, so 7.9 gives 7 and ".5" gives nothing. In "(1, 2
    // ,3,4)" the blank before the 2 is skipped as part of the number, but the one after it meets a
    // comma in the form, which leaves a count of 2.
    const MatchCase cases[] = {
        {"Fog Density: 0.5\n", "Fog Density: %f\n", 1, 0.5},
        {"Fog Density:-2.5e1", "Fog Density: %f\n", 1, -25.0},
        {"Fog  Density: 1", "Fog Density: %f\n", 1, 1.0},
        {"FogDensity: 1", "Fog Density: %f\n", 1, 1.0},
        {"fog Density: 1", "Fog Density: %f\n", 0, 0.0},
        {" Fog Density: 1", "Fog Density: %f\n", 0, 0.0},
        {"Fog Density: x1", "Fog Density: %f\n", 0, 0.0},
        {"Gradient Index: 7.9", "Gradient Index: %d\n", 1, 7.0},
        {"Gradient Index: -12", "Gradient Index: %d\n", 1, -12.0},
        {"Gradient Index: .5", "Gradient Index: %d\n", 0, 0.0},
        {"Ambient Color: (1, 2 ,3,4)", "Ambient Color: (%f,%f,%f,%f)\n", 2, 1.0},
        {"Ambient Color: (1,2,3,4)", "Ambient Color: (%f,%f,%f,%f)\n", 4, 1.0},
        {"Ambient Color: (1,2", "Ambient Color: (%f,%f,%f,%f)\n", 2, 1.0},
    };
    for (const MatchCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " against " + c.form);
        double numbers[4] = {};
        // The count says nothing about text after the last number: "(1,2,3,4)" gives 4 although
        // the form goes on with a line end.
        EXPECT_EQ(GraphicsSettings::Match(c.text, c.form, numbers), c.read);
        if (c.read > 0) {
            EXPECT_EQ(numbers[0], c.first);
        }
    }
    double numbers[4] = {};
    // Form 0 is the ambient colour. Match takes negative and infinite numbers as they are, since
    // ranges are checked in the load and not here.
    ASSERT_EQ(GraphicsSettings::Match("Ambient Color: (0.25,-1,3e2,inf)", GraphicsSettings::Form(0), numbers), 4u);
    EXPECT_EQ(numbers[1], -1.0);
    EXPECT_EQ(numbers[2], 300.0);
    EXPECT_TRUE(std::isinf(numbers[3]));
    // A NUL byte ends the text the way it ends a formatted scan.
    EXPECT_EQ(GraphicsSettings::Match(std::string("Fog Density: 1\0", 15) + "junk", "Fog Density: %f\n", numbers), 1u);
    // The explicit length of 15 keeps the NUL inside the string, where construction from a plain
    // literal would stop at it. Here it follows "Fog", so the scan ends before any number, while
    // in the check above it comes after the 1 has been read.
    EXPECT_EQ(GraphicsSettings::Match(std::string("Fog\0 Density: 1", 15), "Fog Density: %f\n", numbers), 0u);
}

TEST(GraphicsSettingsMatch, CubeSlotsOutsideTheTextureTableAreNone) {
    // Slots 0 to 1322 pass through unchanged and everything outside becomes -1, the value for no
    // slot. The pairs sit on both sides of each bound, and the smallest integer covers the far
    // end.
    const std::pair<int32_t, int32_t> cases[] = {
        {-1, -1}, {0, 0}, {9, 9}, {1322, 1322}, {1323, -1}, {-2, -1}, {std::numeric_limits<int32_t>::min(), -1}};
    for (const auto &[value, used] : cases) {
        EXPECT_EQ(GraphicsSettings::CubeSlotOrNone(value), used) << value;
    }
}

// The shipped file: CR LF, all fifteen lines, read without a message, SSAO on and both cube settings naming the slot
// that the generated texture list gives the generated cube map.
TEST_F(GraphicsSettingsFile, TheShippedFileNamesTheGeneratedCube) {
    const char *source = std::getenv("LUMENWICK_SOURCE_DIR");
    const char *stage = std::getenv("LUMENWICK_STAGE");
    // A missing variable fails the test rather than skipping it, and stops it before a path is
    // built from a null pointer.
    ASSERT_NE(source, nullptr);
    ASSERT_NE(stage, nullptr);
    const std::string shipped =
        testing_support::ReadFileBytes(std::filesystem::path(source) / "Assets" / "GraphicsSettings.cfg");
    ASSERT_FALSE(shipped.empty());
    // Works because converting text that already has CR LF ends leaves it unchanged; a single bare
    // LF would make the two strings differ.
    EXPECT_EQ(platform::ToCrLf(shipped), shipped) << "every line ends with CR LF";
    const std::vector<std::string> lines = Lines(shipped);
    ASSERT_EQ(lines.size(), 15u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Compares the labels up to the colon, "Fog Density" for instance, so the shipped file
        // must list its settings in the order of the forms, although the loader itself accepts any
        // order.
        EXPECT_EQ(lines[i].substr(0, lines[i].find(':')),
                  std::string(GraphicsSettings::Form(i).substr(0, GraphicsSettings::Form(i).find(':'))));
    }

    int32_t cubeSlot = -1;
    std::ifstream list(std::filesystem::path(stage) / "Assets" / "MegaTexture.mgt", std::ios::binary);
    ASSERT_TRUE(list.is_open());
    for (std::string line; platform::GetLine(list, line);) {
        if (line.find("SkyCube.dds") != std::string::npos) {
            // The slot is the number that starts the list line, and atoi stops at the first
            // character after it, so a line beginning "27 0 : " gives 27. If several lines name
            // the cube map, the last one counts.
            cubeSlot = std::atoi(line.c_str());
        }
    }
    // Without this check a list that lacks the cube map would leave -1, which is also the default
    // of both cube settings, and the comparisons below could pass without proving anything.
    ASSERT_GE(cubeSlot, 0) << "the texture list names no SkyCube.dds";

    EXPECT_EQ(LoadText(shipped), "");
    const GraphicsSettings &live = GraphicsSettings::Live();
    EXPECT_TRUE(live.enableSSAO);
    EXPECT_EQ(live.irradianceCubemap, cubeSlot);
    EXPECT_EQ(live.hdriCubemap, cubeSlot);
    // Everything else is the defaults.
    GraphicsSettings expected;
    // Only these two fields may differ from the defaults, so changing any other value in the
    // shipped file means changing this expectation too.
    expected.irradianceCubemap = cubeSlot;
    expected.hdriCubemap = cubeSlot;
    EXPECT_EQ(live, expected);
}

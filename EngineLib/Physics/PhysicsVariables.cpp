/*
 * Reads, writes and resets four global tuning values through one table that ties each label to its
 * variable and accepted range. Load sets FilePath first, because Save writes to that path, and
 * falls back to Save when the file cannot be opened. Load never assigns defaults itself: a
 * rejected or absent line leaves the value in force, which is the built-in one at start-up and
 * after Reset.
 */
#include "EngineLib/Physics/PhysicsVariables.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/FilePath.h"
#include "Platform/NumberText.h"
#include "Platform/TextFile.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <ostream>
#include <string_view>

namespace PhysicsVariables {

float Gravity = kDefaultGravity;
float CapsuleBumpTolerance = kDefaultCapsuleBumpTolerance;
float ObbMinStopClimbAngle = kDefaultObbMinStopClimbAngle;
float ObbMaxStopClimbAngle = kDefaultObbMaxStopClimbAngle;
std::string FilePath;

namespace {

// One setting of the file. Load and Save both walk the table of these, so its order fixes the
// order of writing as well as the meaning of a line without a known label.
struct Line {
    const char *label;
    float *value;
    const char *name; // as messages name it
    double lowest;
    double highest;
};

// The file's lines in order; each value starts right after its label. Gravity may point either way; the angles are
// degrees from straight up.
const Line kLines[] = {
    {"Gravity: ", &Gravity, "Gravity", -1000.0, 1000.0},
    {"Capsule bump ignore tolerance: ", &CapsuleBumpTolerance, "Capsule bump ignore tolerance", 0.0, 1.0},
    {"Obb min stop climb angle (deg): ", &ObbMinStopClimbAngle, "Obb min stop climb angle", 0.0, 180.0},
    {"Obb max stop climb angle (deg): ", &ObbMaxStopClimbAngle, "Obb max stop climb angle", 0.0, 180.0},
};
constexpr std::size_t kLineCount = sizeof kLines / sizeof kLines[0];

// The value text of a line: a number with nothing but blanks after it. False for anything else.
bool ReadValue(std::string_view text, double &value) {
    // Receives the offset where the number stops, so that \"2.5 \" passes while \"2.5x\" is
    // refused.
    std::size_t end = 0;
    if (!platform::ParseDouble(text, value, &end)) {
        return false;
    }
    return text.substr(end).find_first_not_of(" \t") == std::string_view::npos;
}

// "%g" without the process locale.
std::string FormatGeneral(float value) {
    // Six significant digits with sign, point and exponent fit easily in 32 characters, so the
    // result's error code is not checked. The text is not terminated; its end comes from
    // result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

} // namespace

void Load() {
    CallTrace::Note("PhysicsVariables::Load");
    FilePath = AssetRoot + "PhysicsVariables.cfg";
    std::ifstream file(platform::ToOsPath(FilePath), std::ios::binary);
    if (!file.is_open()) {
        Save();
        return;
    }
    const std::string fileName = platform::ToOsPath(FilePath).generic_string();
    bool seen[kLineCount] = {};
    std::string text;
    std::size_t number = 0;
    while (platform::GetLine(file, text)) {
        ++number;
        // The line's own label names its value; otherwise its place does (further lines are not read).
        std::size_t which = kLineCount;
        // A label counts wherever its line stands, even after the fourth line. If one label
        // appears twice, the later valid value wins.
        for (std::size_t i = 0; i < kLineCount; ++i) {
            if (std::string_view(text).substr(0, std::char_traits<char>::length(kLines[i].label)) == kLines[i].label) {
                which = i;
                break;
            }
        }
        if (which == kLineCount) {
            if (number > kLineCount) {
                if (text.find_first_not_of(" \t") != std::string::npos) {
                    Output::Stream() << fileName << " line " << number << " (\"" << text.substr(0, 60)
                                     << "\") is none of the four settings: it is ignored" << std::endl;
                }
                continue;
            }
            which = number - 1;
        }
        const Line &line = kLines[which];
        // Marked before the value is checked, so a bad line is reported once and not again as
        // missing below.
        seen[which] = true;
        const std::size_t column = std::char_traits<char>::length(line.label);
        double value = 0.0;
        // The length test must come first, because substr throws when the column lies beyond the
        // end of the text.
        if (text.size() < column || !ReadValue(std::string_view(text).substr(column), value)) {
            Output::Stream() << fileName << " line " << number << ": " << line.name << " (\"" << text.substr(0, 60)
                             << "\") holds no number from its column " << column << " on: " << line.name
                             << " keeps its default" << std::endl;
            continue;
        }
        // NaN compares false with both limits, so the range tests alone would let it through. The
        // limits themselves are accepted.
        if (!std::isfinite(value) || value < line.lowest || value > line.highest) {
            Output::Stream() << fileName << " line " << number << ": " << line.name << " " << text.substr(column, 40)
                             << " is not a finite number from " << line.lowest << " to " << line.highest << ": "
                             << line.name << " keeps its default" << std::endl;
            continue;
        }
        *line.value = static_cast<float>(value);
    }
    for (std::size_t i = 0; i < kLineCount; ++i) {
        if (!seen[i]) {
            Output::Stream() << fileName << " has no line for " << kLines[i].name << ": it keeps its default"
                             << std::endl;
        }
    }
}

void Save() {
    std::ofstream file(platform::ToOsPath(FilePath), std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        return;
    }
    // CR LF like every other text file the engine writes.
    for (const Line &line : kLines) {
        // The label is written exactly as Load matches it, with the value directly behind it, so a
        // saved file reads back by label.
        file << line.label << FormatGeneral(*line.value) << "\r\n";
    }
}

void Reset() {
    Gravity = kDefaultGravity;
    CapsuleBumpTolerance = kDefaultCapsuleBumpTolerance;
    ObbMinStopClimbAngle = kDefaultObbMinStopClimbAngle;
    ObbMaxStopClimbAngle = kDefaultObbMaxStopClimbAngle;
    FilePath.clear();
}

// Constructing this object hands Reset to the world reset stage.
const StateReset kReset(ResetStage::World, "PhysicsVariables", &Reset);

} // namespace PhysicsVariables

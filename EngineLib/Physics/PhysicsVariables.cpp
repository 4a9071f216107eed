#include "EngineLib/Physics/PhysicsVariables.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/FilePath.h"
#include "Platform/NumberText.h"
#include "Platform/TextFile.h"

#include <charconv>
#include <cstddef>
#include <fstream>

namespace PhysicsVariables {

float Gravity = kDefaultGravity;
float CapsuleBumpTolerance = kDefaultCapsuleBumpTolerance;
float ObbMinStopClimbAngle = kDefaultObbMinStopClimbAngle;
float ObbMaxStopClimbAngle = kDefaultObbMaxStopClimbAngle;
std::string FilePath;

namespace {

struct Line {
    const char *label;
    float *value;
};

// The file's lines in order; each value starts right after its label.
const Line kLines[] = {
    {"Gravity: ", &Gravity},
    {"Capsule bump ignore tolerance: ", &CapsuleBumpTolerance},
    {"Obb min stop climb angle (deg): ", &ObbMinStopClimbAngle},
    {"Obb max stop climb angle (deg): ", &ObbMaxStopClimbAngle},
};

// "%g" without the process locale.
std::string FormatGeneral(float value) {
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
    std::string text;
    for (const Line &line : kLines) {
        if (!platform::GetLine(file, text)) {
            break;
        }
        const std::size_t column = std::char_traits<char>::length(line.label);
        if (text.size() < column) {
            continue;
        }
        *line.value = static_cast<float>(platform::Atof(std::string_view(text).substr(column)));
    }
}

void Save() {
    std::ofstream file(platform::ToOsPath(FilePath), std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        return;
    }
    // CR LF like every other text file the engine writes.
    for (const Line &line : kLines) {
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

} // namespace PhysicsVariables

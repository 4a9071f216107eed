#include "EngineLib/Core/DebugManager.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/StateReset.h"

namespace DebugManager {

std::uint8_t ShowDebug = 0;
std::uint8_t ShowColliders = 0;
std::int32_t VelocityMode = 0;

namespace {

constexpr int kF7 = 0x76;
constexpr int kF8 = 0x77;
constexpr int kF9 = 0x78;
constexpr int kF12 = 0x7B;

// What the F12 report names: its expression and a line that stays the same whatever is edited above (the file is
// this one).
constexpr ErrorLog::ReportText kF12Report{L"true == false", nullptr, 51};

} // namespace

void Update() {
    CallTrace::Note("DebugManager::Update");
    if (Input::KeyWentDown(kF7)) {
        ShowDebug = !ShowDebug;
    }
    if (Input::KeyWentDown(kF8)) {
        if (VelocityMode == 0) {
            VelocityMode = 1;
        } else if (VelocityMode == 1) {
            VelocityMode = 0;
        }
    }
    if (Input::KeyWentDown(kF9)) {
        ShowColliders = !ShowColliders;
    }
    if (Input::KeyWentDown(kF12)) {
        ErrorLog::Critical(false, "User pressed f12", kF12Report);
    }
}

void Reset() {
    ShowDebug = 0;
    ShowColliders = 0;
    VelocityMode = 0;
}

const StateReset kReset(ResetStage::Input, "DebugManager", &Reset);

} // namespace DebugManager

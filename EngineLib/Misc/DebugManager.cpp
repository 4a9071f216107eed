/*
 * Polls four function keys and acts on the moment each goes down: three change debug switches, F12
 * raises a critical error that ends the process. Update should run once per refresh of Input's two
 * key snapshots, since a second run on the same pair would toggle the switches back.
 */
#include "EngineLib/Misc/DebugManager.h"

#include "EngineLib/Misc/ErrorLog.h"
#include "EngineLib/Misc/Input.h"

namespace DebugManager {

std::uint8_t ShowDebug = 0;
std::uint8_t ShowColliders = 0;
std::int32_t VelocityMode = 0;

namespace {

constexpr int kF7 = 0x76;
constexpr int kF8 = 0x77;
constexpr int kF9 = 0x78;
constexpr int kF12 = 0x7B;

// The line the report names for F12, so that reports stay the same whatever is edited above.
constexpr int kF12ReportLine = 51;

// True only on the press itself: 0x00 then 0x80 counts, 0x80 held in both does not.
bool WentDown(int key) {
    if (Input::CurrentKeyState == nullptr || Input::PreviousKeyState == nullptr) {
        return false;
    }
    return (Input::PreviousKeyState[key] & 0xF0) == 0 && (Input::CurrentKeyState[key] & 0xF0) != 0;
}

} // namespace

void Update() {
    if (WentDown(kF7)) {
        ShowDebug = !ShowDebug;
    }
    if (WentDown(kF8)) {
        // Only 0 and 1 swap; another value is left as it is.
        if (VelocityMode == 0) {
            VelocityMode = 1;
        } else if (VelocityMode == 1) {
            VelocityMode = 0;
        }
    }
    if (WentDown(kF9)) {
        ShowColliders = !ShowColliders;
    }
    if (WentDown(kF12)) {
        ErrorLog::CriticalAssert(false, "User pressed f12", L"true == false", L"" __FILE__, kF12ReportLine);
    }
}

} // namespace DebugManager

// "PhysicsVariables.cfg": each input is the file in the raw asset folder; the values are set back to their
// defaults after each read.
#include "EngineLib/Physics/PhysicsVariables.h"
#include "fuzz/support/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    fuzzing::WriteInput("PhysicsVariables.cfg", data, size);
    fuzzing::RunChecked("physics variables", [] {
        PhysicsVariables::Load();
        PhysicsVariables::Gravity = PhysicsVariables::kDefaultGravity;
        PhysicsVariables::CapsuleBumpTolerance = PhysicsVariables::kDefaultCapsuleBumpTolerance;
        PhysicsVariables::ObbMinStopClimbAngle = PhysicsVariables::kDefaultObbMinStopClimbAngle;
        PhysicsVariables::ObbMaxStopClimbAngle = PhysicsVariables::kDefaultObbMaxStopClimbAngle;
    });
    return 0;
}

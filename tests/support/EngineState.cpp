#include "tests/support/EngineState.h"

#include "EngineLib/Core/StateReset.h"
#include "Platform/Headless.h"

namespace testing_support {

namespace EngineState {

namespace {

// The headless backend's reset also selects that backend, which only a test asks for; the platform sits below the
// engine's reset list, so the tests register it.
const StateReset kHeadlessBackendReset(ResetStage::Platform, "platform::headless", &platform::headless::Reset);

} // namespace

void ResetAll() {
    StateReset::RunAll();
}

} // namespace EngineState

void EngineStateTest::SetUp() {
    EngineState::ResetAll();
}

void EngineStateTest::TearDown() {
    EngineState::ResetAll();
}

} // namespace testing_support

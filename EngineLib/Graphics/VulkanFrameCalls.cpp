#include "EngineLib/Graphics/VulkanFrameCalls.h"

#include "EngineLib/Core/StateReset.h"

namespace {

// A test that made a call fail leaves the loader's functions behind it.
const StateReset kFrameCallsReset(ResetStage::Renderer, "VulkanFrameCalls", &VulkanFrameCalls::Restore);

} // namespace

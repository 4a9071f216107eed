#pragma once

namespace platform {

// In builds with AddressSanitizer: keeps every Vulkan driver library that the loader has opened loaded until the
// process ends. The loader closes its driver when the instance goes; allocations the driver keeps for good would
// then be reported at exit as leaks of an unknown module, which no suppression can name. Does nothing in other
// builds. Call it after the instance is created.
void KeepVulkanDriversLoaded();

} // namespace platform

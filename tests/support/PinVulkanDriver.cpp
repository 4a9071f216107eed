#include <dlfcn.h>

// The Vulkan loader unloads the CPU driver when the last instance goes; its still-reachable globals would then look
// leaked to LeakSanitizer at exit. Keeping the driver loaded for the whole test process avoids that false report.
__attribute__((constructor)) static void PinVulkanDriver() {
    dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE);
}

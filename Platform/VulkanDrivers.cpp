#include "Platform/VulkanDrivers.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace platform {

#if defined(__SANITIZE_ADDRESS__)
namespace {

// The paths of the loaded libraries whose file names mark them as Vulkan drivers ("libvulkan_lvp.so", ...).
int CollectDriver(dl_phdr_info *info, size_t, void *data) {
    const char *path = info->dlpi_name;
    if (path != nullptr && *path != '\0') {
        const char *name = std::strrchr(path, '/');
        name = name != nullptr ? name + 1 : path;
        if (std::strncmp(name, "libvulkan_", 10) == 0) {
            static_cast<std::vector<std::string> *>(data)->emplace_back(path);
        }
    }
    return 0;
}

} // namespace

void KeepVulkanDriversLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(CollectDriver, &drivers);
    for (const std::string &driver : drivers) {
        // Already loaded: this only marks it to stay.
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}
#else
void KeepVulkanDriversLoaded() {}
#endif

} // namespace platform

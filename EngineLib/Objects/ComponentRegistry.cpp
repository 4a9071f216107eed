#include "EngineLib/Objects/ComponentRegistry.h"

#include <cstring>

std::vector<const char *> ComponentTypeNames;
std::vector<const char *> ComponentShortNames;

namespace ComponentRegistry {

void RegisterTypeNames() {}

bool NameLess(const char *a, const char *b) {
    return std::strcmp(a, b) < 0;
}

} // namespace ComponentRegistry

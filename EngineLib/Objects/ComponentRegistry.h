#pragma once
#include <vector>

// The names of the component types. Stand-in until the component registry exists: registering lists no names.
namespace ComponentRegistry {

void RegisterTypeNames();
// Byte order of zero-terminated names, bytes taken as unsigned.
bool NameLess(const char *a, const char *b);

} // namespace ComponentRegistry

extern std::vector<const char *> ComponentTypeNames;  // "class X"
extern std::vector<const char *> ComponentShortNames; // "X"

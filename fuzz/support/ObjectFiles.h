#pragma once
#include <string>

// Scene and prefab readers under fuzzing: they add components by name from every component type the game registers
// and the test components the fixture files name, and what a read made is freed the way its owners free it.
namespace fuzzing {

// Points the readers at the game's component types and the test ones; once per process.
void UseSceneComponents();

// Destroys every prefab in the prefab map, as the asset manager does.
void DestroyPrefabs();

// Destroys the standalone objects that a prefab file named by uid and that outlived their prefab: the objects
// outside the template tree, which no prefab or scene frees.
void DestroyLooseObjects(const std::string &text);

} // namespace fuzzing

#pragma once
#include <string>

// Scene and prefab readers under fuzzing: they add components by name from the test components (the types the
// fixture files name), and what a read made is freed the way its owners free it.
namespace fuzzing {

// Points the readers at the test component types; once per process.
void UseSceneComponents();

// Destroys every prefab in the prefab map, as the asset manager does.
void DestroyPrefabs();

// Destroys the standalone objects that a prefab file named by uid and that outlived their prefab: the objects
// outside the template tree, which no prefab or scene frees.
void DestroyLooseObjects(const std::string &text);

} // namespace fuzzing

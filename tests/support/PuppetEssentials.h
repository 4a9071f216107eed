#pragma once
#include <functional>
#include <string>

class GameObject;

namespace testing_support {

// Adds to `puppet` what the puppet's set-up cannot do without: its body (no gravity), sound player and bar, the
// hitbox and explosion children, the "Animator" child with its animator, and the two indicator objects it finds by
// name at the scene root. `add` makes an object of the name under the parent given (null: the scene root).
void AddPuppetEssentials(GameObject *puppet,
                         const std::function<GameObject *(const std::string &name, GameObject *parent)> &add);

} // namespace testing_support

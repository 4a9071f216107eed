/*
 * Walks kPuppetTree once, handing each node and its already made parent to the caller's `make`.
 */
#include "EngineLib/GameSystems/Characters/PuppetTree.h"

#include <cstring>
#include <iterator>

void BuildPuppetTree(GameObject *puppet,
                     const std::function<GameObject *(const PuppetTreeNode &node, GameObject *parent)> &make) {
    GameObject *made[std::size(kPuppetTree)] = {};
    for (std::size_t i = 0; i < std::size(kPuppetTree); ++i) {
        const PuppetTreeNode &node = kPuppetTree[i];
        GameObject *parent = puppet;
        if (node.parent != nullptr) {
            parent = nullptr;
            // Only earlier rows are searched, so a parent must stand before its children in the
            // table. If `make` returns null for the model, the seat bone and both hands are
            // skipped too, while the light is still made.
            for (std::size_t j = 0; j < i; ++j) {
                if (std::strcmp(kPuppetTree[j].name, node.parent) == 0) {
                    parent = made[j];
                }
            }
        }
        if (parent != nullptr) {
            made[i] = make(node, parent);
        }
    }
}

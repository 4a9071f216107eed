/*
 * Keeps broadcasts valid while the lists they walk change. Each walk enters itself in one shared
 * list for its lifetime, and the static hooks scan that list and adjust every walk on the affected
 * object, nested ones included.
 */
#include "EngineLib/Objects/BroadcastWalk.h"

#include "EngineLib/Objects/GameObject.h"

#include <algorithm>
#include <iterator>

std::vector<BroadcastWalk *> &BroadcastWalk::Active() {
    static std::vector<BroadcastWalk *> walks;
    return walks;
}

BroadcastWalk::BroadcastWalk(GameObject *walked) : object(walked), transform(&walked->transform_) {
    Active().push_back(this);
}

BroadcastWalk::~BroadcastWalk() {
    auto &walks = Active();
    // Walks end in the reverse order of their start; the search only guards against a walk ended out of turn.
    if (!walks.empty() && walks.back() == this) {
        walks.pop_back();
    } else {
        walks.erase(std::remove(walks.begin(), walks.end(), this), walks.end());
    }
}

// Must run before the erase, since std::next needs an iterator that is still in the list.
void BroadcastWalk::ComponentRemoving(const GameObject *owner, ComponentList::iterator position) {
    for (BroadcastWalk *walk : Active()) {
        // The owner is compared first because iterators of different lists may not be compared.
        if (walk->object == owner && walk->walkingComponents && !walk->objectDestroyed && walk->component == position) {
            walk->component = std::next(position);
            walk->componentRemoved = true;
        }
    }
}

void BroadcastWalk::ChildRemoved(const Transform *parent, std::size_t index) {
    for (BroadcastWalk *walk : Active()) {
        // With nextChild at 3, removing index 1 shifts the next child down to 2; removing index 3
        // or later leaves the position right.
        if (walk->transform == parent && walk->walkingChildren && index < walk->nextChild) {
            --walk->nextChild;
        }
    }
}

void BroadcastWalk::ObjectDestroyed(const GameObject *destroyed) {
    for (BroadcastWalk *walk : Active()) {
        if (walk->object == destroyed) {
            walk->objectDestroyed = true;
        }
    }
}

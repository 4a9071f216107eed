#pragma once
#include "EngineLib/Core/NodeSlab.h"

#include <list>

class Component;

// An object's components in the order they were added. The nodes come from a slab of their own, where the nodes of
// objects made one after another lie side by side and a walk over many objects reads them in a few lines.
using ComponentList = std::list<Component *, SlabAllocator<Component *>>;

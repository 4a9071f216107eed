#pragma once
#include "EngineLib/Core/MemoryPool.h"

#include <list>

class Component;

// An object's components in the order they were added. The nodes come from the pool, beside the components made
// with them, where a walk over many objects finds them close together.
using ComponentList = std::list<Component *, PoolAllocator<Component *>>;

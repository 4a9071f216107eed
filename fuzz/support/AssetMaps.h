#pragma once
#include "EngineLib/Core/MemoryPool.h"

namespace fuzzing {

// Frees what an asset map holds, as the asset manager does, and an asset that a loader returned but did not enter.
template <class T, class Map> void FreeAssets(T *returned, Map &map) {
    bool entered = false;
    for (auto &[uid, asset] : map) {
        entered = entered || asset == returned;
        MemoryPool::Delete(asset);
    }
    map.clear();
    if (!entered) {
        MemoryPool::Delete(returned);
    }
}

} // namespace fuzzing

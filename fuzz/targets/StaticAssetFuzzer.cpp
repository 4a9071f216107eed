// The static-asset files, which share one record reader: the first byte picks the kind ('0' material, '1'
// animation, '2' sprite animation, '3' waypoint graph; any byte by its remainder of 4), the rest is the file.
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/VulkanMaterial.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "fuzz/support/AssetMaps.h"
#include "fuzz/support/FuzzHarness.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    if (size == 0) {
        return 0;
    }
    const int kind = data[0] % 4;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    fuzzing::RunChecked("static asset", [kind, &text] {
        std::istringstream in(text);
        switch (kind) {
        case 0:
            fuzzing::FreeAssets(VulkanMaterial::Load(in), AssetManager::MaterialMap);
            break;
        case 1:
            fuzzing::FreeAssets(Animation::Load(in), AssetManager::AnimationMap);
            break;
        case 2:
            fuzzing::FreeAssets(SpriteAnimation::Load(in), AssetManager::SpriteAnimationMap);
            break;
        default: {
            WaypointGraph *graph = WaypointGraph::ReadFile(in);
            if (graph != nullptr && graph != CurrentWaypointGraph) {
                fuzzing::Fail("static asset", "a waypoint graph was returned that is not the current one");
            }
            MemoryPool::Delete(CurrentWaypointGraph);
            CurrentWaypointGraph = nullptr;
            break;
        }
        }
    });
    return 0;
}

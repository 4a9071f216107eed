// Material graph files: each input is read as a graph, its preview is planned (inputs, node records, sampled
// slots), then the graph map and the preview records its graphs took are freed.
#include "EngineLib/Graphics/MaterialPreviewPlan.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Properties/MaterialGraphSerializer.h"
#include "fuzz/support/AssetMaps.h"
#include "fuzz/support/FuzzHarness.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    const std::string text(reinterpret_cast<const char *>(data), size);
    fuzzing::RunChecked("material graph", [&text] {
        std::istringstream in(text);
        MaterialGraph *graph = Serializer::ReadMaterialGraph(in);
        if (graph != nullptr) {
            MaterialPreviewPlan::Inputs(*graph, 0);
            MaterialPreviewPlan::NodeRecords(*graph);
            MaterialPreviewPlan::SampledSlots(*graph, 1323);
        }
        fuzzing::FreeAssets(graph, AssetManager::MaterialGraphMap);
        VulkanCore::ResetMaterialPreviews();
    });
    return 0;
}

// Material graph files: each input is read as a graph, then the graph map is freed.
#include "EngineLib/Graphics/MaterialGraph.h"
#include "EngineLib/Objects/AssetManager.h"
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
        fuzzing::FreeAssets(Serializer::ReadMaterialGraph(in), AssetManager::MaterialGraphMap);
    });
    return 0;
}

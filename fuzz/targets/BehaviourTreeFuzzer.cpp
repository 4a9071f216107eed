// Behaviour tree files: each input is read as a tree over the node prototypes, then the tree map is freed.
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "fuzz/support/AssetMaps.h"
#include "fuzz/support/FuzzHarness.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const bool ready = [] {
        fuzzing::Init();
        BehaviourTree::BuildPrototypeTable();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char *>(data), size);
    fuzzing::RunChecked("behaviour tree", [&text] {
        std::istringstream in(text);
        fuzzing::FreeAssets(Serializer::ReadBehaviourTree(in), AssetManager::BehaviourTreeMap);
    });
    return 0;
}

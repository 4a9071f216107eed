// Prefab files: each input is read as a prefab, then every prefab and the loose objects it named are freed.
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "fuzz/support/FuzzHarness.h"
#include "fuzz/support/ObjectFiles.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    fuzzing::UseSceneComponents();
    const std::string text(reinterpret_cast<const char *>(data), size);
    fuzzing::RunChecked("prefab", [&text] {
        std::istringstream in(text);
        Serializer::ReadPrefab(in);
        fuzzing::DestroyPrefabs();
        fuzzing::DestroyLooseObjects(text);
    });
    return 0;
}

// Scene files: each input is read as a scene after the crate prefab that the fixture scenes' instances name. The
// scene, the prefab and the crate's loose object are freed after it, as ending a scene does.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "fuzz/support/FuzzHarness.h"
#include "fuzz/support/ObjectFiles.h"

#include <sstream>
#include <string>

namespace {

const std::string &CrateText() {
    static const std::string text = fuzzing::ReadFileBytes(fuzzing::SourcePath("tests/fixtures/prefabs/Crate.pfb"));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    fuzzing::UseSceneComponents();
    if (CrateText().empty()) {
        fuzzing::Fail("scene", "the crate prefab fixture cannot be read");
    }
    const std::string text(reinterpret_cast<const char *>(data), size);
    fuzzing::RunChecked("scene", [&text] {
        std::istringstream prefab(CrateText());
        if (Serializer::ReadPrefab(prefab) == nullptr) {
            fuzzing::Fail("scene", "the crate prefab fixture does not read");
        }
        std::istringstream in(text);
        Scene *scene = Serializer::ReadScene(in);
        MemoryPool::Delete(scene);
        SceneManager::CurrentScene = nullptr;
        fuzzing::DestroyPrefabs();
        fuzzing::DestroyLooseObjects(CrateText());
    });
    return 0;
}

// "GraphicsSettings.cfg": each input is the file in the raw asset folder. After the read the cube-map settings must
// name no slot outside the texture table; the live settings are set back to the defaults after each input.
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "fuzz/support/FuzzHarness.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    fuzzing::WriteInput("GraphicsSettings.cfg", data, size);
    fuzzing::RunChecked("graphics settings", [] {
        GraphicsSettings::Load(AssetRoot + "GraphicsSettings.cfg");
        const GraphicsSettings &live = GraphicsSettings::Live();
        for (const int32_t slot : {live.irradianceCubemap, live.hdriCubemap}) {
            if (slot < -1 || slot > GraphicsSettings::kLastTextureSlot) {
                fuzzing::Fail("graphics settings", "a cube-map setting names slot " + std::to_string(slot));
            }
        }
        GraphicsSettings::Apply(GraphicsSettings{});
    });
    return 0;
}

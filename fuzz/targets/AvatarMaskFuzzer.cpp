// Avatar mask files: each input is read as a mask, then the mask map is freed.
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Properties/AvatarMaskSerializer.h"
#include "fuzz/support/AssetMaps.h"
#include "fuzz/support/FuzzHarness.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    const std::string text(reinterpret_cast<const char *>(data), size);
    fuzzing::RunChecked("avatar mask", [&text] {
        std::istringstream in(text);
        fuzzing::FreeAssets(Serializer::ReadAvatarMask(in), AssetManager::AvatarMaskMap);
    });
    return 0;
}

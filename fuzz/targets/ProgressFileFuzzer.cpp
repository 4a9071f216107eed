// "GameConfig.txt": each input is the progress file in the save folder. A load never writes a file that is there,
// so its bytes must be the input's afterwards; the record is set back to its start after each read.
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "fuzz/support/FuzzHarness.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    SaveFolder::Path = fuzzing::WorkFolder();
    const std::string path = fuzzing::WriteInput("GameConfig.txt", data, size);
    fuzzing::RunChecked("progress file", [] { GameConfig::Load(); });
    if (fuzzing::ReadFileBytes(path) != std::string(reinterpret_cast<const char *>(data), size)) {
        fuzzing::Fail("progress file", "the load changed the file it read");
    }
    GameConfig::Reset();
    return 0;
}

#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/Core/CallTrace.h"

namespace GameConfig {

void Load() {
    CallTrace::Note("GameConfig::Load");
}

} // namespace GameConfig

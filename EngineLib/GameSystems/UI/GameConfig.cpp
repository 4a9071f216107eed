#include "EngineLib/GameSystems/UI/GameConfig.h"

namespace GameConfig {

void Load() {}

} // namespace GameConfig

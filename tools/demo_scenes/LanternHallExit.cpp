#include "tools/demo_scenes/LanternHallExit.h"

#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematicsNames.h"
#include "EngineLib/Objects/GameObject.h"
#include "tools/demo_scenes/DemoObjects.h"

namespace demo {

void LanternHallExit() {
    GameObject *exit = Place(kPlayerCinematicsObjectName, kExitUid, 0, {});
    PlayerCinematics *walk = exit->AddComponent<PlayerCinematics>();
    // The walk waits a moment after the player lost the controls, then the puppet goes on by itself.
    walk->puppetMoveDelayTime_ = 0.5f;
    GameObject *start = Place(PlayerCinematicsChild::kStart, kExitUid + 1, kExitUid, {}, "Cinematic");
    BoxCollider(start, kExitStartLow, kExitStartHigh, true);
    GameObject *end = Place(PlayerCinematicsChild::kEnd, kExitUid + 2, kExitUid, {}, "Cinematic");
    BoxCollider(end, kExitEndLow, kExitEndHigh, true);
}

} // namespace demo

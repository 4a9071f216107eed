#include "tests/support/PuppetEssentials.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/RigidBody.h"

namespace testing_support {

void AddPuppetEssentials(GameObject *puppet,
                         const std::function<GameObject *(const std::string &name, GameObject *parent)> &add) {
    puppet->AddComponent<RigidBody>()->gravity_ = false;
    puppet->AddComponent<SoundPlayer>();
    puppet->AddComponent<ProgressBarController>();
    for (const char *part :
         {"LightAttack1", "LightAttack2", "LightAttack3", "LightAttack4", "HeavyAttack1", "HeavyAttack2",
          "MountedAttack", "DashAttack", "CallbackExplosion", "PullPlayerExplosion", "ReviveExplosion"}) {
        add(part, puppet);
    }
    add("Animator", puppet)->AddComponent<Animator>();
    add("PuppetIndicatorVisuals", nullptr);
    add("PuppetIndicator", nullptr);
}

} // namespace testing_support

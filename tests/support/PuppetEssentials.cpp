/*
 * Hangs components and named children on a puppet, and leaves the making of objects to the
 * caller's callback, so that fixtures with different scenes can share it.
 */
#include "tests/support/PuppetEssentials.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"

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
    for (const char *part : PuppetChild::kHitboxes) {
        add(part, puppet);
    }
    for (const char *part : PuppetChild::kExplosions) {
        add(part, puppet);
    }
    // The result is used at once, so the callback must return an object here; the other results
    // are ignored.
    add(PuppetChild::kAnimator, puppet)->AddComponent<Animator>();
    add("PuppetIndicatorVisuals", nullptr);
    add("PuppetIndicator", nullptr);
}

} // namespace testing_support

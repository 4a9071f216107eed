/*
 * Equips a puppet object with the components and named objects its set-up looks for, leaving the
 * making of objects to the caller's add function. Components go on first, then the tree walk asks
 * a callback for each node, and the two indicators are made last with a null parent.
 */
#include "tests/support/PuppetEssentials.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetTree.h"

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
    // The puppet's tree up to its model: the seat, the hands and the light it can do without.
    BuildPuppetTree(puppet, [&add](const PuppetTreeNode &node, GameObject *parent) -> GameObject * {
        switch (node.kind) {
        case PuppetNode::Hitbox:
        case PuppetNode::Explosion:
            return add(node.name, parent);
        case PuppetNode::Model: {
            GameObject *model = add(node.name, parent);
            model->AddComponent<Animator>();
            return model;
        }
        // Null tells the tree walk that this node was not made; the kinds not listed above end
        // here.
        default:
            return nullptr;
        }
    });
    add("PuppetIndicatorVisuals", nullptr);
    add("PuppetIndicator", nullptr);
}

} // namespace testing_support

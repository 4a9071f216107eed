#pragma once
#include "EngineLib/GameSystems/Characters/PuppetNames.h"

#include <functional>

class GameObject;

// The puppet's object tree, described once: the children under the object "Puppet" that its set-up and its moves
// bind, in the order they are made. The content tools write the prefab from it and the tests build their puppets
// from it; each says what the objects carry.
enum class PuppetNode {
    Hitbox,    // one per attack, in attack-index order
    Explosion, // the call-back, pull and revive explosions
    Model,     // the animator and renderer
    SeatBone,  // under the model: the bone the player rides on
    Hand,      // under the model: the hands the strings hang from, right then left
    Light,     // the light the puppet carries
};

struct PuppetTreeNode {
    const char *name;
    PuppetNode kind;
    int index;          // among the nodes of its kind
    const char *parent; // the node it hangs under; null: the puppet itself
};

inline constexpr PuppetTreeNode kPuppetTree[] = {
    {PuppetChild::kLightAttack1, PuppetNode::Hitbox, 0, nullptr},
    {PuppetChild::kLightAttack2, PuppetNode::Hitbox, 1, nullptr},
    {PuppetChild::kLightAttack3, PuppetNode::Hitbox, 2, nullptr},
    {PuppetChild::kLightAttack4, PuppetNode::Hitbox, 3, nullptr},
    {PuppetChild::kHeavyAttack1, PuppetNode::Hitbox, 4, nullptr},
    {PuppetChild::kHeavyAttack2, PuppetNode::Hitbox, 5, nullptr},
    {PuppetChild::kMountedAttack, PuppetNode::Hitbox, 6, nullptr},
    {PuppetChild::kDashAttack, PuppetNode::Hitbox, 7, nullptr},
    {PuppetChild::kCallbackExplosion, PuppetNode::Explosion, 0, nullptr},
    {PuppetChild::kPullPlayerExplosion, PuppetNode::Explosion, 1, nullptr},
    {PuppetChild::kReviveExplosion, PuppetNode::Explosion, 2, nullptr},
    {PuppetChild::kAnimator, PuppetNode::Model, 0, nullptr},
    {PuppetChild::kSeatBone, PuppetNode::SeatBone, 0, PuppetChild::kAnimator},
    {PuppetChild::kHandRight, PuppetNode::Hand, 0, PuppetChild::kAnimator},
    {PuppetChild::kHandLeft, PuppetNode::Hand, 1, PuppetChild::kAnimator},
    {PuppetChild::kPointLight, PuppetNode::Light, 0, nullptr},
};

// Makes the tree under the puppet in the order above: `make` is given each node and the object it hangs under and
// returns the object it made, or null to leave the node out (and with it the nodes under it).
void BuildPuppetTree(GameObject *puppet,
                     const std::function<GameObject *(const PuppetTreeNode &node, GameObject *parent)> &make);

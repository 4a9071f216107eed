// The puppet's tree as its one description builds it: every node once, in order, under the parent it names; a node
// left out takes the nodes under it along.
#include "EngineLib/GameSystems/Characters/PuppetTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PuppetTreeTest : public testing_support::ObjectWorld {
protected:
    void TearDown() override {
        if (puppet_ != nullptr) {
            GameObject::Destroy(puppet_);
        }
        ObjectWorld::TearDown();
    }
    // Builds the tree, leaving out the nodes of the kind given; the names made, each with its parent's name.
    std::vector<std::string> Build(const PuppetNode *leftOut) {
        puppet_ = Make(kPuppetObjectName);
        std::vector<std::string> made;
        BuildPuppetTree(puppet_, [&](const PuppetTreeNode &node, GameObject *parent) -> GameObject * {
            if (leftOut != nullptr && node.kind == *leftOut) {
                return nullptr;
            }
            made.push_back(parent->GetName() + "/" + node.name);
            return MakeChild(parent, node.name);
        });
        return made;
    }
    GameObject *puppet_ = nullptr;
};

TEST_F(PuppetTreeTest, EveryNodeIsMadeOnceInOrderUnderItsParent) {
    const std::vector<std::string> made = Build(nullptr);
    const std::vector<std::string> expected = {
        "Puppet/LightAttack1",      "Puppet/LightAttack2",        "Puppet/LightAttack3",    "Puppet/LightAttack4",
        "Puppet/HeavyAttack1",      "Puppet/HeavyAttack2",        "Puppet/MountedAttack",   "Puppet/DashAttack",
        "Puppet/CallbackExplosion", "Puppet/PullPlayerExplosion", "Puppet/ReviveExplosion", "Puppet/Animator",
        "Animator/spine_4_bone",    "Animator/PuppetHand_R",      "Animator/PuppetHand_L",  "Puppet/PointLight",
    };
    EXPECT_EQ(made, expected);
    EXPECT_NE(puppet_->transform_.FindChild("spine_4_bone", true), nullptr);
}

TEST_F(PuppetTreeTest, ANodeLeftOutTakesTheNodesUnderItAlong) {
    const PuppetNode model = PuppetNode::Model;
    const std::vector<std::string> made = Build(&model);
    ASSERT_EQ(made.size(), 12u) << "the hitboxes, the explosions and the light";
    EXPECT_EQ(made.back(), "Puppet/PointLight");
    for (const std::string &name : made) {
        EXPECT_EQ(name.rfind("Puppet/", 0), 0u) << name;
    }
}

} // namespace

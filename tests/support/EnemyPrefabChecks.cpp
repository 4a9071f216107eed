/*
 * Walks an enemy object's children and components and reports each mismatch through gtest. A
 * missing mesh child, animator or renderer ends the function at once, because the lines after it
 * dereference that pointer; other mismatches are recorded and checking goes on.
 */
#include "tests/support/EnemyPrefabChecks.h"

#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SetUp.h"

#include <gtest/gtest.h>

namespace testing_support {

void ExpectEnemyModel(GameObject *root, const EnemyModel &model) {
    GameObject *mesh = FindChild(root, model.mesh);
    ASSERT_NE(mesh, nullptr);
    Animator *animator = mesh->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    std::vector<std::string> clips;
    for (const AnimatorClip &clip : animator->animatorClips) {
        clips.push_back(clip.animationName);
    }
    // Whole vectors are compared, so a missing, extra or reordered clip fails, not just a wrong
    // name.
    EXPECT_EQ(clips, model.clips);
    VulkanRenderer *renderer = mesh->GetComponent<VulkanRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->indexMesh.meshIndex, model.meshIndex);
    EXPECT_NE(mesh->GetComponent<ShakeObject>(), nullptr);
    for (const std::string &bone : model.stringBones) {
        // A non-fatal check, so one missing bone doesn't hide the next; the streamed name tells
        // which failed.
        EXPECT_NE(RequireChild<LineRenderer>(root, bone), nullptr) << bone;
    }
    for (const std::string &trail : model.trails) {
        EXPECT_NE(RequireChild<TrailRenderer>(root, trail), nullptr) << trail;
    }
}

} // namespace testing_support

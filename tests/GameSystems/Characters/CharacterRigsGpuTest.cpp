// The characters' staged rigs drawn through the real gather and frame, posed by their animators from the staged
// clips: a walk's frames cover different pixels, and a death ends with the figure on the ground.
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "tests/support/FigureGpuTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::ChangedShare;
using testing_support::Silhouette;

using CharacterRigsGpuTest = testing_support::FigureGpuTest;

// Two character rigs are drawn on their own under one fixed camera and sun, and the resulting
// silhouettes are compared. Each pass of the loop enables one renderer, then draws four poses with
// a clip name and a point in that clip, where 0 is its start and 1 its end. The moving pair must
// differ in coverage, and the dying pose must top out lower in the picture than the standing one.
// Camera and light stay put throughout, so a difference between silhouettes comes from the pose.
TEST_F(CharacterRigsGpuTest, WalksAndAttacksMoveTheSilhouetteAndDeathsEndOnTheGround) {
    scene_->Camera({0.0f, 1.3f, -4.5f}, {0.0f, 1.3f, 0.0f});
    scene_->Sun({35.0f, 20.0f, 0.0f}, 0.9f, false);
    testing_support::CharacterFigures &playerRig = NewRig();
    testing_support::CharacterFigures &puppetRig = NewRig();
    ASSERT_TRUE(playerRig.Load("Player", "MC_"));
    ASSERT_TRUE(puppetRig.Load("Puppet", "Puppet_"));
    const testing_support::CharacterFigures::Figure player = playerRig.Add(*scene_, {0.0f, 0.0f, 0.0f});
    const testing_support::CharacterFigures::Figure puppet = puppetRig.Add(*scene_, {0.0f, 0.0f, 0.0f});

    struct Case {
        const char *rig;
        const char *moving; // first and middle frames differ
        const char *standing;
        const char *dying; // last frame lies lower than the standing clip's
    };
    for (const Case &c : {Case{"player", PlayerClip::kWalkFront, PlayerClip::kIdle, PlayerClip::kDeath},
                          Case{"puppet", PuppetClip::kMountedAttack, PuppetClip::kIdleDefense, PuppetClip::kDeath}}) {
        SCOPED_TRACE(c.rig);
        // Wrapped in a std::string because comparing the two char pointers would compare
        // addresses, not text.
        const bool isPlayer = std::string(c.rig) == "player";
        const testing_support::CharacterFigures::Figure &shown = isPlayer ? player : puppet;
        // Both figures stand at the origin, so the other one has to be hidden or the silhouettes
        // would overlap.
        player.renderer->isEnabled = isPlayer;
        puppet.renderer->isEnabled = !isPlayer;

        const Silhouette first = Draw(shown, c.moving, 0.0f);
        const Silhouette middle = Draw(shown, c.moving, 0.5f);
        // Stop here on an empty picture, since the comparisons below mean nothing without a
        // figure.
        ASSERT_GT(first.count, 300) << "the figure is drawn";
        ASSERT_GT(middle.count, 300);
        EXPECT_GT(first.brightest - first.darkest, 40) << "lit: faces turned to the sun are brighter";
        const float changed = ChangedShare(first, middle);
        EXPECT_GT(changed, 0.02f) << c.moving << ": first and middle frames cover the same pixels";

        const Silhouette standing = Draw(shown, c.standing, 0.0f);
        const Silhouette dead = Draw(shown, c.dying, 1.0f);
        ASSERT_GT(standing.count, 300);
        ASSERT_GT(dead.count, 100) << "the fallen figure is still drawn";
        // Rows count downwards, so a larger top is a lower figure: if the standing pose reaches
        // row 40, the dead one must start at row 51 or below.
        EXPECT_GT(dead.top, standing.top + 10)
            << c.dying << " ends at row " << dead.top << ", " << c.standing << " reaches row " << standing.top;
    }
}

} // namespace

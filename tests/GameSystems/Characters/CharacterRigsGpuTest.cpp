// The characters' staged rigs drawn through the real gather and frame, posed by their animators from the staged
// clips: a walk's frames cover different pixels, and a death ends with the figure on the ground.
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "tests/support/CharacterFigures.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
using testing_support::LitImage;

// The pixels a figure covers (anything brighter than the black background), and their luminance spread.
struct Silhouette {
    std::vector<bool> covered;
    int count = 0;
    int top = -1; // first row with a covered pixel
    int darkest = 255;
    int brightest = 0;
};

Silhouette SilhouetteOf(const LitImage &image) {
    Silhouette s;
    s.covered.assign(static_cast<size_t>(image.width) * image.height, false);
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        for (int x = 0; x < static_cast<int>(image.width); ++x) {
            const std::array<int, 3> rgb = image.Colour(x, y);
            const int sum = rgb[0] + rgb[1] + rgb[2];
            if (sum <= 24) {
                continue;
            }
            s.covered[static_cast<size_t>(y) * image.width + static_cast<size_t>(x)] = true;
            ++s.count;
            if (s.top < 0) {
                s.top = y;
            }
            const int luminance = (2 * rgb[0] + 5 * rgb[1] + rgb[2]) / 8;
            s.darkest = std::min(s.darkest, luminance);
            s.brightest = std::max(s.brightest, luminance);
        }
    }
    return s;
}

// Pixels covered in one silhouette and not the other, over the first silhouette's size.
float ChangedShare(const Silhouette &a, const Silhouette &b) {
    int changed = 0;
    for (size_t i = 0; i < a.covered.size() && i < b.covered.size(); ++i) {
        changed += a.covered[i] != b.covered[i] ? 1 : 0;
    }
    return a.count > 0 ? static_cast<float>(changed) / static_cast<float>(a.count) : 0.0f;
}

class CharacterRigsGpuTest : public testing_support::RendererGpuTest {
protected:
    CharacterRigsGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}
    void TearDown() override {
        scene_.reset();
        std::vector<int32_t> slots;
        for (const auto &rig : {&player_, &puppet_}) {
            if (*rig != nullptr && (*rig)->slot >= 0) {
                slots.push_back((*rig)->slot);
            }
            rig->reset();
        }
        RendererGpuTest::TearDown();
        // Shut-down freed the slots' buffers; the loaded rigs leave no record behind.
        for (int32_t slot : slots) {
            MeshSlots[static_cast<size_t>(slot)] = VulkanMesh();
        }
    }

    // The figure alone in view at the pose, lit by the sun from the camera's side.
    Silhouette Draw(const testing_support::CharacterFigures::Figure &figure, const std::string &clip, float fraction) {
        testing_support::CharacterFigures::Pose(figure, clip, fraction);
        GatherAndDrawFrames(3);
        return SilhouetteOf(scene_->ReadLitImage());
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    std::unique_ptr<testing_support::CharacterFigures> player_ = std::make_unique<testing_support::CharacterFigures>();
    std::unique_ptr<testing_support::CharacterFigures> puppet_ = std::make_unique<testing_support::CharacterFigures>();
};

TEST_F(CharacterRigsGpuTest, WalksAndAttacksMoveTheSilhouetteAndDeathsEndOnTheGround) {
    scene_->Camera({0.0f, 1.3f, -4.5f}, {0.0f, 1.3f, 0.0f});
    scene_->Sun({35.0f, 20.0f, 0.0f}, 0.9f, false);
    ASSERT_TRUE(player_->Load("Player", "MC_"));
    ASSERT_TRUE(puppet_->Load("Puppet", "Puppet_"));
    const testing_support::CharacterFigures::Figure player = player_->Add(*scene_, {0.0f, 0.0f, 0.0f});
    const testing_support::CharacterFigures::Figure puppet = puppet_->Add(*scene_, {0.0f, 0.0f, 0.0f});

    struct Case {
        const char *rig;
        const char *moving; // first and middle frames differ
        const char *standing;
        const char *dying; // last frame lies lower than the standing clip's
    };
    for (const Case &c : {Case{"player", PlayerClip::kWalkFront, PlayerClip::kIdle, PlayerClip::kDeath},
                          Case{"puppet", PuppetClip::kMountedAttack, PuppetClip::kIdleDefense, PuppetClip::kDeath}}) {
        SCOPED_TRACE(c.rig);
        const bool isPlayer = std::string(c.rig) == "player";
        const testing_support::CharacterFigures::Figure &shown = isPlayer ? player : puppet;
        player.renderer->isEnabled = isPlayer;
        puppet.renderer->isEnabled = !isPlayer;

        const Silhouette first = Draw(shown, c.moving, 0.0f);
        const Silhouette middle = Draw(shown, c.moving, 0.5f);
        ASSERT_GT(first.count, 300) << "the figure is drawn";
        ASSERT_GT(middle.count, 300);
        EXPECT_GT(first.brightest - first.darkest, 40) << "lit: faces turned to the sun are brighter";
        const float changed = ChangedShare(first, middle);
        EXPECT_GT(changed, 0.02f) << c.moving << ": first and middle frames cover the same pixels";

        const Silhouette standing = Draw(shown, c.standing, 0.0f);
        const Silhouette dead = Draw(shown, c.dying, 1.0f);
        ASSERT_GT(standing.count, 300);
        ASSERT_GT(dead.count, 100) << "the fallen figure is still drawn";
        EXPECT_GT(dead.top, standing.top + 10)
            << c.dying << " ends at row " << dead.top << ", " << c.standing << " reaches row " << standing.top;
    }
}

} // namespace

// The puppet's combo-gauge particles in a real 320 x 180 frame: invisible while the gauge is empty, in the colour
// of a ready pull explosion when it is full.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/EffectSceneGpuTest.h"
#include "tests/support/LitLuminance.h"
#include "tests/support/LitScene.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using testing_support::LitImage;

// A puppet's gauge value is carried through to rendered pixels: the puppet writes a colour into a
// particle system it refers to, the system updates its particle, and the drawn frame is read back.
// The gauge is changed directly, so each change needs UpdateComboGaugeEffect, then the system's
// OnUpdate, then new frames before the image can show it.
class ComboGaugeEffectGpuTest : public testing_support::EffectSceneGpuTest {};

// Both gauge states are checked on one particle system, first at 0 and then at 100, so the empty
// half also sets up the full one.
TEST_F(ComboGaugeEffectGpuTest, AnEmptyGaugeShowsNothingAndAFullOneTheReadyColour) {
    GameObject *puppetObject = scene_->Object("Puppet", {0.0f, 0.0f, 0.0f});
    PlayerPuppet *puppet = puppetObject->AddComponent<PlayerPuppet>();
    // Three distinct hues: the empty gauge's, the charging one's and the ready one's.
    puppet->comboPSValues_.minColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    puppet->comboPSValues_.endColorAtPullExplosion = Color(0.0f, 0.0f, 1.0f, 1.0f);
    puppet->comboPSValues_.startColorAtPullExplosion = Color(0.0f, 1.0f, 0.0f, 1.0f);
    puppet->comboPSValues_.maxAlpha = 1.0f;
    puppet->pullPlayerExplosionRequiredGauge_ = 0.5f;
    puppet->comboGaugeParticleEffectYOffset_ = 0.0f;

    // One still particle, large and long-lived, at the centre of the view.
    GameObject *effect = scene_->Object("ComboGauge", {0.0f, 0.0f, 0.0f});
    ParticleSystem *system = effect->AddComponent<ParticleSystem>();
    system->spawnRadius = 0.0f;
    // An interval far longer than the test keeps a second particle from joining the first.
    system->spawnInterval = 1000.0f;
    system->lifetime = Vector2D(100.0f, 100.0f);
    system->startSize = system->endSize = Vector2D(1.0f, 1.0f);
    system->OnLoad();
    system->CreateInstanceBuffer();
    // The instance buffer must be mapped before the system is initialised and updated.
    ASSERT_NE(system->instanceMapping, nullptr);
    system->OnInit();
    // The puppet reaches the system through a reference built from the component's id and name and
    // its owner's id, not through a raw pointer.
    ObjectRef<ParticleSystem> reference;
    reference.Set(system->uid_, system->GetName(), effect->uid_);
    puppet->comboGaugeEffects_.push_back(reference);

    puppet->comboGauge_ = 0.0f;
    // Runs before Play, so the system already has the empty gauge's zero alpha when it starts.
    puppet->UpdateComboGaugeEffect();
    EXPECT_EQ(system->startColor.a, 0.0f);
    system->Play();
    system->OnUpdate();
    system->OnUpdate();
    // Proves that the dark image below comes from a transparent particle, not a missing one.
    ASSERT_EQ(system->liveIndices.size(), 1u);
    GatherAndDrawFrames(3);
    EXPECT_EQ(LitPixels(scene_->ReadLitImage(), 2.0f), 0) << "an empty gauge lights nothing";

    puppet->comboGauge_ = 100.0f;
    puppet->UpdateComboGaugeEffect();
    // Play is not called again, so the new colour has to reach the running system through this
    // update.
    system->OnUpdate();
    GatherAndDrawFrames(3);
    const LitImage image = scene_->ReadLitImage();
    EXPECT_GT(LitPixels(image, 2.0f), 0) << "the full gauge is drawn";
    // The particle's world position is projected to a pixel, so the colour is sampled on the
    // particle itself.
    const testing_support::Pixel centre =
        scene_->ScreenOf(system->particles[system->liveIndices[0]].position, kWidth, kHeight);
    // Channels run from 0 to 255: pure blue, (0, 0, 255), would fail both the green and the blue
    // check.
    const std::array<int, 3> colour = image.Colour(centre.x, centre.y);
    EXPECT_LT(colour[0], 40) << "not the empty gauge's red";
    EXPECT_GT(colour[1], 180) << "the ready colour's green";
    EXPECT_LT(colour[2], 40) << "not the charging blue";
    ExpectNoValidationMessages();
}

} // namespace

// The autoplay's steer at a turret, on a copy of the staged combat level, headless with the validation layer on: a
// turret never walks up to the player, so the steer has to bring the ridden puppet close enough for the mounted
// swing's sphere to meet the turret's low box, and its clicks have to take the turret's hit points.
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/AutoplayGpuFixture.h"
#include "tests/support/CapturedOutput.h"
#include "tools/autoplay/AutoplayRun.h"
#include "tools/autoplay/AutoplayScript.h"
#include "tools/demo_scenes/CombatLevelLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace combat = demo::combat;

class TurretSteer : public testing_support::AutoplayGpuFixture {};

// The ridden puppet is put down in room 3, past its activator's sleep volume and short of its way in, so the turrets
// sleep (a sleeping turret is hurt without waking, and fires nothing). The steer walks to the triple turret and
// swings until it is beaten: two mounted swings of 6 take its 12 hit points. Measured from the puppet to the turret's
// foot, the swing's reach (its sphere's far side, 3.2) would stop the walk where the sphere, a unit across, misses
// the box and the swings go on forever.
TEST_F(TurretSteer, TheMountedSwingIsClickedWhereItsSphereMeetsTheTurretsBox) {
    const char *text = R"(await transition idle 400
await near "TurretTriple 1" 8 20
steer "TurretTriple 1" light
await alive TurretTriple 0 300
steer none
)";
    std::istringstream in(text);
    autoplay::Script script;
    std::string error;
    ASSERT_TRUE(autoplay::ParseScript(in, "turret.autoplay", script, error)) << error;

    testing_support::CaptureOutput();
    autoplay::Settings settings;
    settings.startScene = combat::kScene;
    autoplay::StartGame(settings);
    GameObject *turretObject = ObjectRegistry::FindByName("TurretTriple 1");
    GameObject *puppet = ObjectRegistry::FindByName(kPuppetObjectName);
    ASSERT_NE(turretObject, nullptr);
    ASSERT_NE(puppet, nullptr);
    Turret *turret = turretObject->GetComponent<Turret>();
    ASSERT_NE(turret, nullptr);
    const Vector3D foot = turretObject->transform_.GetPosition();
    // South-east of the triple turret, off the line to it, so that the steer turns before it walks.
    const Vector3D put{0.0f, combat::kPuppetStart.y, 35.5f};
    autoplay::Replay played(script);
    bool placed = false;
    std::vector<float> turretHp{turret->currHp_};
    float closest = 1e9f; // the puppet's least flat distance to the turret's foot while its hit points lasted
    while (!played.Finished()) {
        played.RunFrame();
        if (!placed && played.Met().size() == 1) {
            puppet->transform_.SetPosition(put);
            if (RigidBody *body = puppet->GetComponent<RigidBody>()) {
                body->SetVelocity({0.0f, 0.0f, 0.0f});
            }
            placed = true;
        }
        if (turret->currHp_ != turretHp.back()) {
            turretHp.push_back(turret->currHp_);
        }
        if (turretHp.back() > 0.0f) {
            const Vector3D at = puppet->transform_.GetPosition();
            closest = std::fmin(closest, std::hypot(at.x - foot.x, at.z - foot.z));
        }
    }
    const std::string failure = played.Failure();
    const TurretState state = turret->state;
    const std::vector<platform::headless::MessageBoxRecord> boxes = platform::headless::CapturedMessageBoxes();
    autoplay::StopGame();
    const std::string output = testing_support::TakeCapturedOutput();

    EXPECT_EQ(failure, "");
    EXPECT_EQ(turretHp, (std::vector<float>{12.0f, 6.0f, 0.0f})) << "two mounted swings, 6 each";
    EXPECT_EQ(state, TurretState::Dead);
    // The sphere's near side is 0.2 ahead of the puppet, its far side 2.2: within that of the box's side (0.35 from
    // the foot), not at the 3.2 a measure to the foot by the local radius gives.
    EXPECT_LT(closest, 2.2f + 0.35f);
    EXPECT_GT(closest, 0.35f) << "the puppet stopped outside the turret's box";
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
}

} // namespace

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

// The ridden puppet is put down in room 3, past its activator's sleep volume and short of its way in, and the triple
// turret alone is woken: it turns, so its box widens and narrows under the puppet's swings, and it fires. The steer
// walks to it and swings until it is beaten: two mounted swings of 6 take its 12 hit points. Measured from the
// puppet to the turret's foot, the swing's reach (its sphere's far side, 3.2) would stop the walk where the sphere,
// a unit across, misses the box and the swings go on forever; and a walk pressed again whenever the turning box
// slips off the sphere's edge would come during a swing, where it moves nothing.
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
            turret->Activate();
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
    // The walk pressed again between the first swing and the death: the puppet stands in its swing, so such a walk
    // moves nothing.
    int walksAfterSwing = 0;
    bool swung = false;
    for (const std::string &line : played.Log()) {
        swung = swung || line.find(" buttondown left") != std::string::npos;
        walksAfterSwing += swung && line.find(" keydown W") != std::string::npos ? 1 : 0;
        if (line.find("hp TurretTriple 1 0") != std::string::npos) {
            break;
        }
    }
    const TurretState state = turret->state;
    const std::vector<platform::headless::MessageBoxRecord> boxes = platform::headless::CapturedMessageBoxes();
    autoplay::StopGame();
    const std::string output = testing_support::TakeCapturedOutput();

    EXPECT_EQ(failure, "");
    EXPECT_EQ(turretHp, (std::vector<float>{12.0f, 6.0f, 0.0f})) << "two mounted swings, 6 each";
    EXPECT_EQ(state, TurretState::Dead);
    // The sphere's far side is 2.2 ahead of the puppet: within that of the box's side (at most 0.5 from the foot as
    // the square turns), not at the 3.2 a measure to the foot by the local radius gives.
    EXPECT_LT(closest, 2.2f + 0.5f);
    EXPECT_GT(closest, 0.35f) << "the puppet stopped outside the turret's box";
    EXPECT_EQ(walksAfterSwing, 0) << "the walk stays let go while the swings land";
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
}

} // namespace

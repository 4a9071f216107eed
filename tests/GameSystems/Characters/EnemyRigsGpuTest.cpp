// The enemies' staged rigs drawn through the real gather and frame, posed by their animators from the staged clips:
// each attack's key pose covers other pixels than the rig's rest pose, and each death ends lower than it starts.
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/FigureGpuTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::ChangedShare;
using testing_support::Silhouette;

using EnemyRigsGpuTest = testing_support::FigureGpuTest;

TEST_F(EnemyRigsGpuTest, AttackKeyPosesStandApartFromRestAndDeathsEndLower) {
    scene_->Camera({0.0f, 1.0f, -4.0f}, {0.0f, 1.0f, 0.0f});
    scene_->Sun({35.0f, 20.0f, 0.0f}, 0.9f, false);
    // Each rig framed on its own: its rest pose, its attack's key pose (the light enemy's spin half way round, the
    // heavy enemy's fist on the ground, the turret's shot kicking its head and barrels back; the turret's shot clip
    // starts and ends on its idle pose) and the first and last frames of its death.
    struct Case {
        const char *rig;
        const char *prefix;
        Vector3D eye;
        Vector3D target;
        const char *rest; // at its start
        const char *attack;
        float key; // the attack's key pose, as a fraction of its clip
        const char *death;
    };
    const Case cases[3] = {
        {"LightEnemy",
         "LE_",
         {0.0f, 0.9f, -3.2f},
         {0.0f, 0.8f, 0.0f},
         "LE_Idle",
         "LE_SpinPunch4_Cycle",
         0.5f,
         "LE_Death"},
        {"HeavyEnemy",
         "EnemySentinel_v02_",
         {0.0f, 1.3f, -4.6f},
         {0.0f, 1.1f, 0.0f},
         "EnemySentinel_v02_Idle",
         "EnemySentinel_v02_Slam",
         1.0f,
         "EnemySentinel_v02_Death"},
        {"Turret",
         "Turret_",
         {0.0f, 0.9f, -2.4f},
         {0.0f, 0.5f, 0.0f},
         "Turret_Multi_Shot_Frame",
         "Turret_Multi_Shot_Frame",
         0.3f,
         "Turret_Multi_Shot_Death"},
    };
    std::vector<testing_support::CharacterFigures::Figure> figures;
    for (const Case &c : cases) {
        testing_support::CharacterFigures &rig = NewRig();
        ASSERT_TRUE(rig.Load("Enemies", c.rig, c.prefix)) << c.rig;
        figures.push_back(rig.Add(*scene_, {0.0f, 0.0f, 0.0f}));
    }
    for (size_t i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.rig);
        for (size_t k = 0; k < 3; ++k) {
            figures[k].renderer->isEnabled = k == i;
        }
        scene_->camera->owner_.Get()->transform_.SetPosition(c.eye);
        scene_->Aim(c.target);
        const Silhouette rest = Draw(figures[i], c.rest, 0.0f);
        const Silhouette attack = Draw(figures[i], c.attack, c.key);
        ASSERT_GT(rest.count, 300) << "the figure is drawn";
        ASSERT_GT(attack.count, 300);
        EXPECT_GT(rest.brightest - rest.darkest, 40) << "lit: faces turned to the sun are brighter";
        EXPECT_GT(ChangedShare(rest, attack), 0.1f) << c.attack << " at " << c.key;

        const Silhouette dying = Draw(figures[i], c.death, 0.0f);
        const Silhouette dead = Draw(figures[i], c.death, 1.0f);
        ASSERT_GT(dead.count, 100) << "the fallen figure is still drawn";
        EXPECT_GT(dead.top, dying.top + 10) << c.death << " starts at row " << dying.top << ", ends at " << dead.top;
    }
}

} // namespace

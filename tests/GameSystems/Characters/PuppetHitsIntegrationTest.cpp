// The puppet's contacts through the real collision manager: its hitboxes and explosions are trigger spheres on its
// children, training dummies are characters on the "Enemy" layer, and every hit arrives as a contact of a fixed step.
// The hit tables by hitbox, the explosions' pushes and the recovery effect, the dash's knock-back, the end of a dash
// against a wall and the zones that forbid sending the puppet out.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ProbeComponent.h"
#include "tests/support/PuppetWorld.h"
#include "tests/support/TrainingDummy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using testing_support::AddTrainingDummy;
using testing_support::Dummy;

// Counts the solid contacts its object receives, by the other object's tag.
class ContactRecorder : public Component {
    COMPONENT_TYPE(ContactRecorder);

public:
    // Holds one tag per OnCollision call with repeats kept, so the tests clear it before a case
    // and then ask whether a tag occurs at all, not how many times.
    std::vector<std::string> otherTags;

    ContactRecorder() = default;
    ContactRecorder(const ContactRecorder &source) = default;

    // Takes colliderB as the other party. A contact without a second collider, or whose collider
    // has no owner, is dropped, because there would be no tag to read.
    void OnCollision(CollisionInfo &info) override {
        if (info.colliderB != nullptr && info.colliderB->owner_.Get() != nullptr) {
            otherTags.push_back(info.colliderB->owner_.Get()->tag_.name);
        }
    }
};

using PuppetChild::kExplosions;
using PuppetChild::kHitboxes;

// Fixture with a puppet at (0, 1, 0) whose hitboxes and explosions carry real trigger spheres. The
// tests set the puppet's state by hand, run fixed steps or whole frames, and read the result from
// a dummy's hits and forces and from the puppet's gauge and hit lists. The collision matrix
// decides which tags meet, so a test that changes a tag or the matrix also changes who can be hit.
class PuppetHits : public testing_support::PuppetWorld {
protected:
    // The order matters to anyone extending it: the puppet is built first, then the flash and the
    // colliders are added, and Init runs once they exist. Position, velocity and tunables come
    // last, so that they overwrite whatever the earlier calls left in the puppet.
    void SetUp() override {
        PuppetWorld::SetUp();
        Clip(PuppetClip::kLightAttack1, 1.0f);
        Input::InitActionBindings();
        Build();
        // The screen flash the puppet binds, with three entries so that the colours 1 and 2 are told apart.
        GameObject *flashObject = Make("ScreenFlashEffect");
        SceneManager::AddToScene(flashObject);
        flashObject->AddComponent<SpriteRenderer>();
        flash_ = flashObject->AddComponent<ScreenFlashEffect>();
        flash_->fadeInLerpSpeed_ = {0.1f, 0.1f, 0.1f};
        flash_->OnInit();
        // Hitboxes are trigger spheres of radius 1 on their own layer; explosions are spheres whose X scale is
        // their diameter.
        for (const char *name : kHitboxes) {
            AddTriggerSphere(Child(name), 2.0f);
        }
        for (const char *name : kExplosions) {
            GameObject *explosion = Child(name);
            explosion->transform_.SetLocalScale(2.0f, 2.0f, 2.0f);
            AddTriggerSphere(explosion, 1.0f);
        }
        // Set apart from the hitboxes' tag, so the matrix can treat the body and its weapons
        // differently. A dash swaps this tag for "PuppetDashing".
        puppetObject_->SetTag("Puppet");
        puppetObject_->AddComponent<CapsuleCollider>()->OnInit();
        contacts_ = puppetObject_->AddComponent<ContactRecorder>();
        Init();
        // With these rows hitboxes meet enemies, the resting body meets zones, and enemies, walls
        // and floors are added for the body only under the dashing tag. That is why a dummy can
        // stand half a unit from the puppet in the attack tests without the body itself taking
        // part.
        SetMatrix(
            {{"PuppetHitbox", {"Enemy"}}, {"Puppet", {"Zone"}}, {"PuppetDashing", {"Enemy", "Obstacle", "Floor"}}});
        // Without gravity and with zero velocity the puppet stays at height 1, so the offsets of
        // the dummies remain exact over several steps.
        puppetBody_->SetGravity(false);
        puppetBody_->vel_ = Vector3D(0.0f, 0.0f, 0.0f);
        Place({0.0f, 1.0f, 0.0f});
        SetTunables();
    }

    // Runs even when an ASSERT has ended the test early. The probe trace and the simulated mouse
    // live outside the fixture, so a leftover entry or a held button would otherwise reach the
    // next test.
    void TearDown() override {
        testing_support::ProbeTrace().clear();
        platform::headless::ReleaseMouseButton(1);
        PuppetWorld::TearDown();
    }

    // The name must belong to an existing child: the result of the search is dereferenced at once.
    GameObject *Child(const std::string &name) const {
        return puppetObject_->transform_.FindChild(name, true)->GetGameObject();
    }
    // The tag places the sphere in the matrix's "PuppetHitbox" row, for attacks and explosions
    // alike. Trigger flag and radius are set before OnInit, so the collider is initialised with
    // its final values.
    static void AddTriggerSphere(GameObject *object, float localRadius) {
        object->SetTag("PuppetHitbox");
        auto *sphere = object->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->localRadius = localRadius;
        sphere->OnInit();
    }
    // The puppet there, facing +z.
    void Place(const Vector3D &position) {
        puppetObject_->transform_.SetPosition(position);
        puppetObject_->transform_.SetRotation(0.0f, 0.0f, 0.0f);
    }
    Vector3D PuppetAt() { return puppetObject_->transform_.GetPosition(); }

    // Gives the slots and pushes telling values, so that a result taken from the wrong slot shows
    // up as a wrong number. Slot 3, for example, deals 4 damage and charges 4. Changing a value
    // here means recalculating the expected rows of the tests below.
    void SetTunables() {
        PlayerPuppet &p = *puppet_;
        for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
            p.attacksDamage_[i] = static_cast<float>(i + 1);
            p.comboCharge_[i] = static_cast<float>(i + 1);
        }
        p.comboCharge_[PlayerPuppet::kMountedAttack] = 50.0f; // mounted hits never add it
        // The light attacks push along the puppet's forward direction turned by these angles, not
        // towards the target. From +z a positive angle turns towards -x: 90 gives (-1, 0, 0), 45
        // gives (-0.707, 0, 0.707) and 180 gives (0, 0, -1).
        p.outwardVecRotationL1_ = 90.0f;
        p.outwardVecRotationL2_ = -90.0f;
        p.outwardVecRotationL3_ = 45.0f;
        p.outwardVecRotationL4_ = 180.0f;
        p.lightAttackOutwardForce_ = 10.0f;
        p.lightAttackUpwardForce_ = 3.0f;
        p.heavyAttack1UpwardForce_ = 4.0f;
        p.heavyAttack2OutwardForce_ = 20.0f;
        p.heavyAttack2UpwardForce_ = 6.0f;
        p.mountedAttackOutwardForce_ = 30.0f;
        p.mountedAttackUpwardForce_ = 7.0f;
        // A hit that kills replaces the attack's own push strengths by these two, whichever slot
        // dealt it.
        p.killingBlowOutwardForce_ = 50.0f;
        p.killingBlowUpwardForce_ = 9.0f;
        p.lightAttackKnockbackDuration_ = 0.5f;
        p.heavyAttackKnockbackDuration_ = 0.6f;
        p.mountedAttackKnockbackDuration_ = 0.7f;
        p.pullPlayerExplosionRequiredGauge_ = 1.0f; // out of reach: no ready effect
    }

    // Attack slot i as the combat starts it, with its hit window open.
    void Arm(unsigned slot) {
        // EnableHitbox arms the slot but does not yet switch the hitbox object on, as the mouse
        // test shows, where the object follows some frames later. Switching it on by hand skips
        // that wait, so the very next step can hit.
        puppet_->EnableHitbox(slot);
        puppet_->hitboxes_[slot].Get()->SetActive(true, true);
    }
    // An explosion switched on at the centre, as the operation that fires it leaves it.
    void Fire(const std::string &name, const Vector3D &centre) {
        // Each explosion has its own hit list, centre and timer. The list is emptied so that
        // targets can be hit afresh, and five seconds is far longer than the few steps a test
        // runs, so the explosion does not expire midway. Any name other than the first two is
        // treated as the revive explosion.
        PlayerPuppet &p = *puppet_;
        if (name == PuppetChild::kCallbackExplosion) {
            p.callbackHitList_.clear();
            p.callbackExplosionPos_ = centre;
            p.callbackExplosionTimer_ = 5.0f;
        } else if (name == PuppetChild::kPullPlayerExplosion) {
            p.pullPlayerHitList_.clear();
            p.pullPlayerExplosionPos_ = centre;
            p.pullPlayerExplosionTimer_ = 5.0f;
        } else {
            p.reviveHitList_.clear();
            p.reviveExplosionPos_ = centre;
            p.reviveExplosionTimer_ = 5.0f;
        }
        GameObject *explosion = Child(name);
        explosion->SetActive(true, true);
        // The object's position decides which targets are touched, while the stored centre above
        // decides the direction and strength of the push, so the two must agree.
        explosion->transform_.SetPosition(centre);
    }

    // Runs the fixed step alone. Tests that depend on the mouse or on objects being destroyed at
    // the frame's end use Frame instead.
    static void Step() { GameStates::RunFixedStep(); }

    // Compares the records in order, so the knock-back must come before the upward push. Call it
    // right after the step that hit, since the records are meant to last a single step.
    static void ExpectForces(const std::vector<TimedForce> &list, const std::vector<Vector3D> &expected,
                             const std::string &label) {
        // The size check guards the indexing below. In a helper, ASSERT leaves only the helper, so
        // the calling test goes on to its next expectation.
        ASSERT_EQ(list.size(), expected.size()) << label;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Catches a direction or ratio obtained by dividing by a zero distance or radius,
            // which the explosion rows at the centre and with radius 0 provoke on purpose.
            EXPECT_TRUE(std::isfinite(list[i].force.x) && std::isfinite(list[i].force.z)) << label;
            EXPECT_NEAR(list[i].force.x, expected[i].x, 1e-3f) << label << ", record " << i;
            EXPECT_NEAR(list[i].force.y, expected[i].y, 1e-3f) << label << ", record " << i;
            EXPECT_NEAR(list[i].force.z, expected[i].z, 1e-3f) << label << ", record " << i;
            EXPECT_FLOAT_EQ(list[i].duration, FixedTimeStep - 1e-5f) << label << ": one step";
        }
    }

    ScreenFlashEffect *flash_ = nullptr;
    ContactRecorder *contacts_ = nullptr;
};

// Runs the eight attack slots one after another against a fresh dummy and then repeats some of
// them with killing blows. The rows are independent, because gauge, flash, timer and puppet
// position are reset at the top of the loop.
TEST_F(PuppetHits, EachHitboxDamagesPushesChargesAndFlashesByItsRow) {
    puppet_->isDeployed_ = true;
    puppet_->distToPlayer_ = 3.0f; // the puppet already faces the point it looks at: no turn in the step
    struct Row {
        const char *label;
        unsigned slot;
        float hp;                     // the dummy's hit points before the hit
        float damage;                 // expected
        std::vector<Vector3D> pushes; // list 0 of the dummy's body: the knock-back, then the upward push
        float timer;                  // the knock-back timer afterwards (-1: no knock-back)
        int flash;                    // 0: none
        float gain;                   // added to the gauge
    };
    // The puppet faces +z; the dummy stands at (0.3, 0, 0.4) from it, so towards the target is (0.6, 0, 0.8).
    const float h = 10.0f / std::sqrt(2.0f);
    // Heavy and mounted pushes go towards the target: 20 x (0.6, 0, 0.8) = (12, 0, 16) and 30 x
    // (0.6, 0, 0.8) = (18, 0, 24). A killing blow uses 50 outward and 9 upward but keeps the
    // slot's direction rule, so light 4 sends the target along -z while heavy 1 and the dash
    // attack send it along (30, 0, 40). A target already at 0 still takes the hit and charges the
    // gauge, yet gets the upward push only.
    const Row rows[] = {
        {"light 1 turned 90 degrees", 0, 100, 1, {{-10, 0, 0}, {0, 3, 0}}, 0.5f, 0, 1},
        {"light 2 turned -90 degrees", 1, 100, 2, {{10, 0, 0}, {0, 3, 0}}, 0.5f, 0, 2},
        {"light 3 turned 45 degrees", 2, 100, 3, {{-h, 0, h}, {0, 3, 0}}, 0.5f, 0, 3},
        {"light 4 turned about and flashing 1", 3, 100, 4, {{0, 0, -10}, {0, 3, 0}}, 0.5f, 1, 4},
        {"heavy 1 lifts without knock-back", 4, 100, 5, {{0, 4, 0}}, -1.0f, 0, 5},
        {"heavy 2 knocks towards the target and flashes 2", 5, 100, 6, {{12, 0, 16}, {0, 6, 0}}, 0.6f, 2, 6},
        {"mounted adds no charge", 6, 100, 7, {{18, 0, 24}, {0, 7, 0}}, 0.7f, 0, 0},
        {"dash attack deals damage only", 7, 100, 8, {}, -1.0f, 0, 8},
        {"light 4 killing blow still flashes", 3, 4, 4, {{0, 0, -50}, {0, 9, 0}}, 0.5f, 1, 4},
        {"light 4 on a target already at 0: no knock-back, no flash", 3, 0, 4, {{0, 9, 0}}, -1.0f, 0, 4},
        {"heavy 1 killing blow knocks back", 4, 5, 5, {{30, 0, 40}, {0, 9, 0}}, 0.6f, 0, 5},
        {"dash attack killing blow", 7, 8, 8, {{30, 0, 40}, {0, 9, 0}}, 0.5f, 0, 8},
    };
    int n = 0;
    for (const Row &row : rows) {
        Place({0.0f, 1.0f, 0.0f});
        // The offset is 0.5 long, well inside the hitbox radius of 1. The running number keeps the
        // dummies' names apart.
        const Dummy dummy =
            AddTrainingDummy("Dummy" + std::to_string(n++), PuppetAt() + Vector3D(0.3f, 0.0f, 0.4f), 100.0f);
        // Set after creation, so the dummy is built with 100 hit points and only its current value
        // is lowered.
        dummy.character->currHp_ = row.hp;
        // No duration in the tunables is negative, so a timer still at -1 proves that no
        // knock-back was started.
        dummy.character->knockBackTimer_ = -1.0f;
        flash_->active_ = false;
        flash_->colourIndex_ = 0;
        // Starting from zero lets the gauge afterwards be compared with the row's gain directly.
        puppet_->comboGauge_ = 0.0f;
        Arm(row.slot);
        Step();
        // Precondition of the light attacks' rows: their pushes are measured from the puppet's
        // forward direction, so a turn during the step would falsify the expected vectors.
        // Stopping here names the cause instead of reporting several wrong forces.
        const Vector3D forward = puppetObject_->transform_.GetForward();
        ASSERT_NEAR(forward.z, 1.0f, 1e-5f) << row.label << ": the puppet kept facing +z";

        ASSERT_EQ(dummy.character->hits.size(), 1u) << row.label;
        EXPECT_FLOAT_EQ(dummy.character->hits[0].amount, row.damage) << row.label;
        EXPECT_FALSE(dummy.character->hits[0].hadSource) << row.label;
        ExpectForces(dummy.Forces(0), row.pushes, row.label);
        EXPECT_FLOAT_EQ(dummy.character->knockBackTimer_, row.timer) << row.label;
        EXPECT_EQ(flash_->active_, row.flash != 0) << row.label;
        if (row.flash != 0) {
            EXPECT_EQ(flash_->colourIndex_, row.flash) << row.label;
        }
        EXPECT_FLOAT_EQ(puppet_->comboGauge_, row.gain) << row.label;
        // The hit list is what prevents a second hit by the same attack. It stores the uid of the
        // object that was hit, even for attacks without any knock-back.
        ASSERT_EQ(puppet_->attackHitList_.size(), 1u) << row.label;
        EXPECT_EQ(puppet_->attackHitList_[0].uid, dummy.object->uid_) << row.label;
        EXPECT_EQ(puppet_->attackHitList_[0].value, 0.0f) << row.label;
        // Damage equal to the remaining hit points kills: light 4 against 4 gives 4 > 4, which is
        // false, so the dummy must be inactive.
        EXPECT_EQ(dummy.object->isActive, row.hp > row.damage) << row.label << ": a killing blow ends the dummy";

        // Closes the slot and removes the dummy before the next row, which places its own dummy at
        // the same spot. If the old one stayed on, the next hit list would hold two entries.
        puppet_->DisableHitbox(row.slot);
        dummy.object->SetActive(false, true);
    }
}

// Overlap is reported step after step, so the single hit has to come from the puppet's hit list
// and not from the collision manager.
TEST_F(PuppetHits, AnAttackHitsEachTargetOnceWhateverItsFramesOfOverlap) {
    const Dummy dummy = AddTrainingDummy("Dummy", PuppetAt() + Vector3D(0.3f, 0.0f, 0.4f), 100.0f);
    Arm(0);
    for (int frame = 0; frame < 4; ++frame) {
        Step();
    }
    EXPECT_EQ(dummy.character->hits.size(), 1u) << "four steps of overlap, one hit";
    EXPECT_EQ(puppet_->attackHitList_.size(), 1u);
    // The next attack starts with an empty list: it hits again.
    puppet_->DisableHitbox(0);
    // Slot 1 deals 2 where slot 0 dealt 1, so the second record shows which attack it came from,
    // and the hit points end at 100 - 1 - 2 = 97.
    Arm(1);
    Step();
    Step();
    ASSERT_EQ(dummy.character->hits.size(), 2u);
    EXPECT_FLOAT_EQ(dummy.character->hits[1].amount, 2.0f);
    EXPECT_FLOAT_EQ(dummy.character->currHp_, 97.0f);
}

// Covers what Arm skips: the attack starts from the mouse, the hitbox object opens and closes by
// time, and the contact arrives from a fixed step inside the normal loop.
TEST_F(PuppetHits, ALightAttackFromTheMouseHitsOnceInItsWindowThroughTheLoop) {
    namespace hl = platform::headless;
    puppet_->DismountPlayer();
    // Three frames of 1/60 s, so an opening at once can be told from one that waits for the hit
    // time.
    puppet_->hitTimes_[0] = 0.05f;
    Frame(1.0f / 60.0f);
    hl::PressMouseButton(1);
    Frame(1.0f / 60.0f);
    hl::ReleaseMouseButton(1);
    Frame(1.0f / 60.0f);
    ASSERT_TRUE(puppet_->hitboxActive_[0]) << "the release started light attack 1";
    GameObject *hitbox = puppet_->hitboxes_[0].Get();
    // Added once the attack has started but before its window opens, so an early hit would be
    // noticed.
    const Dummy dummy = AddTrainingDummy("Dummy", PuppetAt() + Vector3D(0.3f, 0.0f, 0.4f), 100.0f);
    int opened = -1; // the frame after which the hitbox object was first on
    int hitAt = -1;  // the frame after which the dummy had been hit
    // Twenty frames are a third of a second, long enough for the window to open and to close
    // again. Both markers keep the first frame in which their condition held.
    for (int frame = 0; frame < 20; ++frame) {
        Frame(1.0f / 60.0f);
        if (opened < 0 && hitbox->isActive) {
            opened = frame;
        }
        if (hitAt < 0 && !dummy.character->hits.empty()) {
            hitAt = frame;
        }
    }
    EXPECT_GT(opened, 0) << "the window opens 0.05 s after the start, not at once";
    // Both markers are read after the same frame, so equality means that no frame passes between
    // the opening and the hit.
    EXPECT_EQ(hitAt, opened) << "the contact of the window's first step hits";
    ASSERT_EQ(dummy.character->hits.size(), 1u) << "one hit over the window's steps";
    EXPECT_FLOAT_EQ(dummy.character->hits[0].amount, puppet_->attacksDamage_[0]);
    EXPECT_FLOAT_EQ(puppet_->comboGauge_, puppet_->comboCharge_[0]);
    EXPECT_FALSE(hitbox->isActive) << "the window closed again";
}

TEST_F(PuppetHits, OnlyCharactersInsideTheHitboxOnAMatchedLayerAreHit) {
    // The sphere has radius 1 and the dummies' capsules 0.5: 1.55 away is near but not touching.
    const Dummy near = AddTrainingDummy("Near", PuppetAt() + Vector3D(1.55f, 0.0f, 0.0f), 100.0f);
    // Stands at the same distance as the enemy that is hit, so only its tag can keep it unharmed.
    const Dummy prop = AddTrainingDummy("Prop", PuppetAt() + Vector3D(0.0f, 0.0f, 0.5f), 100.0f, "Prop");
    const Dummy enemy = AddTrainingDummy("Enemy", PuppetAt() + Vector3D(-0.5f, 0.0f, 0.0f), 100.0f);
    // Slot 5 knocks targets back as well as damaging them, so the empty force lists below are a
    // real test.
    Arm(5);
    for (int frame = 0; frame < 3; ++frame) {
        Step();
    }
    EXPECT_TRUE(near.character->hits.empty()) << "outside the hitbox's collider";
    EXPECT_TRUE(near.Forces(0).empty());
    EXPECT_TRUE(prop.character->hits.empty()) << "a layer the collision matrix does not test against the hitbox";
    EXPECT_TRUE(prop.Forces(0).empty());
    EXPECT_EQ(enemy.character->hits.size(), 1u) << "the enemy inside is hit";
    // A character without a character component is ignored as well.
    MakeCollider<CapsuleCollider>("Bare", "Enemy", PuppetAt() + Vector3D(0.0f, 0.0f, -0.5f));
    // The bare capsule is within reach and on the matched layer, which leaves the missing
    // character as the reason it is not entered in the list.
    Arm(5);
    Step();
    EXPECT_EQ(puppet_->attackHitList_.size(), 1u) << "only the enemy, again";
}

TEST_F(PuppetHits, TheHitboxesNeverHurtThePuppetItself) {
    // Lets the hitboxes meet the puppet's own body, which the fixture's matrix prevents. The
    // contact is then possible, and it is the puppet's hit handling that has to ignore it.
    SetMatrix({{"PuppetHitbox", {"Enemy", "Puppet"}}});
    puppet_->isDeployed_ = true;
    const float hp = puppet_->currHp_;
    const Dummy dummy = AddTrainingDummy("Dummy", PuppetAt() + Vector3D(0.3f, 0.0f, 0.4f), 100.0f);
    Arm(5);
    Step();
    ASSERT_EQ(puppet_->attackHitList_.size(), 1u) << "the dummy only, though the hitbox overlaps the puppet's body";
    EXPECT_EQ(puppet_->attackHitList_[0].uid, dummy.object->uid_);
    EXPECT_FLOAT_EQ(puppet_->currHp_, hp);
    EXPECT_EQ(dummy.character->hits.size(), 1u);
}

// The pull towards the centre is the inward force times distance over radius, the radius being
// half the explosion's X scale. The upward push does not scale with distance.
TEST_F(PuppetHits, TheCallbackPullGrowsWithTheDistanceAgainstTheRadius) {
    PlayerPuppet &p = *puppet_;
    p.callbackInwardForce_ = 30.0f;
    p.callbackUpwardForce_ = 5.0f;
    p.callbackKnockbackDuration_ = 0.4f;
    p.callbackExplosionDamage_ = 40.0f;
    p.gaugeRatio_ = 0.5f;
    p.callbackExplosionRatio_ = 0.5f; // damage 40 x 0.5 x 0.5 = 10
    struct Row {
        const char *label;
        Vector3D centre;
        Vector3D offset; // of the dummy from the centre
        Vector3D scale;  // of the explosion object: X is the diameter
        float hp;
        std::vector<Vector3D> pushes;
    };
    // In the first row the distance is 0.5 and the radius 1, so 30 x 0.5 = 15 along (-0.6, 0,
    // -0.8) gives (-9, 0, -12). A height of 1.2 makes the distance 1.3 and the force 39, more than
    // the inward force itself, so the ratio is not capped at 1. With radius 0 the plain 30 is
    // used. Killing blows reverse the direction and use 50 outward and 9 upward.
    const Row rows[] = {
        {"half the radius away: half the force", {5, 0, 5}, {0.3f, 0, 0.4f}, {2, 2, 2}, 100, {{-9, 0, -12}, {0, 5, 0}}},
        {"at the centre: only the upward push", {5, 0, 5}, {0, 0, 0}, {2, 2, 2}, 100, {{0, 0, 0}, {0, 5, 0}}},
        // The distance counts the centre's height as if the target stood at height 0: sqrt(0.25 + 1.44) = 1.3.
        {"the centre's height counts", {5, 1.2f, 5}, {0.3f, 0, 0.4f}, {2, 2, 2}, 100, {{-23.4f, 0, -31.2f}, {0, 5, 0}}},
        {"radius 0: the force unscaled and finite",
         {5, 0, 5},
         {0.6f, 0, 0.8f},
         {0, 2, 2},
         100,
         {{-18, 0, -24}, {0, 5, 0}}},
        {"radius 0 at the centre: still finite", {5, 0, 5}, {0, 0, 0}, {0, 2, 2}, 100, {{0, 0, 0}, {0, 5, 0}}},
        {"a killing blow pushes outward", {5, 0, 5}, {0.3f, 0, 0.4f}, {2, 2, 2}, 10, {{30, 0, 40}, {0, 9, 0}}},
        {"a killing blow at the centre pushes along nothing",
         {5, 0, 5},
         {0, 0, 0},
         {2, 2, 2},
         10,
         {{0, 0, 0}, {0, 9, 0}}},
    };
    int n = 0;
    for (const Row &row : rows) {
        // The scale is set anew for every row, since the rows with radius 0 would otherwise leave
        // their scale to the next one.
        Child(PuppetChild::kCallbackExplosion)->transform_.SetLocalScale(row.scale);
        Fire(PuppetChild::kCallbackExplosion, row.centre);
        const Dummy dummy = AddTrainingDummy("Dummy" + std::to_string(n++), row.centre + row.offset, 100.0f);
        dummy.character->currHp_ = row.hp;
        Step();
        ASSERT_EQ(dummy.character->hits.size(), 1u) << row.label;
        EXPECT_FLOAT_EQ(dummy.character->hits[0].amount, 10.0f) << row.label;
        ExpectForces(dummy.Forces(0), row.pushes, row.label);
        // The killing rows start at 10 hit points and lose exactly 10. Their knock-back timer is
        // left unchecked.
        if (row.hp > 10.0f) {
            EXPECT_FLOAT_EQ(dummy.character->knockBackTimer_, 0.4f) << row.label;
        }
        EXPECT_FLOAT_EQ(p.callbackExplosionPos_.x, row.centre.x) << row.label << ": the centre stays";
        EXPECT_FLOAT_EQ(p.callbackExplosionPos_.z, row.centre.z) << row.label << ": the centre stays";
        Child(PuppetChild::kCallbackExplosion)->SetActive(false, true);
        dummy.object->SetActive(false, true);
    }
}

// Three targets are hit within one frame, so healing, gauge and recovery effect are handled three
// times over. The second case starts with the first case's effect still in place, which tests that
// it is replaced too.
TEST_F(PuppetHits, TheCallbackOverThreeTargetsReplacesTheRecoveryEffectAndHealsForEach) {
    // The recovery effect: particles on its root and on a child, nothing on the grandchild.
    GameObject *source = Make("Recovery");
    // The probe writes "recovery:Init" and "recovery:Destroyed" to the shared trace, which lets
    // the test count instances that no longer exist when the frame is over.
    source->AddComponent<testing_support::Probe>("recovery");
    source->AddComponent<ParticleSystem>()->spawnAmount = 5;
    GameObject *sparks = MakeChild(source, "Sparks");
    sparks->AddComponent<ParticleSystem>()->spawnAmount = 3;
    MakeChild(sparks, "Glow");
    MakePrefab("Recovery", source);
    puppet_->recoveryEffectPrefabName_ = "Recovery";

    struct Case {
        float hpBefore;
        std::vector<float> hpAtHits; // the puppet's hit points as each target is damaged
    };
    // Healing 20 x gauge ratio 0.5 per target, up to the puppet's 100.
    const Case cases[] = {{10, {20, 30, 40}}, {85, {95, 100, 100}}};
    int n = 0;
    for (const Case &c : cases) {
        PlayerPuppet &p = *puppet_;
        p.callbackExplosionHealing_ = 20.0f;
        p.callbackExplosionDamage_ = 40.0f;
        p.callbackExplosionRatio_ = 0.5f;
        p.gaugeRatio_ = 0.5f;
        // The gauge drops to 0 at the first target, yet all three heal and take damage in full:
        // both amounts use gaugeRatio_, which is stored separately from the gauge.
        p.comboGauge_ = 60.0f;
        p.currHp_ = c.hpBefore;
        // The trace is shared by both cases, and the counts below apply to one.
        testing_support::ProbeTrace().clear();
        const Vector3D centre(6.0f, 0.0f, 6.0f);
        Fire(PuppetChild::kCallbackExplosion, centre);
        std::vector<float> hpAtHits;
        std::vector<float> gaugeAtHits;
        const Vector3D offsets[] = {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0, 0.5f}};
        std::vector<Dummy> dummies;
        for (const Vector3D &offset : offsets) {
            dummies.push_back(AddTrainingDummy("Dummy" + std::to_string(n++), centre + offset, 100.0f));
            // The callback samples the puppet while the target is being damaged, so it shows
            // whether healing and emptying come first. It captures vectors local to this pass of
            // the loop, so the dummies must not be hit after the pass ends; they are switched off
            // further down.
            dummies.back().character->onHit = [&](testing_support::TrainingDummy &) {
                hpAtHits.push_back(puppet_->currHp_);
                gaugeAtHits.push_back(puppet_->comboGauge_);
            };
        }
        // Empty in the first case and the previous case's effect in the second, which explains the
        // two or three destructions expected below.
        GameObject *before = puppet_->recoveryEffect_.Get();
        // A whole frame is needed here, because replaced effects are only queued for destruction
        // and the queue is emptied at the frame's end.
        Frame(1.0f / 60.0f);

        EXPECT_EQ(hpAtHits, c.hpAtHits) << "each target heals the puppet before it is damaged";
        EXPECT_EQ(gaugeAtHits, std::vector<float>(3, 0.0f)) << "the gauge is empty from the first target on";
        EXPECT_FLOAT_EQ(puppet_->currHp_, c.hpAtHits.back());
        const std::vector<std::string> &trace = testing_support::ProbeTrace();
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "recovery:Init"), 3) << "one recovery effect per target";
        // The two replaced this frame and the one from the case before are destroyed at the frame's end.
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "recovery:Destroyed"), before != nullptr ? 3 : 2);
        EXPECT_TRUE(GameObject::DeferredDestroyList().empty());
        GameObject *effect = puppet_->recoveryEffect_.Get();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetName(), "Recovery");
        // The root and "Sparks" have a particle system and "Glow" has none, hence two entries,
        // with the root's first.
        ASSERT_EQ(puppet_->recoveryParticles_.size(), 2u) << "the first system of each object, breadth first";
        // The amounts are scaled by the gauge ratio and rounded up: 2.5 becomes 3 and 1.5 becomes
        // 2. After three effects in one frame the root still has 3, so the scaling starts from the
        // prefab's 5 every time and does not build up.
        EXPECT_EQ(puppet_->recoveryParticles_[0].Get()->spawnAmount, 3) << "ceil(5 x 0.5)";
        EXPECT_EQ(puppet_->recoveryParticles_[1].Get()->spawnAmount, 2) << "ceil(3 x 0.5)";
        EXPECT_EQ(puppet_->recoveryParticles_[0].Get()->owner_.Get(), effect);
        for (const Dummy &dummy : dummies) {
            ASSERT_EQ(dummy.character->hits.size(), 1u);
            EXPECT_FLOAT_EQ(dummy.character->hits[0].amount, 10.0f);
            dummy.object->SetActive(false, true);
        }
        EXPECT_EQ(puppet_->callbackHitList_.size(), 3u);
        Child(PuppetChild::kCallbackExplosion)->SetActive(false, true);
    }
}

// Uses the real firing operation instead of Fire, so the gauge ratio and the distance ratio are
// worked out by the puppet and not set by the test.
TEST_F(PuppetHits, TheFiredCallbackExplosionHitsAroundWhereThePuppetWas) {
    puppet_->DismountPlayer();
    puppet_->callbackExplosionDamage_ = 40.0f;
    puppet_->callbackExplosionTime_ = 1.0f;
    puppet_->maxDistFromPlayer_ = 12.0f;
    puppet_->distToPlayer_ = 6.0f; // half the reach: ratio 0.5
    puppet_->comboGauge_ = 60.0f;  // ratio 0.6
    // Read before firing, because the explosion must stay at this point even if the puppet leaves
    // it.
    const Vector3D q = PuppetAt();
    const Dummy dummy = AddTrainingDummy("Dummy", q + Vector3D(0.3f, 0.0f, 0.4f), 100.0f);
    puppet_->FireCallbackExplosion();
    Step();
    ASSERT_EQ(dummy.character->hits.size(), 1u);
    // 40 x 0.6 x 0.5 = 12: the gauge counts against a full value of 100, the distance against
    // maxDistFromPlayer_.
    EXPECT_FLOAT_EQ(dummy.character->hits[0].amount, 40.0f * 0.6f * 0.5f);
    EXPECT_FLOAT_EQ(puppet_->callbackExplosionPos_.x, q.x) << "the centre stays where it went off";
    EXPECT_FLOAT_EQ(puppet_->callbackExplosionPos_.z, q.z);
}

// Unlike the callback, these two push away from the centre at full force whatever the distance.
// They differ from each other in the gauge: the pull-player explosion scales its damage by the
// gauge ratio and empties the gauge, while the revive explosion does neither.
TEST_F(PuppetHits, PullPlayerAndReviveExplosionsPushOutwardOncePerTarget) {
    PlayerPuppet &p = *puppet_;
    p.gaugeRatio_ = 0.5f;
    p.pullPlayerExplosionDamage_ = 40.0f;
    p.pullPlayerExplosionRatio_ = 0.25f; // 0.5 x 40 x 0.25 = 5
    p.pullPlayerOutwardForce_ = 20.0f;
    p.pullPlayerUpwardForce_ = 4.0f;
    p.pullPlayerKnockbackDuration_ = 0.3f;
    p.reviveExplosionDamage_ = 6.0f;
    p.reviveExplosionOutwardForce_ = 25.0f;
    p.reviveExplosionUpwardForce_ = 2.0f;
    p.reviveExplosionKnockbackDuration_ = 0.2f;
    struct Row {
        const char *explosion;
        float damage;
        std::vector<Vector3D> pushes;
        float timer;
        float gaugeAfter;
        // Points into the puppet, so the list is read as it stands after the step, not as it was
        // when the table was built.
        const std::vector<PuppetHitEntry> *list;
    };
    // The horizontal direction is (0.6, 0, 0.8), so 20 gives (12, 0, 16) and 25 gives (15, 0, 20).
    // The revive damage stays 6 although the gauge ratio is 0.5.
    const Row rows[] = {
        {PuppetChild::kPullPlayerExplosion, 5.0f, {{12, 0, 16}, {0, 4, 0}}, 0.3f, 0.0f, &p.pullPlayerHitList_},
        {PuppetChild::kReviveExplosion, 6.0f, {{15, 0, 20}, {0, 2, 0}}, 0.2f, 70.0f, &p.reviveHitList_},
    };
    int n = 0;
    for (const Row &row : rows) {
        p.comboGauge_ = 70.0f;
        const Vector3D centre(-4.0f, 0.0f, 3.0f);
        Fire(row.explosion, centre);
        // Up and off the ground: the push is horizontal all the same.
        const Dummy dummy =
            AddTrainingDummy("Dummy" + std::to_string(n++), centre + Vector3D(0.3f, 0.2f, 0.4f), 100.0f);
        Step();
        ASSERT_EQ(dummy.character->hits.size(), 1u) << row.explosion;
        EXPECT_FLOAT_EQ(dummy.character->hits[0].amount, row.damage) << row.explosion;
        ExpectForces(dummy.Forces(0), row.pushes, row.explosion);
        EXPECT_FLOAT_EQ(dummy.character->knockBackTimer_, row.timer) << row.explosion;
        EXPECT_FLOAT_EQ(p.comboGauge_, row.gaugeAfter) << row.explosion;
        // The explosion stays on and the dummy is not taken away, so only the explosion's hit list
        // limits it to one hit.
        for (int frame = 0; frame < 3; ++frame) {
            Step();
        }
        EXPECT_EQ(dummy.character->hits.size(), 1u) << row.explosion << ": once while it lasts";
        ASSERT_EQ(row.list->size(), 1u) << row.explosion;
        EXPECT_EQ((*row.list)[0].uid, dummy.object->uid_) << row.explosion;
        Child(row.explosion)->SetActive(false, true);
        dummy.object->SetActive(false, true);
    }
}

// Puts the puppet straight into a dash, without the input or launch that normally lead to it.
// Tests with several cases call StartDash again for each, because a case may have ended the dash,
// moved the puppet or filled the list of struck colliders.
class PuppetDash : public PuppetHits {
protected:
    void SetUp() override {
        PuppetHits::SetUp();
        puppet_->DismountPlayer();
        // Switched off again after the dismount, so the puppet dashes level at height 1 whatever
        // state the dismount left.
        puppetBody_->SetGravity(false);
        PlayerPuppet &p = *puppet_;
        p.tetherLength_ = 10.0f;
        p.dashSpeed_ = 30.0f;
        p.dashingForwardForce_ = 6.0f;
        p.dashingOutwardForce_ = 8.0f;
        p.dashingUpwardForce_ = 11.0f;
        p.dashingKnockbackDamage_ = 3.0f;
        p.dashingKnockbackDuration_ = 0.25f;
        StartDash();
    }
    // The puppet at (0, 1, 0) at rest, facing +z, starting a dash 10 out as the launch starts it.
    void StartDash() {
        // Back to the start at rest, so the distances to walls and dummies are the same for every
        // case.
        Place({0.0f, 1.0f, 0.0f});
        puppetBody_->vel_ = Vector3D(0.0f, 0.0f, 0.0f);
        puppet_->isDashing_ = true;
        puppet_->distToPlayer_ = 0.0f;
        puppet_->dashKnockback_ = true;
        // Without this, colliders struck in an earlier dash would still count as struck.
        puppet_->dashHitUids_.clear();
        // The tag selects the matrix row that lets the body meet enemies, obstacles and floors.
        // With the flag alone the puppet would dash through them.
        puppetObject_->SetTag("PuppetDashing");
    }
};

// The character's collider sits on a child object, so the puppet has to find the character from
// the collider it touched. The second row keeps the same geometry and changes only the length of
// the final stretch in which nobody is knocked.
TEST_F(PuppetDash, KnocksACharacterWithAChildColliderOnceButNotInTheDashsLastStretch) {
    struct Row {
        const char *label;
        float distToNotKnockEnemies;
        bool knocked;
    };
    // The player stands a quarter unit behind the puppet: more than 10 - 2 of the dash is left, not 10 - 9.9.
    const Row rows[] = {{"early in the dash", 2.0f, true}, {"within the last stretch", 9.9f, false}};
    // About 9.75 of the 10 units remain at the contact. A final stretch of 2 has not begun by
    // then, whereas one of 9.9 has.
    int n = 0;
    for (const Row &row : rows) {
        StartDash();
        puppet_->distToNotKnockEnemies_ = row.distToNotKnockEnemies;
        // The character one unit to the puppet's side; its hurtbox reaches over the puppet.
        const Vector3D hurtbox(-0.6f, 0.0f, 0.0f);
        const Dummy dummy = AddTrainingDummy("Enemy" + std::to_string(n++), PuppetAt() + Vector3D(1.0f, 0.0f, 0.0f),
                                             100.0f, "Enemy", &hurtbox);
        dummy.character->knockBackTimer_ = -1.0f;
        Step();
        if (row.knocked) {
            ASSERT_EQ(dummy.character->hits.size(), 1u) << row.label;
            EXPECT_FLOAT_EQ(dummy.character->hits[0].amount, 3.0f) << row.label;
            // normalize(forward (0, 0, 1) x 6 + side (1, 0, 0) x 8) = (0.8, 0, 0.6), at the forward force.
            ExpectForces(dummy.Forces(0), {{4.8f, 0, 3.6f}}, row.label);
            // The dash puts its upward push in force list 1, whereas attacks and explosions put
            // both pushes in list 0.
            ExpectForces(dummy.Forces(1), {{0, 11, 0}}, row.label);
            EXPECT_FLOAT_EQ(dummy.character->knockBackTimer_, 0.25f) << row.label;
            ASSERT_EQ(puppet_->dashHitUids_.size(), 1u) << row.label;
            // The uid kept is that of the collider's own object, the child, and not that of the
            // character above it.
            EXPECT_EQ(puppet_->dashHitUids_[0], dummy.collider->owner_.Get()->uid_) << row.label << ": the hurtbox";
        } else {
            EXPECT_TRUE(dummy.character->hits.empty()) << row.label;
            EXPECT_TRUE(dummy.Forces(0).empty()) << row.label;
            EXPECT_TRUE(dummy.Forces(1).empty()) << row.label;
            EXPECT_TRUE(puppet_->dashHitUids_.empty()) << row.label;
        }
        // A second step with the overlap still there checks that neither row adds a hit.
        Step();
        EXPECT_EQ(dummy.character->hits.size(), row.knocked ? 1u : 0u) << row.label << ": once per dash";
        EXPECT_TRUE(puppet_->isDashing_) << row.label << ": a trigger does not end the dash";
        dummy.object->SetActive(false, true);
    }
}

// Checks that the tag of what was touched decides: the same block in the same place ends the dash
// as "Obstacle" and does not as "Floor".
TEST_F(PuppetDash, AWallEndsTheDashAndTheFloorDoesNot) {
    // The floor's top just above the puppet's capsule bottom (0).
    AABBCollider3D *floor = MakeCollider<AABBCollider3D>("Ground", "Floor", {0.0f, -0.49f, 0.0f});
    floor->owner_.Get()->transform_.SetLocalScale(40.0f, 1.0f, 40.0f);
    for (int frame = 0; frame < 3; ++frame) {
        Step();
    }
    EXPECT_GT(std::count(contacts_->otherTags.begin(), contacts_->otherTags.end(), "Floor"), 0)
        << "the puppet touched the floor";
    EXPECT_TRUE(puppet_->isDashing_) << "the floor does not end the dash";
    // Removed before the blocks come, so that a "Floor" contact in the first row below can only
    // come from the block.
    floor->owner_.Get()->SetActive(false, true);

    // A block across the dash 1.5 ahead: by its tag, floor to stand on or a wall.
    struct Row {
        const char *tag;
        bool ends;
    };
    const Row rows[] = {{"Floor", false}, {"Obstacle", true}};
    for (const Row &row : rows) {
        StartDash();
        contacts_->otherTags.clear();
        AABBCollider3D *block = MakeCollider<AABBCollider3D>(std::string("Block") + row.tag, row.tag,
                                                             PuppetAt() + Vector3D(0.0f, 0.0f, 2.0f));
        block->owner_.Get()->transform_.SetLocalScale(6.0f, 6.0f, 1.0f);
        // Stops as soon as the dash ends, so the state checked below is the one the end left, not
        // that of later steps. In the "Floor" row all eight steps run.
        for (int frame = 0; frame < 8 && puppet_->isDashing_; ++frame) {
            Step();
        }
        // Makes sure the block was reached. Without it the "Floor" row would pass even if the
        // puppet never got there.
        EXPECT_GT(std::count(contacts_->otherTags.begin(), contacts_->otherTags.end(), row.tag), 0) << row.tag;
        EXPECT_EQ(puppet_->isDashing_, !row.ends) << row.tag;
        // The block is one unit thick and centred 2 ahead, so its front face is at z = 1.5. It
        // holds the body back in both rows, also while the dash goes on.
        EXPECT_LT(PuppetAt().z, 1.5f) << row.tag << ": stopped in front of the block";
        if (row.ends) {
            EXPECT_EQ(puppetObject_->tag_.name, "Puppet");
            EXPECT_FLOAT_EQ(puppetBody_->maxXZ_speed, puppet_->followSpeed_);
            EXPECT_FLOAT_EQ(puppet_->distToPlayer_, 10.0f) << "the tether's length";
            EXPECT_TRUE(puppet_->isDeployed_);
            EXPECT_FALSE(puppet_->hitboxActive_[7]) << "no dash attack without the light attack held";
        } else {
            EXPECT_EQ(puppetObject_->tag_.name, "PuppetDashing");
        }
        block->owner_.Get()->SetActive(false, true);
    }
}

// Both passes begin with a dash attack pending and differ only in whether the mouse button is held
// when the wall is met. The held pass runs first, and the second one releases its button.
TEST_F(PuppetDash, AWallEndsTheDashInItsAttackOnlyWhileTheLightAttackIsHeldAndReleasedLeavesNothingPending) {
    namespace hl = platform::headless;
    int n = 0;
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "released");
        if (held) {
            hl::PressMouseButton(1);
        } else {
            hl::ReleaseMouseButton(1);
        }
        // Two frames let the loop take in the button before the dash starts, so what counts at the
        // wall is the held state and not a fresh press or release.
        Frame(1.0f / 60.0f);
        Frame(1.0f / 60.0f);
        StartDash();
        puppet_->dashAttackPending_ = true;
        // The held button may have set off an attack in the frames before. Closing all slots and
        // stopping the clips makes sure that anything active afterwards was started by the end of
        // the dash.
        for (int slot = 0; slot < PlayerPuppet::kAttackCount; ++slot) {
            puppet_->DisableHitbox(static_cast<unsigned>(slot));
        }
        puppetAnimator_->StopAll();
        DebugLog::History = {};
        // Remembered as a baseline, because the check below is on the difference and not on the
        // total.
        const int sounds = Plays("puppet5");
        AABBCollider3D *wall = MakeCollider<AABBCollider3D>("Wall" + std::to_string(n++), "Obstacle",
                                                            PuppetAt() + Vector3D(0.0f, 0.0f, 2.0f));
        wall->owner_.Get()->transform_.SetLocalScale(6.0f, 6.0f, 1.0f);
        for (int frame = 0; frame < 8 && puppet_->isDashing_; ++frame) {
            Frame(1.0f / 60.0f);
        }
        EXPECT_FALSE(puppet_->isDashing_);
        EXPECT_LT(PuppetAt().z, 1.5f) << "ended at the wall, far short of the tether's length";
        EXPECT_EQ(puppet_->hitboxActive_[7], held);
        const std::vector<std::string> &debug = DebugLog::History[DebugLog::SYSTEM_DEBUG];
        EXPECT_EQ(std::count(debug.begin(), debug.end(), "[SYSTEM_DEBUG] Dash Attack"), held ? 1 : 0);
        EXPECT_EQ(puppetAnimator_->IsPlaying(PuppetClip::kDashAttack), held);
        EXPECT_EQ(Plays("puppet5") - sounds, held ? 1 : 0);
        // Held, the end of the dash attack clears it, not its start; released, nothing is left pending, so the
        // heavy attack is taken at once.
        EXPECT_EQ(puppet_->dashAttackPending_, held);
        if (!held) {
            hl::PressMouseButton(2);
            Frame(1.0f / 60.0f);
            hl::ReleaseMouseButton(2);
            EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kHeavyAttack1)) << "the heavy attack after the stop";
        }
        wall->owner_.Get()->SetActive(false, true);
    }
}

// Tells a landing from a sideways bump by the face of the body that was touched: both rows produce
// a contact, but only the one from below may set grounded_.
TEST_F(PuppetHits, TheBodysBottomFaceLandingOnSomethingGroundsThePuppet) {
    SetMatrix({{"Puppet", {"Floor"}}});
    // A box on the body whose faces the contacts name.
    puppetObject_->AddComponent<AABBCollider3D>()->OnInit();
    struct Row {
        const char *label;
        Vector3D blockOffset; // of a unit block from the puppet
        Vector3D velocity;
        bool grounded;
    };
    const Row rows[] = {
        {"falling onto a block below", {0.0f, -1.05f, 0.0f}, {0.0f, -6.0f, 0.0f}, true},
        {"running into a block beside", {1.05f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, false},
    };
    int n = 0;
    for (const Row &row : rows) {
        Place({0.0f, 1.0f, 0.0f});
        AABBCollider3D *block =
            MakeCollider<AABBCollider3D>("Block" + std::to_string(n++), "Floor", PuppetAt() + row.blockOffset);
        contacts_->otherTags.clear();
        // Both velocities are set, so the body is already moving towards the block in the single
        // step that is run.
        puppetBody_->vel_ = row.velocity;
        puppetBody_->stepVel_ = row.velocity;
        // Cleared for each row, as the landing in the first would otherwise leave the flag set for
        // the second.
        puppet_->grounded_ = false;
        Step();
        // Without a contact the sideways row would pass for the wrong reason.
        EXPECT_FALSE(contacts_->otherTags.empty()) << row.label << ": the body met the block";
        EXPECT_EQ(puppet_->grounded_, row.grounded) << row.label;
        block->owner_.Get()->SetActive(false, true);
    }
}

// Two zones with the same tag lie over the puppet and differ in name. When the first is moved away
// the second still overlaps, so the permission can return only if the name is what counts.
TEST_F(PuppetHits, ANoSendOutZoneKeepsTheSendOutOffWhileItOverlaps) {
    AABBCollider3D *zone = MakeCollider<AABBCollider3D>("NoSendOutZone", "Zone", PuppetAt());
    zone->isTrigger = true;
    zone->owner_.Get()->transform_.SetLocalScale(4.0f, 4.0f, 4.0f);
    AABBCollider3D *other = MakeCollider<AABBCollider3D>("SomeZone", "Zone", PuppetAt());
    other->isTrigger = true;
    // The last pass is three times as long as the others, to check that the ban also holds over an
    // uneven frame time.
    for (const float seconds : {1.0f / 60.0f, 1.0f / 60.0f, 3.0f / 60.0f}) {
        Frame(seconds);
        EXPECT_FALSE(puppet_->sendOutAllowed_) << "after a pass of " << seconds << " s";
    }
    // Moved away and not switched off, so it is the end of the overlap that lifts the ban, within
    // one frame.
    zone->owner_.Get()->transform_.SetPosition(Vector3D(50.0f, 0.0f, 50.0f));
    Frame(1.0f / 60.0f);
    EXPECT_TRUE(puppet_->sendOutAllowed_) << "only the zone of that name forbids it";
}

} // namespace

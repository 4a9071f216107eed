// Kill zones and the puppet's kill box in a level with the player, the puppet and dummies, reached only through
// the trigger contacts the real collision passes deliver on the game's own update: what each volume deals to whom,
// and that the kill box acts once.
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/GameSystems/Level/PuppetKillBox.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test builds a trigger box, moves characters into it with Place and lets Frame run the
// passes, so no test calls a volume's handler by itself. SetUp has to come first: it supplies the
// puppet's death, flinch and revive clips, the collision matrix and the tags, and it parts the
// player from the puppet so that each can be placed alone. Results are read from the hits a
// RecordingCharacter noted, from the hit points and death flags of the real characters, and from
// the debug history that Logged counts. The registration test needs no collisions and works on
// bare components.
constexpr float kFrame60 = 1.0f / 60.0f;

// A character that notes every hit it takes before taking it.
class RecordingCharacter : public GameCharacter {
    COMPONENT_TYPE(RecordingCharacter);

public:
    struct Hit {
        float amount;
        // Kept only to be compared with the zone's object; it owns nothing.
        GameObject *source;
    };
    std::vector<Hit> hits;

    RecordingCharacter() = default;
    RecordingCharacter(const RecordingCharacter &source) = default;

    // The hit is stored first because the base call can end in the character's death and change
    // currHp_. The list therefore still holds the amount as dealt, for example 7.5, when the hit
    // points already read 0.
    void TakeDamage(float amount, GameObject *source) override {
        hits.push_back(Hit{amount, source});
        GameCharacter::TakeDamage(amount, source);
    }
};

class HazardVolumes : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        // The history is static, so damage lines from an earlier test would be counted by Logged
        // if it were not emptied here.
        DebugLog::History = {};
        Clip(PuppetClip::kDeath, 1.0f, 3);
        Clip(PuppetClip::kFlinchDefense, 0.5f);
        Clip(PuppetClip::kRevive, 1.0f, 1);
        Start();
        // The names listed for Hazard are the tags this fixture gives the player, the puppet and
        // the dummies. A character with a new tag needs that tag added here as well.
        SetMatrix({{"Hazard", {"Player", "Puppet", "Enemy"}}});
        // Without gravity a body stays where Place puts it, so a frame's contacts depend on the
        // position the test chose and not on how far the body fell.
        puppetBody_->SetGravity(false);
        // The tags the level's prefabs give the two.
        puppetObject_->SetTag("Puppet");
        player_->SetTag("Player");
        puppetCapsule_ = puppetObject_->AddComponent<CapsuleCollider>();
        puppetCapsule_->OnInit();
        // The player walks on his own, away from the puppet's seat.
        character_->EnablePhysics();
        player_->transform_.DetachFromParent();
        playerBody_->SetGravity(false);
        player_->GetComponent<CapsuleCollider>()->OnInit();
        // The two stand 20 units to either side of the origin. A box there reaches one unit each
        // way, so neither touches it until a test moves him in.
        Place(player_, {-20.0f, 1.0f, 0.0f});
        Place(puppetObject_, {20.0f, 1.0f, 0.0f});
    }

    // A trigger box two units wide on the hazard layer, with the volume's component.
    template <class Volume> Volume *MakeVolume(const std::string &name, const Vector3D &at) {
        AABBCollider3D *box = MakeCollider<AABBCollider3D>(name, "Hazard", at);
        box->isTrigger = true;
        // Offsets count from the object's position: a pit placed at height -5 reaches from -6 to
        // -4, so a character placed at -4.5 starts inside it.
        box->negOffsets = Vector3D(-1.0f, -1.0f, -1.0f);
        box->posOffsets = Vector3D(1.0f, 1.0f, 1.0f);
        GameObject *object = box->owner_.Get();
        SceneManager::AddToScene(object);
        return object->AddComponent<Volume>();
    }
    // An enemy-like dummy with 30 hit points, a body and a capsule.
    RecordingCharacter *MakeDummy(const std::string &name, const Vector3D &at) {
        GameObject *object = Make(name, at);
        Made().push_back(object->uid_);
        SceneManager::AddToScene(object);
        object->SetTag("Enemy");
        // Gravity is cleared before OnInit, so the body is already weightless when it is
        // initialised.
        object->AddComponent<RigidBody>()->gravity_ = false;
        object->GetComponent<RigidBody>()->OnInit();
        RecordingCharacter *dummy = object->AddComponent<RecordingCharacter>();
        // Set before OnInit, so initialising sees the 30 hit points. A test that wants other
        // current hit points writes currHp_ after this method has returned.
        dummy->maxHp_ = 30.0f;
        dummy->OnInit();
        object->AddComponent<CapsuleCollider>()->OnInit();
        return dummy;
    }
    // The speed is cleared along with the move, since what is left of an earlier push would carry
    // the body away from its new place. An object without a body is only moved.
    static void Place(GameObject *object, const Vector3D &at) {
        object->transform_.SetPosition(at);
        if (RigidBody *body = object->GetComponent<RigidBody>()) {
            body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
        }
    }
    // Compares whole lines, so the expected text must match to the last digit: 100 hit points are
    // written as 100.000000.
    int Logged(const std::string &line) const {
        const std::vector<std::string> &debug = DebugLog::History[DebugLog::SYSTEM_DEBUG];
        return static_cast<int>(std::count(debug.begin(), debug.end(), line));
    }

    CapsuleCollider *puppetCapsule_ = nullptr;
};

// Each row makes a new dummy ten units further along x, and the one zone is carried to it, so the
// dummies of earlier rows lie well outside the box. The first frame of a row runs with the zone
// still elsewhere; the empty hit list after it shows that the later hit comes from the contact.
TEST_F(HazardVolumes, AnActiveKillZoneDealsEachCharacterItsOwnHitPointsAndAnInactiveOneNothing) {
    struct Row {
        const char *what;
        bool active;
        float hp;
    };
    const Row rows[] = {
        {"full health", true, 30.0f}, {"a part of it", true, 7.5f},   {"already at 0", true, 0.0f},
        {"below 0", true, -4.0f},     {"switched off", false, 30.0f}, {"switched off, hurt", false, 3.0f},
    };
    KillZone *zone = MakeVolume<KillZone>("Pit", {0.0f, -5.0f, 0.0f});
    float x = 0.0f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        zone->isActive_ = row.active;
        // Each dummy falls into the pit somewhere along it.
        RecordingCharacter *dummy = MakeDummy("Dummy", {100.0f + x, 1.0f, 0.0f});
        dummy->currHp_ = row.hp;
        Frame(kFrame60);
        ASSERT_TRUE(dummy->hits.empty()) << "nothing before it is inside";
        zone->owner_.Get()->transform_.SetPosition(Vector3D(100.0f + x, -5.0f, 0.0f));
        Place(dummy->owner_.Get(), {100.0f + x, -4.5f, 0.0f});
        Frame(kFrame60);
        if (row.active) {
            ASSERT_EQ(dummy->hits.size(), 1u) << "one contact, one hit";
            // The rows without hit points left are hit too: at 0 the amount is 0, and at -4 it is
            // -4, which leaves 0 because -4 minus -4 is 0.
            EXPECT_EQ(dummy->hits[0].amount, row.hp) << "its own hit points";
            EXPECT_EQ(dummy->hits[0].source, zone->owner_.Get()) << "from the zone";
            EXPECT_EQ(dummy->currHp_, 0.0f) << "exactly 0";
            EXPECT_FALSE(dummy->owner_.Get()->isActive) << "and the character's own death ran";
        } else {
            EXPECT_TRUE(dummy->hits.empty());
            EXPECT_EQ(dummy->currHp_, row.hp);
            EXPECT_TRUE(dummy->owner_.Get()->isActive);
        }
        x += 10.0f;
    }
}

TEST_F(HazardVolumes, TheKillZoneKillsThePlayerAndThePuppetThroughTheirOwnDeaths) {
    MakeVolume<KillZone>("Pit", {0.0f, -5.0f, 0.0f});
    // The puppet lies at x 0.5 and the player comes to -0.5, both within the box's -1 to 1,
    // because the dead puppet stays in the pit while the player enters.
    Place(puppetObject_, {0.5f, -4.5f, 0.0f});
    Frame(kFrame60);
    EXPECT_TRUE(puppet_->isDead_);
    EXPECT_EQ(puppet_->currHp_, 0.0f);
    EXPECT_EQ(Logged("[SYSTEM_DEBUG] Puppet took 100.000000 damage"), 1);
    EXPECT_TRUE(puppetObject_->isActive) << "a dead puppet stays where it fell";
    EXPECT_TRUE(character_->puppetDown_) << "and waits for its revive";

    Place(player_, {-0.5f, -4.5f, 0.0f});
    character_->currHp_ = 20.0f;
    Frame(kFrame60);
    EXPECT_TRUE(character_->playerDead_);
    EXPECT_EQ(character_->currHp_, 0.0f) << "its own hit points dealt";
}

// The order matters: the dummy and the player stand in the box first, while it is still on. After
// the puppet's death the box is off, and their being unhurt would prove nothing.
TEST_F(HazardVolumes, APuppetKillBoxKillsOnlyThePuppetAndOnlyOnce) {
    PuppetKillBox *box = MakeVolume<PuppetKillBox>("PuppetKillBox", {0.0f, 0.0f, 0.0f});
    GameObject *boxObject = box->owner_.Get();
    GameObject *child = MakeChild(boxObject, "Glow");
    RecordingCharacter *dummy = MakeDummy("Dummy", {0.5f, 0.5f, 0.0f});
    Place(player_, {-0.5f, 0.5f, 0.0f});
    const float playerHp = character_->currHp_;
    for (int i = 0; i < 3; ++i) {
        Frame(kFrame60);
    }
    EXPECT_TRUE(dummy->hits.empty()) << "enemies pass through";
    EXPECT_EQ(character_->currHp_, playerHp) << "so does the player";
    EXPECT_TRUE(boxObject->isActive) << "and the box waits";

    Place(puppetObject_, {0.0f, 0.5f, 0.5f});
    Frame(kFrame60);
    EXPECT_TRUE(puppet_->isDead_);
    EXPECT_EQ(puppet_->currHp_, 0.0f);
    EXPECT_EQ(Logged("[SYSTEM_DEBUG] Puppet took 100.000000 damage"), 1) << "its full hit points, once";
    EXPECT_FALSE(boxObject->isActive) << "the box switches itself off";
    EXPECT_FALSE(boxObject->isActiveSelf);
    EXPECT_FALSE(child->isActive) << "with its children";

    // Brought back inside the spent box, the puppet lives on.
    puppet_->ReturnToDefenceIdle(Vector3D(0.0f, 0.5f, 0.5f));
    // A puppet that was still dead could not show that the spent box spares it, so the test stops
    // here in that case.
    ASSERT_FALSE(puppet_->isDead_);
    Place(puppetObject_, {0.0f, 0.5f, 0.5f});
    for (int i = 0; i < 5; ++i) {
        Frame(kFrame60);
    }
    EXPECT_FALSE(puppet_->isDead_);
    EXPECT_EQ(puppet_->currHp_, puppet_->maxHp_);
    // The history is not emptied in between, so this count still includes the first death; a
    // second kill would make it 2.
    EXPECT_EQ(Logged("[SYSTEM_DEBUG] Puppet took 100.000000 damage"), 1);
    EXPECT_TRUE(dummy->hits.empty());
}

TEST_F(HazardVolumes, TheVolumesAreRegisteredAndCopiedByTheirNames) {
    GameObject *object = Make("Volumes");
    Made().push_back(object->uid_);
    // The registry's name has the word class in front, while the property table further down gives
    // the bare type name.
    auto *zone = dynamic_cast<KillZone *>(ComponentRegistry::AddComponent("class KillZone", object));
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->isActive_);
    // Moved away from its default of true, so a copy made with default values would fail the check
    // below.
    zone->isActive_ = false;
    Component *copy = zone->Clone();
    ASSERT_NE(dynamic_cast<KillZone *>(copy), nullptr);
    EXPECT_FALSE(static_cast<KillZone *>(copy)->isActive_);
    // The caller owns what Clone returns and has to give it back through the pool.
    MemoryPool::Delete(copy);
    EXPECT_STREQ(zone->GetPropertyTable().m_Name, "KillZone");

    auto *box = dynamic_cast<PuppetKillBox *>(ComponentRegistry::AddComponent("class PuppetKillBox", object));
    ASSERT_NE(box, nullptr);
    // Addresses are compared, so a separate table with equal contents would fail as well.
    EXPECT_EQ(&box->GetPropertyTable(), &Component::PropertyTable()) << "no settings of its own";
    copy = box->Clone();
    EXPECT_NE(dynamic_cast<PuppetKillBox *>(copy), nullptr);
    MemoryPool::Delete(copy);
}

} // namespace

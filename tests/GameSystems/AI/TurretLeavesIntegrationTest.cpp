// The five turret leaves on a turret's behaviour agent, bound as the agent binds its tree: each finishes in the drive
// that reaches it with its table's result, the shot condition against the cooldown, firing and turning only through
// the turret, the swing between its two limits, the family's binding, and leaves whose turret does not resolve.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/AI/L_TurretCanShoot.h"
#include "EngineLib/GameSystems/AI/L_TurretOscillate.h"
#include "EngineLib/GameSystems/AI/L_TurretRotateAntiClockwise.h"
#include "EngineLib/GameSystems/AI/L_TurretRotateClockwise.h"
#include "EngineLib/GameSystems/AI/L_TurretShoot.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/TreeAssets.h"
#include "tests/support/TurretWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace BehaviourTreeNamespace;

// The names are the keys CreateNode looks prototypes up by. The loop over unbound leaves in the
// last test runs on this list, so a leaf type left out of it goes unchecked there.
constexpr const char *kLeafTypes[] = {"L_TurretRotateClockwise", "L_TurretRotateAntiClockwise", "L_TurretCanShoot",
                                      "L_TurretShoot", "L_TurretOscillate"};

// Each test starts with an awake-able but sleeping turret whose object also carries the agent, and
// with a player and a puppet already in the scene, because Bind looks both up. The tests act
// through the leaves and then read the turret's own yaw, timer and bullets, since a leaf's result
// alone does not tell whether it fired or turned.
class TurretLeaves : public testing_support::TurretWorld {
public:
    void SetUp() override {
        TurretWorld::SetUp();
        // CreateNode makes leaves from these prototypes, so the table has to stand before the
        // first Leaf call.
        BehaviourTree::BuildPrototypeTable();
        player_ = Make("Player", {0.0f, 0.0f, -5.0f});
        SceneManager::AddToScene(player_);
        puppet_ = Make("Puppet", {2.0f, 0.0f, -5.0f});
        SceneManager::AddToScene(puppet_);
        // Two barrel directions make one volley two bullets, which is the 2 that the firing tests
        // expect from Fired.
        turret_ = AddTurret("Turret", {0.0f, 0.0f, 20.0f}, [](Turret &t) { t.barrelDirections_ = {0.0f, 180.0f}; });
        agent_ = turret_->owner_.Get()->AddComponent<BehaviourAgent>();
    }
    void TearDown() override {
        // The fixture owns every leaf in the list, clones included; they go first, while the
        // prototypes and the turret's world still exist.
        for (BehaviourNode *leaf : leaves_) {
            MemoryPool::Delete(leaf);
        }
        testing_support::FreeNodePrototypes();
        TurretWorld::TearDown();
    }

    // A leaf of the type made from its prototype, given to the agent and bound.
    template <class T = BehaviourNode> T *Leaf(const char *type, BehaviourAgent *agent = nullptr) {
        BehaviourNode *leaf = BehaviourTree::CreateNode(type);
        EXPECT_NE(leaf, nullptr) << type;
        // Listed before it is bound or cast, so TearDown frees the leaf even when the cast below
        // gives null for a mismatched T.
        leaves_.push_back(leaf);
        // The agent comes before Bind, which searches the agent's object for the turret.
        leaf->SetAgent(agent != nullptr ? agent : agent_);
        leaf->Bind();
        return dynamic_cast<T *>(leaf);
    }
    // One drive of the leaf after a reset, as its parent drives it; the result it finished with.
    static NodeResult Drive(BehaviourNode *leaf) {
        // Clearing both fields lets one leaf be driven many times, and makes sure the Exited state
        // and the result read below come from this drive and not from the one before.
        leaf->state = NodeState::NotStarted;
        leaf->result = NodeResult::None;
        BehaviourNode::Drive(leaf);
        EXPECT_EQ(leaf->state, NodeState::Exited) << "finished and exited in the drive that reached it";
        return leaf->result;
    }
    void MakeActive() {
        turret_->Activate();
        // Waits for the clip as well as the state, because an active turret still holds its fire
        // while a clip plays. The wait is bounded at 40 frames of 0.1, 4 seconds of game time, so
        // a turret that never wakes fails the assertion below instead of hanging the test.
        for (int frame = 0; frame < 40 && !(turret_->state == TurretState::Active && turret_->FindAnimator()->IsDone());
             ++frame) {
            Frame(0.1f);
        }
        ASSERT_EQ(turret_->state, TurretState::Active);
    }
    float Yaw() { return turret_->GetTransform()->GetRotation().y; }
    // Counts launch forces queued on the bullets' bodies, not bullets in flight: one volley of two
    // barrels adds two entries. The tests read it straight after a drive, with no frame in
    // between.
    std::size_t Fired() {
        std::size_t fired = 0;
        for (ObjectRef<GameObject> &bullet : turret_->bullets) {
            fired += bullet.Get()->GetComponent<RigidBody>()->forceSet_.forceLists[Bullet::kLaunchList].size();
        }
        return fired;
    }

    GameObject *player_ = nullptr;
    GameObject *puppet_ = nullptr;
    Turret *turret_ = nullptr;
    BehaviourAgent *agent_ = nullptr;
    std::vector<BehaviourNode *> leaves_;
};

TEST_F(TurretLeaves, TheShotConditionSucceedsOnlyOnceTheTimerHasPassedTheCooldown) {
    auto *canShoot = Leaf<L_TurretCanShoot>("L_TurretCanShoot");
    MakeActive();
    turret_->cooldown_ = 2.0f;
    // The frames spent waking may have moved the timer, so the count starts from a known zero.
    turret_->shotTimer = 0.0f;
    // Halves are exact in floating point, so the fourth update lands on exactly 2.0 and really
    // tests the boundary: 0.5, 1.0, 1.5 and 2.0 fail, 2.5 succeeds.
    DeltaTime = 0.5f;
    std::vector<NodeResult> results;
    for (int update = 0; update < 5; ++update) {
        // Updating the turret directly adds one DeltaTime to the timer before each drive of the
        // condition.
        turret_->OnUpdate();
        results.push_back(Drive(canShoot));
    }
    EXPECT_EQ(results, (std::vector<NodeResult>{NodeResult::Failure, NodeResult::Failure, NodeResult::Failure,
                                                NodeResult::Failure, NodeResult::Success}))
        << "2.0 is not past a cooldown of 2.0; 2.5 is";
    turret_->Shoot();
    EXPECT_EQ(turret_->shotTimer, 0.0f);
    EXPECT_EQ(Drive(canShoot), NodeResult::Failure) << "after a volley";
}

TEST_F(TurretLeaves, TheShotFiresThroughTheTurretAndSucceedsWhetherOrNotItFired) {
    auto *shoot = Leaf<L_TurretShoot>("L_TurretShoot");
    EXPECT_EQ(Drive(shoot), NodeResult::Success) << "asleep";
    EXPECT_EQ(Fired(), 0u);
    MakeActive();
    // A restarted clip keeps the animator busy, which alone stops the volley here; once StopAll
    // ends it, the same drive fires.
    turret_->FindAnimator()->Restart(TurretClip::kSingleShotFrame, Animator::kBaseLayer);
    EXPECT_EQ(Drive(shoot), NodeResult::Success) << "a clip still playing";
    EXPECT_EQ(Fired(), 0u);
    turret_->FindAnimator()->StopAll();
    EXPECT_EQ(Drive(shoot), NodeResult::Success);
    EXPECT_EQ(Fired(), 2u) << "a volley of its two barrels";
}

TEST_F(TurretLeaves, TheTurnsTurnAnActiveTurretByItsSpeedAndSucceedEitherWay) {
    auto *clockwise = Leaf("L_TurretRotateClockwise");
    auto *anticlockwise = Leaf("L_TurretRotateAntiClockwise");
    turret_->rotateSpeed_ = 40.0f;
    DeltaTime = 0.5f;
    EXPECT_EQ(Drive(clockwise), NodeResult::Success);
    EXPECT_EQ(Yaw(), 0.0f) << "asleep, it does not turn";
    MakeActive();
    // MakeActive ran frames of 0.1, so the step is set again: 40 degrees a second for 0.5 seconds
    // is 20 degrees a drive.
    DeltaTime = 0.5f;
    turret_->GetTransform()->SetRotation(0.0f, 100.0f, 0.0f);
    EXPECT_EQ(Drive(clockwise), NodeResult::Success);
    EXPECT_NEAR(Yaw(), 120.0f, 1e-4f);
    // Two turns back from 120 end at 80, below the starting 100, so the anticlockwise leaf is seen
    // to turn by itself and not just to undo the other.
    EXPECT_EQ(Drive(anticlockwise), NodeResult::Success);
    EXPECT_EQ(Drive(anticlockwise), NodeResult::Success);
    EXPECT_NEAR(Yaw(), 80.0f, 1e-4f);
}

TEST_F(TurretLeaves, TheSwingTurnsBackOnceTheYawBeforeTheTurnIsAtOrPastTheLimitAhead) {
    auto *swing = Leaf<L_TurretOscillate>("L_TurretOscillate");
    // A second leaf shows that the direction lives in the turret. If each leaf kept its own, the
    // third drive of the first row would go on clockwise from 112.5 to 135 instead of back to 90.
    auto *other = Leaf<L_TurretOscillate>("L_TurretOscillate");
    MakeActive();
    DeltaTime = 0.5f;
    struct Row {
        const char *label;
        float min;
        float max;
        float speed;
        float from;
        std::vector<float> yaws; // after each drive
    };
    // The step is speed times 0.5: 22.5 degrees in the first row, 20 in the second. In the second,
    // the drive from 60 goes to 80 and reverses; 80 is already below the lower limit of 300, so
    // the next drive returns to 60 and reverses again.
    const Row rows[] = {
        // 67.5 < 90 keeps the direction; from 90 (at the limit) it turns on to 112.5 and reverses.
        {"a swing from 0 to 90", 0.0f, 90.0f, 45.0f, 67.5f, {90.0f, 112.5f, 90.0f, 67.5f}},
        // Limits across 0 never swing: the turret climbs to 60 and then jitters there, reversing every drive.
        {"limits across 0", 300.0f, 60.0f, 40.0f, 0.0f, {20.0f, 40.0f, 60.0f, 80.0f, 60.0f, 80.0f, 60.0f}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        turret_->firingAngleMin_ = row.min;
        turret_->firingAngleMax_ = row.max;
        turret_->rotateSpeed_ = row.speed;
        // The first row ends swinging anticlockwise, so the direction must be put back before the
        // next.
        turret_->oscillateClockwise = true;
        turret_->GetTransform()->SetRotation(0.0f, row.from, 0.0f);
        std::vector<float> yaws;
        for (std::size_t drive = 0; drive < row.yaws.size(); ++drive) {
            // The two leaves share the turret's direction: they take turns.
            EXPECT_EQ(Drive(drive % 2 == 0 ? swing : other), NodeResult::Success);
            yaws.push_back(Yaw());
        }
        ASSERT_EQ(yaws.size(), row.yaws.size());
        for (std::size_t i = 0; i < yaws.size(); ++i) {
            EXPECT_NEAR(yaws[i], row.yaws[i], 1e-3f) << "drive " << i;
        }
    }
}

TEST_F(TurretLeaves, BindFillsOnlyWhatDoesNotResolveAndFindsTheTurretOnTheAgentsObject) {
    auto *leaf = Leaf<L_TurretShoot>("L_TurretShoot");
    EXPECT_EQ(leaf->player.Get(), player_);
    EXPECT_EQ(leaf->puppet.Get(), puppet_);
    EXPECT_EQ(turret_leaves::TurretOf(leaf->enemy), turret_);
    // The reference carries the uid of the object that holds the turret, besides the component's
    // own.
    EXPECT_EQ(leaf->enemy.ownerId, turret_->owner_.Get()->uid_);

    // A reference that resolves stays as it is; one that does not is looked up again.
    GameObject *stand = Make("Stand-in");
    SceneManager::AddToScene(stand);
    leaf->player.Set(stand->uid_, stand->GetName());
    GameObject::Destroy(puppet_);
    // The new puppet has the same name but is another object, so the old reference cannot resolve
    // and only a fresh lookup finds it.
    puppet_ = Make("Puppet", {9.0f, 0.0f, 0.0f});
    SceneManager::AddToScene(puppet_);
    leaf->Bind();
    EXPECT_EQ(leaf->player.Get(), stand);
    EXPECT_EQ(leaf->puppet.Get(), puppet_);
    EXPECT_EQ(turret_leaves::TurretOf(leaf->enemy), turret_);

    // A clone of a bound leaf rebinds nothing that still resolves.
    BehaviourNode *copy = leaf->Clone();
    leaves_.push_back(copy);
    auto *cloned = dynamic_cast<L_TurretShoot *>(copy);
    cloned->Bind();
    EXPECT_EQ(cloned->player.Get(), stand);
    EXPECT_EQ(turret_leaves::TurretOf(cloned->enemy), turret_);
}

TEST_F(TurretLeaves, AnAgentWithoutATurretGetsOneAddedAsleepAndNotSetUp) {
    GameObject *bare = Make("Bare", {5.0f, 0.0f, 0.0f});
    SceneManager::AddToScene(bare);
    auto *agent = bare->AddComponent<BehaviourAgent>();
    // Binding is what adds the turret: the object has none until this call.
    auto *canShoot = Leaf<L_TurretCanShoot>("L_TurretCanShoot", agent);
    Turret *added = bare->GetComponent<Turret>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(turret_leaves::TurretOf(canShoot->enemy), added);
    EXPECT_EQ(added->state, TurretState::Inactive);
    EXPECT_FALSE(added->awake_);
    EXPECT_TRUE(added->bullets.empty()) << "never set up";
    EXPECT_FALSE(added->soundPlayer.IsSet());
    EXPECT_EQ(Drive(canShoot), NodeResult::Failure) << "0 is not past a cooldown of 0";
    // The timer runs in a sleeping turret too: one frame takes it to 0.1, past the cooldown of 0.
    // The condition looks at the timer and not at whether the turret is awake.
    Frame(0.1f);
    EXPECT_EQ(Drive(canShoot), NodeResult::Success) << "after its first update";
    auto *shoot = Leaf<L_TurretShoot>("L_TurretShoot", agent);
    EXPECT_EQ(shoot->enemy.uid, added->uid_) << "the second leaf finds the added turret";
    EXPECT_EQ(Drive(shoot), NodeResult::Success);
    EXPECT_EQ(added->state, TurretState::Inactive);
}

TEST_F(TurretLeaves, WithoutAPuppetTheLeavesBindItUnsetAndFireAndTurnAsBefore) {
    // Destroyed before any leaf is bound, so the lookup by name finds nothing; the pointer is
    // cleared because its object is gone.
    GameObject::Destroy(puppet_);
    puppet_ = nullptr;
    auto *shoot = Leaf<L_TurretShoot>("L_TurretShoot");
    auto *clockwise = Leaf<L_TurretRotateClockwise>("L_TurretRotateClockwise");
    EXPECT_FALSE(shoot->puppet.IsSet());
    EXPECT_FALSE(clockwise->puppet.IsSet());
    EXPECT_EQ(shoot->player.Get(), player_);
    MakeActive();
    DeltaTime = 0.5f;
    turret_->rotateSpeed_ = 20.0f;
    EXPECT_EQ(Drive(clockwise), NodeResult::Success);
    EXPECT_NEAR(Yaw(), 10.0f, 1e-4f);
    EXPECT_EQ(Drive(shoot), NodeResult::Success);
    EXPECT_EQ(Fired(), 2u);
}

TEST_F(TurretLeaves, ALeafWhoseTurretDoesNotResolveFailsAndTouchesNothing) {
    MakeActive();
    turret_->cooldown_ = -1.0f; // a turret it reached would let it fire
    turret_->rotateSpeed_ = 30.0f;
    DeltaTime = 0.5f;
    // Taken after waking, so any later change could only come from the leaves driven below.
    const float shotTimer = turret_->shotTimer;
    for (const char *type : kLeafTypes) {
        SCOPED_TRACE(type);
        // Made directly and not through Leaf, which would give it an agent and bind it; its turret
        // reference stays unset.
        BehaviourNode *leaf = BehaviourTree::CreateNode(type);
        leaves_.push_back(leaf);
        EXPECT_EQ(Drive(leaf), NodeResult::Failure) << "made by name, never bound";
    }
    EXPECT_EQ(Yaw(), 0.0f);
    EXPECT_EQ(Fired(), 0u);
    EXPECT_EQ(turret_->shotTimer, shotTimer);
    EXPECT_TRUE(turret_->oscillateClockwise);

    // Bound, then its turret removed from the object.
    auto *shoot = Leaf<L_TurretShoot>("L_TurretShoot");
    // The leaf keeps its reference to a component that no longer exists. Driving does not bind
    // again, so it fails, where a new Bind would add another turret.
    turret_->owner_.Get()->RemoveComponent<Turret>();
    turret_ = nullptr;
    EXPECT_EQ(Drive(shoot), NodeResult::Failure);
}

} // namespace

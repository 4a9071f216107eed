// The combat level played on the staged content, through the game's own state loop on the headless platform and its
// manual clock (a pass every 17 ms). One run walks the ridden puppet (god mode on, so that a blow cannot end the run
// with a reload) through the level as a player would and looks on: the load, each room's group woken by its
// activator and chasing the puppet round the walls through the waypoint graph, the group beaten through the
// enemies' own damage, the music following the fight, an enemy dropped into the pit, and room 3's turrets firing.
// The run ends as the game does, with the free and unload steps; then each part of what was seen is checked.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/EnemyNames.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "Platform/Random.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/FlatPaths.h"
#include "tests/support/ListedScene.h"
#include "tests/support/StagedGame.h"
#include "tools/demo_scenes/CombatLevelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
namespace combat = demo::combat;

// A pass every 17 ms, about the 60 a second of a real screen: the physics steps at most once a pass, so a slower
// clock would slow every body against the game's timers.
constexpr long kFrameMs = 17;
constexpr int kFps = 1000 / kFrameMs;

using testing_support::Flat;
using testing_support::FlatDistance;
using testing_support::FlatOf;
using testing_support::PathDistance;

// Whether the segment ab meets the wall's footprint (slab test on x and z).
bool CrossesWall(Flat a, Flat b, const demo::WallFigure &wall) {
    float t0 = 0.0f;
    float t1 = 1.0f;
    const float from[2] = {a.x, a.z};
    const float to[2] = {b.x, b.z};
    const float low[2] = {wall.low.x, wall.low.z};
    const float high[2] = {wall.high.x, wall.high.z};
    for (int axis = 0; axis < 2; ++axis) {
        const float d = to[axis] - from[axis];
        if (std::abs(d) < 1e-6f) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) {
                return false;
            }
            continue;
        }
        float enter = (low[axis] - from[axis]) / d;
        float leave = (high[axis] - from[axis]) / d;
        if (enter > leave) {
            std::swap(enter, leave);
        }
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

// What one enemy did while it chased the puppet.
struct Chase {
    std::string name;
    std::vector<Flat> walked; // its position every frame from the wake on
    std::vector<Flat> route;  // the graph's route at the wake: its place, the waypoints, the puppet
    Flat goal;                // where the puppet stood
    float reach = 0.0f;       // its attack reach: the hover distance and twice the leeway
    int reachedAt = -1;       // the frame it came within its reach, or -1
    bool attacked = false;    // it started an attack on the puppet or the player
};

// A bullet's way: where it was on its first frame in flight, a few frames on, and on its last frame in flight.
struct Shot {
    std::string turret;
    Flat from;
    Flat to;
    Flat last;
};

// A trigger volume of an activator's tree, as loaded: its world box on the floor and whether it is a trigger.
struct Volume {
    bool found = false;
    bool trigger = false;
    Flat low;
    Flat high;
};

struct Observed {
    std::string loadOutput;                                           // what the load and the set-up printed
    std::set<std::string> missing;                                    // objects looked up by name that are not there
    std::map<std::string, std::vector<std::string>> activatorEnemies; // each activator's resolved group, by object
    std::map<std::string, Volume> wayIn;                              // each activator's own volume
    std::map<std::string, Volume> sleep;                              // and its "Deactivator" child's
    std::vector<Flat> door1Waypoints;                                 // the graph's waypoints in wall 1's gap
    int musicAtLoad = -1;                                             // a second after the load
    int musicEngaged = -1;                                            // the frame after room 1's activator fired
    int musicCleared = -1;                                            // the frame room 1's group was cleared
    bool room1Engaged = false;                                        // the director had room 1's enemies
    bool room1Cleared = false;
    std::vector<float> room1HpAfterBlows; // each enemy's hit points after its blow
    std::vector<Chase> room1;
    std::vector<Chase> room2;
    bool room2Activated = false;
    float pitHpBefore = -1.0f;
    float pitHpAfter = -1.0f;
    bool pitObjectActive = true;
    bool pitInFight = true;
    bool room3Activated = false;
    std::vector<Shot> shots;
    int frames = 0;
};
Observed run;

GameObject *Named(const std::string &name) {
    return ObjectRegistry::FindByName(name);
}
template <class T> T *ComponentOf(const std::string &name) {
    GameObject *object = Named(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}
EnemyCharacter *EnemyNamed(const std::string &name) {
    GameObject *object = Named(name);
    return object != nullptr ? object->GetComponent<EnemyCharacter>() : nullptr;
}

// The ridden puppet held at a point, at rest (the player rides along).
void HoldPuppet(const Vector3D &at) {
    if (GameObject *puppet = Named(kPuppetObjectName)) {
        puppet->transform_.SetPosition(at);
        if (RigidBody *body = puppet->GetComponent<RigidBody>()) {
            body->SetVelocity({0.0f, 0.0f, 0.0f});
        }
    }
}

// The route the graph gives from a point to a goal, as the steering asks for it: the point, the waypoints, the goal.
std::vector<Flat> RouteOf(const Vector3D &from, const Vector3D &goal) {
    std::vector<Flat> route{FlatOf(from)};
    WaypointNode *start = WaypointGraph::FindNearestVisibleNode(from);
    WaypointNode *end = WaypointGraph::FindNearestVisibleNode(goal);
    if (start != nullptr && end != nullptr) {
        for (WaypointNode *node : WaypointGraph::FindPath(start, end)) {
            route.push_back(FlatOf(node->position));
        }
    }
    route.push_back(FlatOf(goal));
    return route;
}

Volume VolumeOf(GameObject *object) {
    Volume volume;
    AABBCollider3D *box = object != nullptr ? object->GetComponent<AABBCollider3D>() : nullptr;
    if (box == nullptr) {
        return volume;
    }
    const Vector3D centre = object->transform_.GetPosition() + box->centerPoint;
    volume.found = true;
    volume.trigger = box->isTrigger;
    volume.low = FlatOf(centre + box->negOffsets);
    volume.high = FlatOf(centre + box->posOffsets);
    return volume;
}

void LookUpTheLevel() {
    for (const char *name :
         {kPuppetObjectName, kPlayerObjectName, "Camera", "Music Player", "AI Director", "Kill Pit"}) {
        if (Named(name) == nullptr) {
            run.missing.insert(name);
        }
    }
    for (const combat::EnemyFigure &enemy : combat::kEnemies) {
        if (EnemyNamed(enemy.name) == nullptr) {
            run.missing.insert(enemy.name);
        }
    }
    for (const combat::ActivatorFigure &figure : combat::kActivators) {
        EnemyActivator *activator = ComponentOf<EnemyActivator>(figure.name);
        if (activator == nullptr) {
            run.missing.insert(figure.name);
            continue;
        }
        std::vector<std::string> &names = run.activatorEnemies[figure.name];
        for (const ObjectRef<Component> &reference : activator->enemies_) {
            EnemyCharacter *enemy = EnemyCharacter::Find(reference);
            GameObject *owner = enemy != nullptr ? enemy->owner_.Get() : nullptr;
            names.push_back(owner != nullptr ? owner->GetName() : "");
        }
        run.wayIn[figure.name] = VolumeOf(Named(figure.name));
        Transform *sleep = Named(figure.name)->transform_.FindChild(EnemyActivatorChild::kDeactivatorMarker, false);
        run.sleep[figure.name] = VolumeOf(sleep != nullptr ? sleep->GetGameObject() : nullptr);
    }
    run.door1Waypoints = testing_support::DoorWaypoints(combat::kDoor1MinX, combat::kDoor1MaxX, combat::kDoor1Z);
}

// Where the puppet stands for each room's fight. Room 1's: beyond wall 1's long east part and short of room 2's way
// in, so that the wall stands across the straight line from each of room 1's enemies. Room 3's: south of the single
// turret and east of the triple one, on the side of the room's door where the player comes in, in the line of fire of
// all three (the single turret fires over the low wall).
const Vector3D kRoom1Target{6.0f, 1.2f, 11.2f};
const Vector3D kRoom2Target{0.0f, 1.2f, 16.0f};
const Vector3D kRoom3Target{7.0f, 1.2f, 34.0f};
constexpr int kMostChaseFrames = 20 * kFps;

Vector3D WayInCentre(const combat::ActivatorFigure &figure) {
    return {(figure.low.x + figure.high.x) / 2.0f, 1.2f, (figure.low.z + figure.high.z) / 2.0f};
}

std::vector<Chase> StartChases(const combat::ActivatorFigure &figure, const Vector3D &goal) {
    std::vector<Chase> chases;
    for (const char *name : figure.enemies) {
        Chase chase;
        chase.name = name;
        chase.goal = FlatOf(goal);
        chase.route = RouteOf(Named(name)->transform_.GetPosition(), goal);
        if (auto *light = ComponentOf<LightEnemyCharacter>(name)) {
            chase.reach = light->hoverDist_ + 2.0f * light->hoverDistLeeway_;
        } else if (auto *heavy = ComponentOf<HeavyEnemy>(name)) {
            chase.reach = heavy->hoverDist_ + 2.0f * heavy->hoverDistLeeway_;
        }
        chases.push_back(chase);
    }
    return chases;
}

// One frame of the chases; true once every chaser came within its reach.
bool FollowChases(std::vector<Chase> &chases, int frame) {
    bool all = true;
    for (Chase &chase : chases) {
        const Flat at = FlatOf(Named(chase.name)->transform_.GetPosition());
        chase.walked.push_back(at);
        if (chase.reachedAt < 0 && FlatDistance(at, chase.goal) <= chase.reach) {
            chase.reachedAt = frame;
        }
        const auto *light = ComponentOf<LightEnemyCharacter>(chase.name);
        const auto *heavy = ComponentOf<HeavyEnemy>(chase.name);
        chase.attacked = chase.attacked ||
                         (light != nullptr && (light->stateFlags & LightEnemyCharacter::ATTACKING) != 0) ||
                         (heavy != nullptr && (heavy->stateFlags & HeavyEnemy::ATTACKING) != 0);
        all = all && chase.reachedAt >= 0;
    }
    return all;
}

// Each enemy of the group takes a blow from the puppet of all its hit points: the enemies' own damage path.
std::vector<float> Defeat(const combat::ActivatorFigure &figure) {
    GameObject *puppet = Named(kPuppetObjectName);
    std::vector<float> left;
    for (const char *name : figure.enemies) {
        EnemyCharacter *enemy = EnemyNamed(name);
        if (enemy->currHp_ > 0.0f) {
            enemy->TakeDamage(enemy->currHp_, puppet);
        }
        left.push_back(enemy->currHp_);
    }
    return left;
}

bool InTheFight(const EnemyCharacter *enemy) {
    return std::any_of(AIDirector::engagedEnemies.begin(), AIDirector::engagedEnemies.end(),
                       [enemy](const auto &entry) { return entry.enemy.uid == enemy->uid_; });
}

// The bullets of room 3's turrets: where each was on its first frame in flight, where it was a few frames on, and
// where its flight ended (a bullet still in flight at the end of the watch is noted where it last was).
constexpr float kFlightSeen = 0.2f; // seconds of flight after which a bullet's way is noted
std::map<const GameObject *, Flat> launched;
std::map<const GameObject *, std::size_t> flying; // a bullet's shot in run.shots while it flies on

void WatchTurrets() {
    for (const char *name : combat::kActivators[2].enemies) {
        Turret *turret = ComponentOf<Turret>(name);
        for (ObjectRef<GameObject> &reference : turret->bullets) {
            GameObject *object = reference.Get();
            Bullet *bullet = object != nullptr ? object->GetComponent<Bullet>() : nullptr;
            if (bullet == nullptr || !object->isActive) {
                flying.erase(object);
                continue;
            }
            const Flat at = FlatOf(object->transform_.GetPosition());
            if (bullet->lifeTimer < 1.5f / static_cast<float>(kFps)) {
                launched[object] = at;
                flying.erase(object);
            } else if (launched.count(object) != 0 && bullet->lifeTimer >= kFlightSeen) {
                flying[object] = run.shots.size();
                run.shots.push_back({name, launched[object], at, at});
                launched.erase(object);
            } else if (flying.count(object) != 0) {
                run.shots[flying[object]].last = at;
            }
        }
    }
}

// The script: each phase runs until its condition holds or its frames run out.
enum class Phase { Settle, WakeRoom1, ChaseRoom1, ClearRoom1, WakeRoom2, ChaseRoom2, Pit, WakeRoom3, Room3, Done };
Phase phase = Phase::Settle;
int phaseStart = 0;

void Next(Phase to, int frame) {
    phase = to;
    phaseStart = frame + 1; // the phase's first frame is the next one
}

std::optional<testing_support::CapturedOutput> loadCapture;

// The start-up seeds the game's random numbers from the time of day; the run seeds them again, so that a failure
// comes back on the next run.
constexpr unsigned kSeed = 95;

void Load() {
    platform::srand(kSeed);
    loadCapture.emplace();
    GameLoad();
    testing_support::StartInListedScene(combat::kScene);
}

void Init() {
    GameInit();
    run.loadOutput = loadCapture->Take();
    loadCapture.reset();
}

void Play(int frame, int in) {
    const combat::ActivatorFigure &room1 = combat::kActivators[0];
    const combat::ActivatorFigure &room2 = combat::kActivators[1];
    const combat::ActivatorFigure &room3 = combat::kActivators[2];
    switch (phase) {
    case Phase::Settle:
        HoldPuppet(combat::kPuppetStart);
        if (in == kFps) {
            run.musicAtLoad = BGMController::CurrentTrack;
            Next(Phase::WakeRoom1, frame);
        }
        break;
    case Phase::WakeRoom1:
        HoldPuppet(WayInCentre(room1));
        if (ComponentOf<EnemyActivator>(room1.name)->activated_) {
            run.room1 = StartChases(room1, kRoom1Target);
            Next(Phase::ChaseRoom1, frame);
        } else if (in > kFps) {
            Next(Phase::Done, frame);
        }
        break;
    case Phase::ChaseRoom1:
        if (in == 0) {
            run.musicEngaged = BGMController::CurrentTrack;
        }
        HoldPuppet(kRoom1Target);
        run.room1Engaged = run.room1Engaged || std::all_of(room1.enemies.begin(), room1.enemies.end(),
                                                           [](auto name) { return InTheFight(EnemyNamed(name)); });
        if (FollowChases(run.room1, frame) || in > kMostChaseFrames) {
            run.room1HpAfterBlows = Defeat(room1);
            Next(Phase::ClearRoom1, frame);
        }
        break;
    case Phase::ClearRoom1:
        HoldPuppet(kRoom1Target);
        if (ComponentOf<EnemyActivator>(room1.name)->isCleared_) {
            run.room1Cleared = true;
            run.musicCleared = BGMController::CurrentTrack;
            Next(Phase::WakeRoom2, frame);
        } else if (in > 10 * kFps) {
            Next(Phase::WakeRoom2, frame);
        }
        break;
    case Phase::WakeRoom2:
        HoldPuppet(WayInCentre(room2));
        if (ComponentOf<EnemyActivator>(room2.name)->activated_) {
            run.room2Activated = true;
            run.room2 = StartChases(room2, kRoom2Target);
            Next(Phase::ChaseRoom2, frame);
        } else if (in > kFps) {
            Next(Phase::Pit, frame);
        }
        break;
    case Phase::ChaseRoom2:
        HoldPuppet(kRoom2Target);
        if (FollowChases(run.room2, frame) || in > kMostChaseFrames) {
            Next(Phase::Pit, frame);
        }
        break;
    case Phase::Pit: {
        // Room 2's first heavy enemy, lifted off the floor over the pit beyond the open east side, falls in.
        HoldPuppet(kRoom2Target);
        EnemyCharacter *dropped = EnemyNamed(room2.enemies[0]);
        if (in == 0) {
            run.pitHpBefore = dropped->currHp_;
            Named(room2.enemies[0])
                ->transform_.SetPosition({(combat::kPitLow.x + combat::kPitHigh.x) / 2.0f, 1.0f,
                                          (combat::kPitLow.z + combat::kPitHigh.z) / 2.0f});
        }
        if (in == 3 * kFps) {
            run.pitHpAfter = dropped->currHp_;
            run.pitObjectActive = Named(room2.enemies[0])->isActive;
            run.pitInFight = InTheFight(dropped);
            Defeat(room2);
            Next(Phase::WakeRoom3, frame);
        }
        break;
    }
    case Phase::WakeRoom3:
        HoldPuppet({combat::kDoor2MinX + 2.0f, 1.2f, (room3.low.z + room3.high.z) / 2.0f});
        if (ComponentOf<EnemyActivator>(room3.name)->activated_) {
            run.room3Activated = true;
            Next(Phase::Room3, frame);
        } else if (in > kFps) {
            Next(Phase::Done, frame);
        }
        break;
    case Phase::Room3:
        HoldPuppet(kRoom3Target);
        WatchTurrets();
        if (in > 15 * kFps) {
            Next(Phase::Done, frame);
        }
        break;
    case Phase::Done:
        break;
    }
}

void Update() {
    const int frame = run.frames++;
    if (frame == 0) {
        LookUpTheLevel();
        PlayerCharacter *player = ComponentOf<PlayerCharacter>(kPlayerObjectName);
        PlayerPuppet *puppet = ComponentOf<PlayerPuppet>(kPuppetObjectName);
        if (!run.missing.empty() || player == nullptr || puppet == nullptr) {
            Next(Phase::Done, frame);
        } else {
            player->godMode_ = true;
            puppet->SetGodMode(true);
        }
    }
    Play(frame, frame - phaseStart);
    GameUpdate();
    if (phase == Phase::Done) {
        hl::RequestClose(Window::Handle);
    }
}

// No frame is drawn: what is tested is the play, and a software-rendered frame of the whole level costs many times
// the play's pass. The clock moves by a frame instead, as a drawn frame moves it.
void Draw() {
    hl::AdvanceClock(kFrameMs);
}

std::string output;           // what the game printed
std::size_t messageBoxes = 0; // critical reports shown

// What the report screen's layout helpers print when a scene with the level's menus starts and no report is found
// yet: each report button's number, then the back button's neighbours.
std::string ReportLayoutLines() {
    std::string lines;
    for (int id = 1; id <= 18; ++id) {
        lines += "ID: " + std::to_string(id) + "\n";
    }
    return lines + "BackButton : , , BackButton, BackButton, \n";
}

bool Inside(Flat p, Flat low, Flat high) {
    return p.x >= low.x && p.x <= high.x && p.z >= low.z && p.z <= high.z;
}

void LoadsWithoutAWordAndHoldsEveryObjectLookedUpByNameWithEachActivatorsGroupAndSleepVolume() {
    EXPECT_EQ(messageBoxes, 0u) << "no critical report";
    EXPECT_EQ(output.find("Critical error"), std::string::npos);
    // After the scene list is read, the level's load and its objects' set-up print only the report layout's lines
    // and the load's own line: no set-up complains of a missing object, clip, sound or prefab.
    const std::string listRead = "Successfully fetched scenes from config\n";
    const std::size_t at = run.loadOutput.find(listRead);
    ASSERT_NE(at, std::string::npos) << run.loadOutput;
    EXPECT_EQ(run.loadOutput.substr(at + listRead.size()),
              ReportLayoutLines() + "Successfully loaded scene : " + combat::kScene + "\n");
    EXPECT_TRUE(run.missing.empty()) << *run.missing.begin();
    ASSERT_EQ(run.activatorEnemies.size(), combat::kActivators.size());
    for (std::size_t room = 0; room < combat::kActivators.size(); ++room) {
        const combat::ActivatorFigure &figure = combat::kActivators[room];
        SCOPED_TRACE(figure.name);
        EXPECT_EQ(run.activatorEnemies[figure.name],
                  std::vector<std::string>(figure.enemies.begin(), figure.enemies.end()))
            << "each name resolved to its enemy";
        const Volume &wayIn = run.wayIn[figure.name];
        const Volume &sleep = run.sleep[figure.name];
        ASSERT_TRUE(wayIn.found && sleep.found);
        EXPECT_TRUE(wayIn.trigger && sleep.trigger);
        // The sleep volume lies behind the way in, on the way back out: room 1's at the level's south end, where the
        // puppet starts; the others in the room before, across the door gap the player comes back through.
        EXPECT_LT(sleep.high.z, wayIn.low.z);
        if (room == 0) {
            EXPECT_LT(sleep.high.z, combat::kPuppetStart.z);
        } else {
            const float doorMinX = room == 1 ? combat::kDoor1MinX : combat::kDoor2MinX;
            const float doorMaxX = room == 1 ? combat::kDoor1MaxX : combat::kDoor2MaxX;
            const float doorZ = room == 1 ? combat::kDoor1Z : combat::kDoor2Z;
            EXPECT_TRUE(Inside({(doorMinX + doorMaxX) / 2.0f, doorZ - 1.5f}, sleep.low, sleep.high))
                << "a player walking back through the gap steps into it";
            EXPECT_LE(sleep.low.x, doorMinX);
            EXPECT_GE(sleep.high.x, doorMaxX);
        }
    }
}

// The first step of the walk that crosses a wall's footprint, or -1.
int WallCrossing(const std::vector<Flat> &walked) {
    for (std::size_t i = 1; i < walked.size(); ++i) {
        for (const demo::WallFigure &wall : combat::kWalls) {
            if (CrossesWall(walked[i - 1], walked[i], wall)) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

void RoomOnesLightEnemiesWokenByTheirActivatorWalkRoundWallOneThroughItsDoorGap() {
    ASSERT_EQ(run.door1Waypoints.size(), 1u) << "the graph has one waypoint in wall 1's gap";
    const Flat gap = run.door1Waypoints[0];
    ASSERT_EQ(run.room1.size(), 3u) << "room 1's activator fired";
    int attacked = 0;
    for (const Chase &chase : run.room1) {
        SCOPED_TRACE(chase.name);
        ASSERT_GE(chase.walked.size(), 2u);
        // The wall stands across the straight line: the graph's route goes by the gap's waypoint.
        EXPECT_TRUE(CrossesWall(chase.route.front(), chase.goal, combat::kWalls[6]));
        EXPECT_NE(std::find_if(chase.route.begin(), chase.route.end(),
                               [gap](Flat p) { return FlatDistance(p, gap) < 1e-3f; }),
                  chase.route.end());
        // The enemy walked that way: within 0.5 of the gap's waypoint, never through a wall, and it ends on the
        // puppet's side of the wall.
        EXPECT_LE(PathDistance(gap, chase.walked), 0.5f);
        EXPECT_EQ(WallCrossing(chase.walked), -1);
        EXPECT_GT(chase.walked.back().z, combat::kDoor1Z + 0.25f);
        EXPECT_GE(chase.reachedAt, 0) << "it came within " << chase.reach << " of the puppet; it ended at "
                                      << chase.walked.back().x << ", " << chase.walked.back().z;
        attacked += chase.attacked ? 1 : 0;
    }
    // The first to arrive spins at the puppet; the others, in reach, wait for the director's leave to attack.
    EXPECT_GE(attacked, 1) << "an enemy came within its reach and attacked";
}

void RoomTwosEnemiesLeaveTheirDisguiseAndReachThePuppetInTheirRoom() {
    ASSERT_TRUE(run.room2Activated);
    ASSERT_EQ(run.room2.size(), 3u);
    for (const Chase &chase : run.room2) {
        SCOPED_TRACE(chase.name);
        EXPECT_GE(chase.reachedAt, 0) << "it came within " << chase.reach << " of the puppet; it ended at "
                                      << chase.walked.back().x << ", " << chase.walked.back().z;
        EXPECT_EQ(WallCrossing(chase.walked), -1);
    }
}

void AnEnemyDroppedIntoThePitDiesAtOnceAndLeavesTheFight() {
    EXPECT_GT(run.pitHpBefore, 0.0f);
    EXPECT_EQ(run.pitHpAfter, 0.0f) << "the zone dealt it its own hit points";
    EXPECT_FALSE(run.pitObjectActive);
    EXPECT_FALSE(run.pitInFight) << "the director no longer counts it";
}

// The turrets aim at no one: each sweeps between its firing angles (the floating one turns round) and fires a volley
// on its cooldown, one bullet per barrel, whoever stands where. Each fires at the puppet standing in its line of fire
// by the room's door, the single turret behind the low wall too (it has no sight rule; the wall hides only its body,
// and its bullets pass over it): a bullet leaves it headed within 15 degrees of the puppet, since a volley goes where
// the sweep happens to point on the cooldown, and a bullet's flight ends on the door's side of the room (the east half
// of its south part, where the player comes in).
void RoomThreesTurretsSweepAndFireVolleysAtThePuppetInTheirLineOfFire() {
    ASSERT_TRUE(run.room3Activated);
    const Flat target = FlatOf(kRoom3Target);
    constexpr float kHeadedFor = 15.0f; // degrees between a bullet's way and the bearing of the puppet
    for (const char *name : combat::kActivators[2].enemies) {
        SCOPED_TRACE(name);
        int shots = 0;
        float nearest = 180.0f;
        float firstWay = 0.0f;
        float turned = 0.0f; // the widest angle between the first bullet's way and a later one's
        int doorSide = 0;    // bullets whose flight ended on the door's side
        for (const Shot &shot : run.shots) {
            if (shot.turret != name) {
                continue;
            }
            ++shots;
            const float flown = FlatDistance(shot.from, shot.to);
            ASSERT_GT(flown, 0.5f) << "a bullet in flight";
            const float way = std::atan2(shot.to.x - shot.from.x, shot.to.z - shot.from.z);
            const float bearing = std::atan2(target.x - shot.from.x, target.z - shot.from.z);
            const float off = std::abs(std::remainder(way - bearing, 2.0f * 3.14159265f)) * 180.0f / 3.14159265f;
            nearest = std::min(nearest, off);
            if (shots == 1) {
                firstWay = way;
            }
            turned =
                std::max(turned, std::abs(std::remainder(way - firstWay, 2.0f * 3.14159265f)) * 180.0f / 3.14159265f);
            doorSide += shot.last.x > 0.0f && shot.last.z < combat::kDoor2Z + 8.0f ? 1 : 0;
        }
        EXPECT_GE(turned, 30.0f) << "it turned between its volleys";
        EXPECT_GE(shots, 6) << "volleys on the cooldown over fifteen seconds";
        EXPECT_LE(nearest, kHeadedFor) << "a bullet headed for the puppet";
        EXPECT_GE(doorSide, 1) << "a bullet's flight ended on the door's side of the room";
    }
}

void TheMusicIsCalmOnLoadCombatOnceAGroupIsEngagedAndCalmOnceItIsBeaten() {
    EXPECT_EQ(run.musicAtLoad, MUSIC_CALM);
    EXPECT_TRUE(run.room1Engaged) << "room 1's enemies joined the director's fight";
    EXPECT_EQ(run.musicEngaged, MUSIC_COMBAT);
    EXPECT_EQ(run.room1HpAfterBlows, std::vector<float>(3, 0.0f)) << "each blow took all its hit points";
    EXPECT_TRUE(run.room1Cleared) << "the activator saw its group out of play";
    EXPECT_EQ(run.musicCleared, MUSIC_CALM);
}

// One run of the level, looked at part by part (each part alone would need a run of its own).
TEST(CombatLevel, PlayedByTheRiddenPuppetRoomByRoom) {
    run = Observed{};
    launched.clear();
    flying.clear();
    phase = Phase::Settle;
    phaseStart = 0;
    output = testing_support::RunStagedGame(GameState{Load, Init, Update, Draw, GameFree, GameUnload},
                                            [] { hl::SetFrameTime(kFrameMs); });
    messageBoxes = hl::CapturedMessageBoxes().size();
    {
        SCOPED_TRACE("the load");
        LoadsWithoutAWordAndHoldsEveryObjectLookedUpByNameWithEachActivatorsGroupAndSleepVolume();
    }
    {
        SCOPED_TRACE("room 1's chase");
        RoomOnesLightEnemiesWokenByTheirActivatorWalkRoundWallOneThroughItsDoorGap();
    }
    {
        SCOPED_TRACE("room 2's chase");
        RoomTwosEnemiesLeaveTheirDisguiseAndReachThePuppetInTheirRoom();
    }
    {
        SCOPED_TRACE("the pit");
        AnEnemyDroppedIntoThePitDiesAtOnceAndLeavesTheFight();
    }
    {
        SCOPED_TRACE("room 3's turrets");
        RoomThreesTurretsSweepAndFireVolleysAtThePuppetInTheirLineOfFire();
    }
    {
        SCOPED_TRACE("the music");
        TheMusicIsCalmOnLoadCombatOnceAGroupIsEngagedAndCalmOnceItIsBeaten();
    }
}

} // namespace

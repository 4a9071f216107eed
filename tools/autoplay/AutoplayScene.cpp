#include "tools/autoplay/AutoplayScene.h"

#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "Platform/Headless.h"
#include "Platform/Win32.h"

#include <cmath>
#include <functional>

namespace autoplay {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// Every object of the current scene below its root, depth first in child order.
void EachObject(const std::function<void(GameObject *)> &visit) {
    if (SceneManager::CurrentScene == nullptr || SceneManager::CurrentScene->root_ == nullptr) {
        return;
    }
    std::vector<GameObject *> open{SceneManager::CurrentScene->root_};
    while (!open.empty()) {
        GameObject *object = open.back();
        open.pop_back();
        if (object != SceneManager::CurrentScene->root_) {
            visit(object);
        }
        const std::vector<Transform *> &children = object->transform_.children_;
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (GameObject *childObject = (*child)->GetGameObject()) {
                open.push_back(childObject);
            }
        }
    }
}

GameCharacter *CharacterOf(GameObject *object) {
    for (Component *component : object->components_) {
        if (auto *character = dynamic_cast<GameCharacter *>(component)) {
            return character;
        }
    }
    return nullptr;
}

// Active, and alive when it is a character.
bool Living(GameObject *object) {
    if (!object->isActive) {
        return false;
    }
    const GameCharacter *character = CharacterOf(object);
    return character == nullptr || (character->currHp_ > 0.0f && !character->isDead_);
}

float FlatDistance(const Vector3D &a, const Vector3D &b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// A trigger volume's box (a walk's "Start" sits at the scene's origin with its box by the wall); null for any other
// object.
const AABBCollider3D *Volume(GameObject *object) {
    const auto *box = object->GetComponent<AABBCollider3D>();
    return box != nullptr && box->isTrigger ? box : nullptr;
}

// The flat distance from the point to the object: to its box for a volume (0 inside), else to its position.
float DistanceTo(const Vector3D &from, GameObject *object) {
    if (const AABBCollider3D *box = Volume(object)) {
        const float dx = std::fmax(std::fmax(box->worldMin.x - from.x, from.x - box->worldMax.x), 0.0f);
        const float dz = std::fmax(std::fmax(box->worldMin.z - from.z, from.z - box->worldMax.z), 0.0f);
        return std::sqrt(dx * dx + dz * dz);
    }
    return FlatDistance(from, object->transform_.GetPosition());
}

// Where a steer walks to: for a volume, the point of its box nearest the player a unit in from its sides (its
// middle where it is narrower), so that the walk goes straight into it and stops inside; else its position.
Vector3D SteerPoint(const Vector3D &from, GameObject *object) {
    const AABBCollider3D *box = Volume(object);
    if (box == nullptr) {
        return object->transform_.GetPosition();
    }
    const auto inside = [](float value, float low, float high) {
        constexpr float kIn = 1.0f;
        if (high - low <= 2.0f * kIn) {
            return 0.5f * (low + high);
        }
        return std::fmin(std::fmax(value, low + kIn), high - kIn);
    };
    return Vector3D(inside(from.x, box->worldMin.x, box->worldMax.x), from.y,
                    inside(from.z, box->worldMin.z, box->worldMax.z));
}

// An object by its name, or by "<parent>/<child>" for a child whose name others share (each room's "Deactivator").
GameObject *Named(const std::string &name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) {
        return ObjectRegistry::FindByName(name);
    }
    GameObject *parent = ObjectRegistry::FindByName(name.substr(0, slash));
    Transform *child = parent != nullptr ? parent->transform_.FindChild(name.substr(slash + 1), false) : nullptr;
    return child != nullptr ? child->GetGameObject() : nullptr;
}

GameObject *Player() {
    return ObjectRegistry::FindByName(kPlayerObjectName);
}

// The nearest living object named with the prefix, the first in scene order among equals; null when none.
GameObject *Nearest(const std::string &prefix, const Vector3D &from) {
    GameObject *best = nullptr;
    float bestDistance = 0.0f;
    EachObject([&](GameObject *object) {
        if (object->GetName().rfind(prefix, 0) != 0 || !Living(object)) {
            return;
        }
        const float distance = FlatDistance(object->transform_.GetPosition(), from);
        if (best == nullptr || distance < bestDistance) {
            best = object;
            bestDistance = distance;
        }
    });
    return best;
}

// The hitbox of the attack a steer clicks: the sphere of its first hitbox (the ridden puppet's light attack is the
// mounted one, the deployed puppet's the first of its combo). Null when the attack has no hitbox there (a heavy
// attack of the ridden puppet does nothing).
const SphereCollider *AttackHitbox(Attack attack, GameObject *&puppetObject, Transform *&hitbox) {
    puppetObject = ObjectRegistry::FindByName(kPuppetObjectName);
    const PlayerPuppet *puppet = puppetObject != nullptr ? puppetObject->GetComponent<PlayerPuppet>() : nullptr;
    if (puppet == nullptr || attack == Attack::None || (attack == Attack::Heavy && !puppet->isDeployed_)) {
        return nullptr;
    }
    const char *name = attack == Attack::Heavy ? PuppetChild::kHeavyAttack1
                       : puppet->isDeployed_   ? PuppetChild::kLightAttack1
                                               : PuppetChild::kMountedAttack;
    hitbox = puppetObject->transform_.FindChild(name, true);
    GameObject *hitboxObject = hitbox != nullptr ? hitbox->GetGameObject() : nullptr;
    return hitboxObject != nullptr ? hitboxObject->GetComponent<SphereCollider>() : nullptr;
}

// Where the attack a steer clicks strikes: its hitbox's centre ahead of the puppet along the way the puppet faces,
// and the puppet's range, from the puppet to the far side of that sphere. A target in range but beside or behind the
// puppet is not struck: the puppet swings ahead of itself, and clicking there would hold it in place, attacking the
// air, while a turn brings the target ahead. False when the attack has no hitbox there.
struct Strike {
    Vector3D puppet; // the puppet's position
    Vector3D centre; // the hitbox's centre, ahead of the puppet
    float radius = 0.0f;
    float range = 0.0f; // from the puppet
};
bool AttackReach(Attack attack, Strike &strike) {
    GameObject *puppet = nullptr;
    Transform *hitbox = nullptr;
    const SphereCollider *sphere = AttackHitbox(attack, puppet, hitbox);
    if (sphere == nullptr) {
        return false;
    }
    const Vector3D forward = puppet->transform_.GetForward();
    const float ahead = std::hypot(sphere->localCenter.x, sphere->localCenter.z);
    const float flat = std::hypot(forward.x, forward.z);
    strike.puppet = puppet->transform_.GetPosition();
    strike.centre = strike.puppet;
    if (flat > 0.0f) {
        strike.centre.x += forward.x / flat * ahead;
        strike.centre.z += forward.z / flat * ahead;
    }
    strike.radius = sphere->localRadius;
    strike.range = ahead + sphere->localRadius;
    return true;
}

// A turret waits where it stands: it is in reach while the attack's hitbox, ahead of the puppet as it faces now,
// would overlap the turret's box by the depth given (the sphere as the collision system places it: its world radius
// is half its local one). A measure from the puppet to the turret's foot would stop the walk where the swing passes
// over a box that low or short of it. False without a box or a hitbox.
bool HitboxMeetsTurret(Attack attack, GameObject *target, float depth) {
    const auto *box = target->GetComponent<AABBCollider3D>();
    if (box == nullptr || box->isTrigger) {
        return false;
    }
    GameObject *puppet = nullptr;
    Transform *hitbox = nullptr;
    const SphereCollider *sphere = AttackHitbox(attack, puppet, hitbox);
    if (sphere == nullptr) {
        return false;
    }
    const Vector3D centre = hitbox->GetWorldMatrix().TransformPoint(sphere->localCenter);
    const Vector3D scale = hitbox->GetScale();
    const float radius = std::fmax(std::fmax(scale.x, scale.y), scale.z) * sphere->localRadius * 0.5f - depth;
    const auto gap = [](float value, float low, float high) {
        return std::fmax(std::fmax(low - value, value - high), 0.0f);
    };
    const float dx = gap(centre.x, box->worldMin.x, box->worldMax.x);
    const float dy = gap(centre.y, box->worldMin.y, box->worldMax.y);
    const float dz = gap(centre.z, box->worldMin.z, box->worldMax.z);
    return radius > 0.0f && dx * dx + dy * dy + dz * dz <= radius * radius;
}

bool TransitionIdle(SceneTransition *transition) {
    auto *level = dynamic_cast<LevelTransition *>(transition);
    return level == nullptr || level->state_ == TRANSITION_IDLE;
}

POINT ClientCursor() {
    POINT cursor = platform::headless::CursorPosition();
    ScreenToClient(Window::Handle, &cursor);
    return cursor;
}

Event Made(EventKind kind, int code) {
    Event event;
    event.kind = kind;
    event.code = code;
    return event;
}

} // namespace

bool Holds(const Predicate &p) {
    switch (p.kind) {
    case PredicateKind::Scene:
        // The scene list's name for it (its file's, "LanternHall") or the scene's own ("Lantern Hall").
        return SceneManager::CurrentScene != nullptr &&
               (SceneManager::SceneNameFromPath(SceneManager::CurrentScene->fullPath_) == p.name ||
                SceneManager::CurrentScene->sceneName_ == p.name);
    case PredicateKind::Screen:
        // The top of the menu stack, shown: the menu camera's moves hide a screen until they end.
        return !UIManager::MenuStack.empty() && UIManager::MenuStack.back() != nullptr &&
               UIManager::MenuStack.back()->GetName() == p.name && UIManager::MenuStack.back()->isActive;
    case PredicateKind::Running:
        return SceneManager::CurrentScene != nullptr && SceneRunning != 0;
    case PredicateKind::Paused:
        return SceneManager::CurrentScene != nullptr && SceneRunning == 0;
    case PredicateKind::TransitionIdle:
        return SceneManager::TransitionPending == 0 && TransitionIdle(SceneManager::LevelTransition) &&
               TransitionIdle(SceneManager::FadeTransition);
    case PredicateKind::Near: {
        GameObject *player = Player();
        GameObject *object = Named(p.name);
        return player != nullptr && object != nullptr &&
               DistanceTo(player->transform_.GetPosition(), object) <= p.distance;
    }
    case PredicateKind::Alive: {
        int alive = 0;
        EachObject([&](GameObject *object) {
            alive += object->GetName().rfind(p.name, 0) == 0 && CharacterOf(object) != nullptr && Living(object);
        });
        return alive == p.count;
    }
    case PredicateKind::Cleared: {
        GameObject *object = ObjectRegistry::FindByName(p.name);
        const EnemyActivator *activator = object != nullptr ? object->GetComponent<EnemyActivator>() : nullptr;
        return activator != nullptr && activator->isCleared_;
    }
    case PredicateKind::Engaged: {
        int engaged = 0;
        for (AIDirector::EngagedEnemy &entry : AIDirector::engagedEnemies) {
            engaged += entry.enemy.Get() != nullptr ? 1 : 0;
        }
        return engaged == p.count;
    }
    case PredicateKind::Music:
        return BGMController::CurrentTrack == p.count;
    case PredicateKind::Exit:
        return GameStateManager::NextState == GS_QUIT;
    }
    return false;
}

void Steering::Release(std::vector<Event> &events) {
    if (walking_) {
        events.push_back(Made(EventKind::KeyUp, 'W'));
        walking_ = false;
    }
    if (heldButton_ != 0) {
        events.push_back(Made(EventKind::ButtonUp, heldButton_));
        heldButton_ = 0;
    }
}

void Steering::Set(const Steer &steer, std::vector<Event> &events) {
    Release(events);
    steer_ = steer;
    sincePress_ = kClickPeriod;
}

void Steering::Frame(std::vector<Event> &events) {
    if (!steer_.active) {
        return;
    }
    GameObject *playerObject = Player();
    PlayerCharacter *player = playerObject != nullptr ? playerObject->GetComponent<PlayerCharacter>() : nullptr;
    GameObject *target = nullptr;
    if (player != nullptr) {
        const Vector3D from = playerObject->transform_.GetPosition();
        target = steer_.nearest ? Nearest(steer_.name, from) : Named(steer_.name);
        if (target != nullptr && !Living(target)) {
            target = nullptr;
        }
    }
    if (target == nullptr) {
        Release(events);
        return;
    }
    const Vector3D from = playerObject->transform_.GetPosition();
    const Vector3D to = SteerPoint(from, target);
    const Vector3D forward = playerObject->transform_.GetForward();
    // The turn toward the target, within half a turn either way, in the mouse's pixels.
    float degrees = (std::atan2(to.x - from.x, to.z - from.z) - std::atan2(forward.x, forward.z)) * kDegreesPerRadian;
    degrees = std::remainder(degrees, 360.0f);
    const float perPixel = player->mouseTurnStep_ * kDegreesPerRadian;
    if (std::fabs(degrees) >= kLeastDegrees && perPixel > 0.0f) {
        const long pixels = std::lround(std::fmax(std::fmin(degrees / perPixel, kMostPixels), -kMostPixels));
        if (pixels != 0) {
            const POINT cursor = ClientCursor();
            Event move = Made(EventKind::MouseMove, 0);
            move.x = cursor.x + static_cast<int>(pixels);
            move.y = cursor.y;
            events.push_back(move);
        }
    }
    // A volume is reached once the player stands a quarter unit from the point inside it. A target attacked is in
    // range of the attack's own hitbox, measured from the puppet (which hovers ahead of the player once sent out),
    // and struck once its position lies in the hitbox ahead of the puppet; in range but not ahead, the player stands
    // and turns.
    bool inReach = FlatDistance(from, to) <= (Volume(target) != nullptr ? kVolumeReach : kReach);
    bool inRange = inReach;
    Strike strike;
    if (Volume(target) == nullptr && AttackReach(steer_.attack, strike)) {
        if (target->GetComponent<Turret>() != nullptr) {
            // At a turret the walk stops once the sphere reaches into its box by a margin, and starts again only
            // once it meets the box no more: the swings and hits jolt the puppet back and forth across any one line,
            // and a walk pressed during a swing moves nothing.
            const float depth = walking_ ? kTurretOverlap : 0.0f;
            inReach = HitboxMeetsTurret(steer_.attack, target, depth);
            inRange = inReach;
        } else {
            inRange = FlatDistance(strike.puppet, to) <= strike.range;
            inReach = FlatDistance(strike.centre, to) <= strike.radius;
        }
    }
    if (!inRange && !walking_) {
        events.push_back(Made(EventKind::KeyDown, 'W'));
        walking_ = true;
    } else if (inRange && walking_) {
        events.push_back(Made(EventKind::KeyUp, 'W'));
        walking_ = false;
    }
    ++sincePress_;
    if (heldButton_ != 0) {
        events.push_back(Made(EventKind::ButtonUp, heldButton_));
        heldButton_ = 0;
    } else if (inReach && steer_.attack != Attack::None && sincePress_ >= kClickPeriod) {
        heldButton_ = steer_.attack == Attack::Light ? VK_LBUTTON : VK_RBUTTON;
        events.push_back(Made(EventKind::ButtonDown, heldButton_));
        sincePress_ = 0;
    }
}

bool AimAt(const std::string &name, Event &event) {
    // Screens share names ("Back", "Yes"): the one shown is aimed at, any of them when none is.
    GameObject *object = nullptr;
    EachObject([&](GameObject *candidate) {
        if (object == nullptr && candidate->GetName() == name && candidate->isActive) {
            object = candidate;
        }
    });
    if (object == nullptr) {
        object = ObjectRegistry::FindByName(name);
    }
    if (object == nullptr) {
        return false;
    }
    RECT client{};
    GetClientRect(Window::Handle, &client);
    const Vector3D p = object->transform_.GetPosition();
    event = Made(EventKind::MouseMove, 0);
    event.x = static_cast<int>(std::lround((p.x / 2.0f + 0.5f) * static_cast<float>(client.right - client.left)));
    event.y = static_cast<int>(std::lround((p.y / 2.0f + 0.5f) * static_cast<float>(client.bottom - client.top)));
    return true;
}

std::vector<HitPoints> CharacterHitPoints() {
    std::vector<HitPoints> points;
    EachObject([&](GameObject *object) {
        for (Component *component : object->components_) {
            if (auto *character = dynamic_cast<GameCharacter *>(component)) {
                points.push_back({character, object->GetName(), character->currHp_});
            }
        }
    });
    return points;
}

} // namespace autoplay

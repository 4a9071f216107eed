#include "EngineLib/GameSystems/Enemies/AIDirector.h"

#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(AIDirector,
    PROPERTY_BASE(Component),
    PROPERTY(defaultMaxEngagements_).Text("Default maximum number of engagements"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(AIDirector)

bool AIDirector::isActive = false;
int AIDirector::maxAttacking = 2;
int AIDirector::attackingCount = 0;
std::vector<AIDirector::EngagedEnemy> AIDirector::engagedEnemies;

namespace {

// An attack candidate: the enemy and its distance.
struct Candidate {
    EnemyCharacter *enemy;
    float distanceSq;
};

// The squared distance from the object to the target's object; 0 when there is no target or its object is gone.
float DistanceToTarget(GameObject &object, std::uint64_t targetUid) {
    GameObject *target = targetUid != 0 ? ObjectRegistry::FindByUid(targetUid) : nullptr;
    return target != nullptr ? (target->transform_.GetPosition() - object.transform_.GetPosition()).LengthSquared()
                             : 0.0f;
}

// The entry's squared distance from its enemy's object to the object it is after: for a light or a heavy enemy the
// object of its target uid, 0 when that object is gone. Other kinds keep the distance they have.
void RefreshDistance(AIDirector::EngagedEnemy &entry, EnemyCharacter &enemy) {
    GameObject *object = enemy.owner_.Get();
    if (object == nullptr) {
        return;
    }
    if (LightEnemyCharacter *light = object->GetComponent<LightEnemyCharacter>()) {
        entry.distanceSq = DistanceToTarget(*object, light->targetUid);
    } else if (HeavyEnemy *heavy = object->GetComponent<HeavyEnemy>()) {
        entry.distanceSq = DistanceToTarget(*object, heavy->targetUid);
    }
}

} // namespace

void AIDirector::OnInit() {
    // This is only the starting number of places: an EnemyActivator that fires later overwrites it
    // with its own.
    maxAttacking = defaultMaxEngagements_;
    isActive = true;
    engagedEnemies.clear();
    attackingCount = 0;
}

void AIDirector::DropVanished() {
    // The predicate also adjusts the count, which works because erase_if tests each entry exactly
    // once.
    std::erase_if(engagedEnemies, [](const EngagedEnemy &entry) {
        if (EnemyCharacter::Find(entry.enemy) != nullptr) {
            return false;
        }
        if (entry.attacking) {
            --attackingCount;
        }
        return true;
    });
}

AIDirector::EngagedEnemy *AIDirector::Entry(std::uint64_t uid) {
    const auto found = std::find_if(engagedEnemies.begin(), engagedEnemies.end(),
                                    [uid](const EngagedEnemy &entry) { return entry.enemy.uid == uid; });
    // The pointer leads into the vector, so it holds only until an entry is added or erased.
    // Callers drop vanished entries before asking for it.
    return found != engagedEnemies.end() ? &*found : nullptr;
}

void AIDirector::AddEngagedEnemy(EnemyCharacter *enemy) {
    if (!isActive || enemy == nullptr) {
        return;
    }
    DropVanished();
    if (Entry(enemy->uid_) != nullptr) {
        return;
    }
    // The distance starts at zero, so a newcomer ranks ahead of every enemy with a positive
    // distance until its own is refreshed.
    engagedEnemies.push_back(EngagedEnemy{EnemyCharacter::RefTo(*enemy), false, 0.0f});
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "Added enemy, new count: ", engagedEnemies.size());
    // Only the calm track gives way; if another track is playing, it continues.
    if (BGMController::CurrentTrack == MUSIC_CALM) {
        BGMController::SetTrack(MUSIC_COMBAT);
    }
}

void AIDirector::RemoveEngagedEnemy(EnemyCharacter *enemy) {
    if (!isActive) {
        return;
    }
    DropVanished();
    if (enemy != nullptr) {
        const std::uint64_t uid = enemy->uid_;
        std::erase_if(engagedEnemies, [uid](const EngagedEnemy &entry) {
            if (entry.enemy.uid != uid) {
                return false;
            }
            if (entry.attacking) {
                --attackingCount;
            }
            return true;
        });
    }
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "Removed enemy, new count: ", engagedEnemies.size());
    // This is tested even when enemy is null, since dropping vanished entries may already have
    // emptied the list.
    if (engagedEnemies.empty() && BGMController::CurrentTrack != MUSIC_CALM) {
        BGMController::SetTrack(MUSIC_CALM);
    }
}

void AIDirector::SetAttacking(EnemyCharacter *enemy, bool attacking) {
    if (!isActive || enemy == nullptr) {
        return;
    }
    DropVanished();
    // The count follows the flags, so an attack reported twice, or ended after its enemy left the list, counts as
    // it really is.
    EngagedEnemy *entry = Entry(enemy->uid_);
    if (entry == nullptr || entry->attacking == attacking) {
        return;
    }
    entry->attacking = attacking;
    attackingCount += attacking ? 1 : -1;
}

void AIDirector::OnUpdate() {
    if (!isActive) {
        return;
    }
    DropVanished();
    if (attackingCount >= maxAttacking) {
        return;
    }
    const std::size_t places = static_cast<std::size_t>(maxAttacking - attackingCount);
    std::vector<Candidate> candidates;
    candidates.reserve(std::min(places, engagedEnemies.size()));
    for (EngagedEnemy &entry : engagedEnemies) {
        EnemyCharacter *enemy = EnemyCharacter::Find(entry.enemy);
        enemy->attackPermitted_ = false;
        RefreshDistance(entry, *enemy);
        Candidate x{enemy, entry.distanceSq};
        if (candidates.size() < places) {
            candidates.push_back(x);
            continue;
        }
        // The entry takes the place of the first farther candidate, which then looks for a place further on; the
        // last one displaced is left out. An equal distance never displaces.
        for (Candidate &held : candidates) {
            if (held.distanceSq > x.distanceSq) {
                std::swap(held, x);
            }
        }
    }
    for (const Candidate &candidate : candidates) {
        candidate.enemy->attackPermitted_ = true;
    }
}

void AIDirector::ForgetEngagedEnemies() {
    // The list and the count are cleared together, otherwise attacks of forgotten enemies would
    // keep occupying places.
    engagedEnemies.clear();
    attackingCount = 0;
}

void AIDirector::ResetGlobals() {
    isActive = false;
    maxAttacking = 2;
    attackingCount = 0;
    engagedEnemies.clear();
}

namespace {
const StateReset kReset(ResetStage::World, "AIDirector", &AIDirector::ResetGlobals);
} // namespace

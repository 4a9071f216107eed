#pragma once
// What the light and the heavy enemy share of their frame, their hits and their death: the debug chord, the walk and
// the looks of a frame, the hit points a hit takes, the stun it may start, the death's fade, the exit from play and
// the way back for a restart.
// Each enemy keeps its own steps, in its own order, and calls these where its rules are the same; the templates read
// the fields by the names both kinds give them.

#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"

#include <algorithm>

namespace enemies {

// The debug keys may act: the enemy is engaged, the game window has the keyboard and Ctrl is held since the last
// frame.
inline bool DebugChordHeld(bool engaged) {
    constexpr int kCtrlKey = 0x11;
    if (!engaged || !Input::InputActive) {
        return false;
    }
    return Input::KeyDown(Input::CurrentKeyState, kCtrlKey) && Input::KeyDown(Input::PreviousKeyState, kCtrlKey);
}

// The walk and the looks of a frame, after its target: the character's own frame, a step along the path unless a
// knock-back is under way, then the strings and the body's fade.
template <class Enemy> void WalkAndLooks(Enemy &enemy) {
    enemy.GameCharacter::OnUpdate();
    if (enemy.knockBackTimer_ <= 0.0f) {
        enemy.FollowPath();
    }
    enemy.UpdateStrings();
    enemy.UpdateColourFade();
}

// The hit points a hit takes, once the kind's own guards and a kill zone's exit are behind it: nothing, and false,
// when it is already dead; else it wakes unless engaged or hit by a kill zone, takes the puppet as its target when it
// has none, counts the damage toward the stun and loses the hit points, down to 0.
template <class Enemy> bool LoseHitPoints(Enemy &enemy, float amount, bool killZone) {
    if (enemy.currHp_ <= 0.0f) {
        return false;
    }
    // A kill zone's hit does not wake the enemy: it would join the director again on an object that is off.
    if ((enemy.stateFlags & Enemy::ENGAGED) == 0 && !killZone) {
        enemy.Activate();
    }
    if (enemy.targetUid == 0) {
        enemy.targetUid = UidOf(enemy.puppet);
    }
    enemy.stunDamageCounter_ += amount;
    enemy.currHp_ = std::max(0.0f, enemy.currHp_ - amount);
    return true;
}

// A stun is due when the damage counted is past the threshold and no attack is under way (a hit during one neither
// stuns nor empties the counter); then the counter is emptied and the stun lasts at least the flinch clip. The kind
// starts its clip and sets the stun's flag itself.
template <class Enemy> bool BeginStun(Enemy &enemy, const char *flinchClip) {
    if (enemy.stunDamageCounter_ > enemy.stunThreshold_ && (enemy.stateFlags & Enemy::ATTACKING) == 0) {
        enemy.stunDamageCounter_ = 0.0f;
        Animator *animator = enemy.AnimatorOf();
        const float flinch = animator != nullptr ? animator->GetClipLength(flinchClip) : 0.0f;
        enemy.stunTimer_ = std::max(enemy.stunTimer_, flinch);
        return true;
    }
    return false;
}

// One frame of the fade that follows the death clip: the renderer's fade restarted each frame with the time left, so
// that it reaches 0 as the timer does, and the timer counted down; true once the timer is out.
template <class Enemy> bool DeathFadeOver(Enemy &enemy) {
    if (VulkanRenderer *renderer = enemy.meshRenderer.Get()) {
        renderer->StartFade(0.0f, enemy.deathFadeTimer);
    }
    if (enemy.deathFadeTimer > 0.0f) {
        enemy.deathFadeTimer -= FrameStep();
        return false;
    }
    return true;
}

// Out of play: off the director's list, its object and children off.
inline void LeavePlay(EnemyCharacter &enemy) {
    AIDirector::RemoveEngagedEnemy(&enemy);
    if (GameObject *owner = enemy.owner_.Get()) {
        characters::Deactivate(owner);
    }
}

// Walks or is pushed as any character does, unless it is dead.
template <class Enemy> void MoveUnlessDead(Enemy &enemy, Vector3D &direction, float force) {
    if ((enemy.stateFlags & Enemy::DEAD) != 0) {
        return;
    }
    enemy.GameCharacter::Move(direction, force);
}

// Straight onto the clip on the base layer: the animation state stays and no layer is held. Nothing without an
// animator.
inline void ShowClip(Animator *animator, const char *clip) {
    if (animator != nullptr) {
        animator->Play(clip, Animator::kBaseLayer);
    }
}

// The object put at the position, turned to the rotation (Euler degrees); nothing without the object.
inline void PlaceAt(GameObject *owner, const Vector3D &position, const Vector3D &rotation) {
    if (owner != nullptr) {
        owner->transform_.SetPosition(position);
        owner->transform_.SetRotation(rotation.x, rotation.y, rotation.z);
    }
}

// How long a restart takes to undo a death's fade.
inline constexpr float kReviveOpacitySeconds = 0.1f;

// Full health again: a death's fade undone, the hit points back to their maximum and the object with its children on
// (nothing for the object when there is none).
template <class Enemy> void Revive(Enemy &enemy, GameObject *owner) {
    if (VulkanRenderer *renderer = enemy.meshRenderer.Get()) {
        renderer->StartFade(1.0f, kReviveOpacitySeconds);
    }
    enemy.currHp_ = enemy.maxHp_;
    if (owner != nullptr) {
        characters::Activate(owner);
    }
}

} // namespace enemies

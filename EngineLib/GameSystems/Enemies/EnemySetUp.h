#pragma once
// The set-up steps and the collaborator look-ups the light and the heavy enemy share. Each enemy keeps its own fields
// and its own step functions, in the order its OnInit runs them; the templates read the fields by the names both kinds
// give them.

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"

#include <cstddef>

namespace enemies {

// The sound player on the enemy's object, added when it has none.
template <class Enemy> void BindSoundPlayer(Enemy &enemy) {
    characters::Bind(enemy.soundPlayer, FindOrAdd<SoundPlayer>(enemy.owner_.Get()));
}

// The model's Animator and, when the model has one, its ShakeObject; nothing without the animator.
template <class Enemy> void BindModel(Enemy &enemy, const char *meshName) {
    GameObject *mesh = FindChild(enemy.owner_.Get(), meshName);
    Animator *animator = Require<Animator>(mesh);
    if (animator == nullptr) {
        return;
    }
    characters::Bind(enemy.animator_, animator);
    if (ShakeObject *shake = Require<ShakeObject>(mesh)) {
        characters::Bind(enemy.meshShake, shake);
    }
}

// The model's renderer, when it has one.
template <class Enemy> void BindMeshRenderer(Enemy &enemy, const char *meshName) {
    if (VulkanRenderer *renderer = RequireChild<VulkanRenderer>(enemy.owner_.Get(), meshName)) {
        characters::Bind(enemy.meshRenderer, renderer);
    }
}

// The bound string renderer of the side, 0 left and 1 right; null past the two or when it does not resolve.
template <class Enemy> LineRenderer *StringRendererOf(Enemy &enemy, std::size_t side) {
    return side < enemy.stringRenderers.size() ? dynamic_cast<LineRenderer *>(enemy.stringRenderers[side].Get())
                                               : nullptr;
}

// The puppet is down: its object carries a PlayerPuppet that is dead. A missing puppet, or one without the
// component, is not down.
template <class Enemy> bool PuppetDownFor(Enemy &enemy) {
    PlayerPuppet *component = Require<PlayerPuppet>(enemy.puppet.Get());
    return component != nullptr && component->isDead_;
}

// Home is where the set-up finds the enemy: its object's position and rotation (Euler degrees), to which a restart
// brings it back.
template <class Enemy> void RememberHome(Enemy &enemy) {
    Transform &own = enemy.owner_.Get()->transform_;
    enemy.homePosition = own.GetPosition();
    enemy.homeRotation = own.GetRotation();
}

} // namespace enemies

/*
 * Drives two sprite cut-offs from one health value: a change cuts the inner bar at once, while the
 * sub bar waits and then moves to the same value. An update runs Drain before FollowPlayer, so a
 * change noticed in one frame cannot start to drain until the next. SetHealth restarts the delay
 * and hands the value to the base class; Drain then works on healthUpdating_, timer_ and
 * currentHealth_ until the timer runs out. targetHealth_ joins the two halves: the drain ends on
 * it, and FollowPlayer compares the player's hit points with it.
 */
#include "EngineLib/GameSystems/UI/PlayerHealthbarController.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/HudRefs.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(PlayerHealthbarController,
    PROPERTY_BASE(HealthbarController),
    PROPERTY(delay_).Text("Delay before the other Sub bar updates"),
    PROPERTY(shakeIntensity_).Text("Amount of Shake"),
    PROPERTY(shakeDuration_).Text("Duration of Shake"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(PlayerHealthbarController)

SpriteRenderer *PlayerHealthbarController::SubBar() const {
    return hud::Live<SpriteRenderer>(barSub_);
}

SpriteRenderer *PlayerHealthbarController::InnerBar() const {
    return hud::Live<SpriteRenderer>(barInner_);
}

void PlayerHealthbarController::OnInit() {
    // Just the presence of the outer bar matters: its cut-off is not changed here, so no reference
    // to it is kept, unlike the two bars bound below.
    if (FindChild(owner_.Get(), BarChild::kOuter) == nullptr) {
        MakeBar(BarChild::kOuter);
    }
    hud::Bind(barSub_, BindBar(BarChild::kSub));
    hud::Bind(barInner_, BindBar(BarChild::kInner));
    BindShake();
    // Full health is the fallback when there is no player; BindPlayer, called last, overwrites it
    // with his own numbers if it finds him.
    currentHealth_ = maxHealth_;
    healthUpdating_ = false;
    timer_ = kAnimationSeconds;
    valuePerFrame_ = 0.0f;
    following_ = false;
    BindPlayer();
}

SpriteRenderer *PlayerHealthbarController::BindBar(const char *name) {
    if (GameObject *child = FindChild(owner_.Get(), name)) {
        return Require<SpriteRenderer>(child);
    }
    return MakeBar(name);
}

SpriteRenderer *PlayerHealthbarController::MakeBar(const char *name) {
    auto *bar = MemoryPool::New<GameObject>(name, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                            Vector3D(1.0f, 1.0f, 1.0f));
    auto *sprite = bar->AddComponent<SpriteRenderer>();
    bar->transform_.SetRotation(0.0f, 0.0f, 180.0f);
    bar->transform_.SetPosition(Vector3D(-0.637f, -0.87f, 0.0f));
    bar->transform_.SetScale(Vector3D(1.0f, 0.1f, 1.0f));
    // Under the scene's root the bar draws with the scene and goes with its unload.
    if (SceneManager::CurrentScene != nullptr) {
        SceneManager::AddToScene(bar);
    }
    sprite->OnInstantiate();
    return sprite;
}

void PlayerHealthbarController::BindShake() {
    GameObject *own = owner_.Get();
    hud::Bind(shake_, own != nullptr ? FindOrAdd<ShakeObject>(own) : nullptr);
}

void PlayerHealthbarController::BindPlayer() {
    auto *player = Require<PlayerCharacter>(ObjectRegistry::FindByName(kPlayerObjectName));
    hud::Bind(player_, player);
    if (player == nullptr) {
        return;
    }
    maxHealth_ = player->maxHp_;
    currentHealth_ = player->currHp_;
    healthPercent_ = FractionOf(currentHealth_);
}

void PlayerHealthbarController::SetHealth(float health) {
    if (SpriteRenderer *inner = InnerBar()) {
        inner->cutoffX = CutoffFor(health);
    }
    if (auto *shake = hud::Live<ShakeObject>(shake_)) {
        // The longer time wins, so a new hit does not cut short a shake that is still running: 0.5
        // s left stays 0.5 against a duration of 0.2. The magnitude is replaced in either case.
        shake->remainingDuration_ = std::max(shake->remainingDuration_, shakeDuration_);
        shake->magnitude_ = shakeIntensity_;
    }
    // A second change during the delay starts the wait afresh and moves the target, so the drain
    // ends at the newest value.
    delayTimer_ = delay_;
    targetHealth_ = health;
    HealthbarController::SetHealth(health);
}

void PlayerHealthbarController::OnUpdate() {
    Drain();
    FollowPlayer();
}

void PlayerHealthbarController::Drain() {
    if (!healthUpdating_) {
        return;
    }
    const float step = TimeScale * DeltaTime;
    delayTimer_ -= step;
    // The delay timer is not refilled until the drain ends, so it stays at or below 0 and later
    // frames pass straight through. The frame that ends the wait also takes the first drain step.
    if (delayTimer_ > 0.0f) {
        return;
    }
    timer_ -= step;
    SpriteRenderer *sub = SubBar();
    // The timer, not the value reached, ends the drain. Taking the cut-off from targetHealth_
    // removes whatever the per-frame steps left over or overshot.
    if (timer_ <= 0.0f) {
        delayTimer_ = delay_;
        healthUpdating_ = false;
        timer_ = kAnimationSeconds;
        if (sub != nullptr) {
            sub->cutoffX = CutoffFor(targetHealth_);
        }
        return;
    }
    currentHealth_ -= valuePerFrame_;
    healthPercent_ = FractionOf(currentHealth_);
    if (sub != nullptr) {
        sub->cutoffX = 1.0f - healthPercent_;
    }
}

// Nothing else reports the player's hit points to his bar: it compares them with the value it was last given (not
// with the drained health, which may stop a frame's step short of it) and starts a new animation on a change. The
// first frame without a drain takes them as they are, since the player may set up after the bar.
void PlayerHealthbarController::FollowPlayer() {
    auto *player = hud::Live<PlayerCharacter>(player_);
    if (player == nullptr) {
        return;
    }
    if (!following_) {
        // A drain that is already running keeps its target; taking over now would overwrite
        // targetHealth_ and currentHealth_ halfway through it.
        if (healthUpdating_) {
            return;
        }
        following_ = true;
        targetHealth_ = player->currHp_;
        currentHealth_ = player->currHp_;
        healthPercent_ = FractionOf(currentHealth_);
        for (SpriteRenderer *bar : {SubBar(), InnerBar()}) {
            if (bar != nullptr) {
                bar->cutoffX = CutoffFor(currentHealth_);
            }
        }
        return;
    }
    // With a target of 100 and 75 hit points, SetHealth stores 75 as the new target, so the next
    // frame compares equal and does not restart the shake and the delay. A differing value given
    // to SetHealth from elsewhere is replaced by the player's own on the next update.
    if (player->currHp_ != targetHealth_) {
        SetHealth(player->currHp_);
    }
}

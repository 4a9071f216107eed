#pragma once
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/UI/HudRefs.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>

// A full-screen warning on the sprite of its own object, watching a component of a named scene object: while the
// watched condition holds, the sprite's alpha pulses between minAlpha_ and 1 (up at fadeInSpeed_ per second, down
// at fadeOutSpeed_ per second); once it ends, the alpha sinks to 0 at fadeOutSpeed_ per second. It runs in the late
// update on the real frame time, so it keeps its speed in slow motion and while the game is paused. The pulse's
// phase survives a spell without the condition.
template <class Watched> class ScreenOverlayEffect : public Component {
public:
    float fadeInSpeed_ = 0.0f;
    float fadeOutSpeed_ = 0.0f;
    float minAlpha_ = 0.0f;

    ObjectRef<Component> sprite_;  // the first SpriteRenderer of its own object
    ObjectRef<Component> watched_; // the watched component
    bool fadingIn_ = false;        // the pulse is rising
    bool fadingOut_ = false;       // the pulse is falling

    // Shows the sprite, clear; binds the watched component; the pulse starts rising.
    void OnInit() override {
        GameObject *own = owner_.Get();
        auto *sprite = Require<SpriteRenderer>(own);
        hud::Bind(sprite_, sprite);
        if (sprite != nullptr) {
            own->SetActive(true, true);
            sprite->isEnabled = true;
            sprite->color.a = 0.0f;
        }
        hud::Bind(watched_, Require<Watched>(ObjectRegistry::FindByName(WatchedObjectName())));
        fadingIn_ = true;
    }

    void OnLateUpdate() override {
        auto *sprite = hud::Live<SpriteRenderer>(sprite_);
        auto *watched = hud::Live<Watched>(watched_);
        if (sprite == nullptr || watched == nullptr) {
            return;
        }
        const float dt = DeltaTime;
        float a = sprite->color.a;
        if (!Pulsing(*watched)) {
            if (a != 0.0f) {
                sprite->color.a = std::max(0.0f, a - dt * fadeOutSpeed_);
            }
            return;
        }
        if (Transform *transform = GetTransform()) {
            transform->SetPosition(Vector3D(0.0f, 0.0f, 0.0f));
            transform->SetRotation(0.0f, 0.0f, 0.0f);
        }
        if (fadingIn_) {
            a += dt * fadeInSpeed_;
            if (a >= 1.0f) {
                a = 1.0f;
                fadingIn_ = false;
                fadingOut_ = true;
            }
        } else if (fadingOut_) {
            a -= dt * fadeOutSpeed_;
            if (a <= minAlpha_) {
                a = minAlpha_;
                fadingIn_ = true;
                fadingOut_ = false;
            }
        } else {
            return;
        }
        sprite->color.a = a;
    }

    SpriteRenderer *Sprite() const { return hud::Live<SpriteRenderer>(sprite_); }

protected:
    ScreenOverlayEffect() = default;
    ScreenOverlayEffect(const ScreenOverlayEffect &source) = default;

    // The scene object whose Watched component the overlay watches.
    virtual const char *WatchedObjectName() const = 0;
    // The overlay pulses while this holds.
    virtual bool Pulsing(const Watched &watched) const = 0;
};

/*
 * Computes the icon's scale afresh each frame from the base that OnInit stored and the accumulated
 * time, so rounding errors never build up in it.
 */
#include "EngineLib/GameSystems/UI/ButtonScale.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/SetUp.h"

#include <cmath>

COMPONENT_REGISTRY_ENTRY(ButtonScale)

void ButtonScale::OnInit() {
    GameObject *icon = FindChild(owner_.Get(), kIconName);
    if (icon == nullptr) {
        return;
    }
    target.SetResolved(icon->uid_, icon->GetName(), icon);
    if (Input::GamepadConnected) {
        if (auto *sprite = Require<SpriteRenderer>(icon)) {
            sprite->indexSprite = VulkanTextureData{kControllerIconSlot};
        }
        icon->transform_.SetLocalScale(kControllerIconScale, kControllerIconScale, kControllerIconScale);
    }
    // Read after the pad branch, so the pulse swings around 0.251 with a pad; read earlier, the
    // first update would undo that scale.
    baseScale = icon->transform_.localScale_;
}

void ButtonScale::OnUpdate() {
    GameObject *icon = target.Get();
    if (icon == nullptr) {
        return;
    }
    time += TimeScale * DeltaTime;
    // Swings within +-0.1, halved below: a base x of 0.251 runs from about 0.238 to 0.264.
    const float s = std::sin(time * 15.0f / 3.0f) * 0.1f;
    const Vector3D &b = baseScale;
    icon->transform_.SetLocalScale(b.x + b.x * 0.5f * s, b.y + b.y * 0.5f * s, b.z);
}

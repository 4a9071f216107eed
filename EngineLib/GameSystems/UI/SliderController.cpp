/*
 * Couples an x position on a track to the number behind the target pointer and shows that number
 * as text. OnInit goes from number to position, SetFromPointer from a pointer position back to the
 * number, and UpdateLabel writes the text. The target has to be set before OnInit if the slider is
 * to start at its value.
 */
#include "EngineLib/GameSystems/UI/SliderController.h"

#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/NumberText.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(SliderController,
    PROPERTY_BASE(Component),
    PROPERTY(min).Text("Min value"),
    PROPERTY(max).Text("Max value"),
    PROPERTY(fontObjName).Text("Font displayer name"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(SliderController)

FontRenderer *SliderController::Label() {
    if (!label.IsSet()) {
        return nullptr;
    }
    return dynamic_cast<FontRenderer *>(FindComponentByUid(label.ownerId, label.uid));
}

void SliderController::OnInit() {
    Transform *transform = GetTransform();
    // Equal limits would divide by zero, so the position is then left alone. With limits 0 and 10,
    // a target of 2.5 lies a quarter along the track, at x = -0.5 * kTrackHalfWidth. The target is
    // not clamped here.
    if (target != nullptr && max != min && transform != nullptr) {
        const float x = (*target - min) / (max - min) * (2.0f * kTrackHalfWidth) - kTrackHalfWidth;
        const Vector3D p = transform->GetPosition();
        transform->SetPosition(Vector3D(x, p.y, p.z));
    }
    GameObject *holder = ObjectRegistry::FindByName(fontObjName);
    if (holder == nullptr) {
        return;
    }
    if (auto *font = holder->GetComponent<FontRenderer>()) {
        label.SetResolved(font->uid_, font->GetName(), font, holder->uid_);
    } else {
        label = ObjectRef<Component>();
    }
    UpdateLabel();
}

void SliderController::SetFromPointer(Vector2D pointer) {
    // Clamping first keeps both the position and the number within their ends: with limits 0 and
    // 10, a pointer at x 0 gives 5 and one beyond the right end gives 10.
    const float x = std::clamp(pointer.x, -kTrackHalfWidth, kTrackHalfWidth);
    if (Transform *transform = GetTransform()) {
        const Vector3D p = transform->GetPosition();
        transform->SetLocalPosition(Vector3D(x, p.y, p.z));
    }
    if (target != nullptr) {
        *target = min + (max - min) * (x + kTrackHalfWidth) / (2.0f * kTrackHalfWidth);
    }
    UpdateLabel();
}

void SliderController::UpdateLabel() {
    if (FontRenderer *font = Label()) {
        // Two decimals; without a target the text shows zero.
        font->textMultiline.text = platform::FormatFixed(target != nullptr ? *target : 0.0f, 2);
    }
}

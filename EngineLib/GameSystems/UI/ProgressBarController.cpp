/*
 * Fills or empties a bar by writing 1 - value_ to a sprite's cutoffX. OnInit finds the sprite
 * through its object's name and stores its ids; Reset then reaches it through Bar, which resolves
 * those ids on each call.
 */
#include "EngineLib/GameSystems/UI/ProgressBarController.h"

#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"

// clang-format off
PROPERTY_TABLE(ProgressBarController,
    PROPERTY_BASE(Component),
    PROPERTY(barObjectName_).Text("Name of the Object that owns the SpriteRenderer"),
    PROPERTY(resetToFull_).Text("Set true to reset to 100%, else resets to 0%"),
    PROPERTY(value_).Text("Current Percentage"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(ProgressBarController)

ProgressBarController::ProgressBarController(const ProgressBarController &source)
    : Component(source), barObjectName_(source.barObjectName_), resetToFull_(source.resetToFull_),
      value_(source.value_) {}

SpriteRenderer *ProgressBarController::Bar() {
    // Looked up on its object each time: a sprite removed or destroyed since the link is never touched.
    if (!bar_.IsSet()) {
        return nullptr;
    }
    return dynamic_cast<SpriteRenderer *>(FindComponentByUid(bar_.ownerId, bar_.uid));
}

void ProgressBarController::Reset() {
    value_ = resetToFull_ ? 1.0f : 0.0f;
    if (SpriteRenderer *sprite = Bar()) {
        sprite->cutoffX = 1.0f - value_;
    }
}

void ProgressBarController::OnInit() {
    GameObject *object = ObjectRegistry::FindByName(barObjectName_);
    // Without the object, value_ keeps what it held before, as Reset is not reached; the same goes
    // for an object without a SpriteRenderer below.
    if (object == nullptr) {
        DebugLog::Log(DebugLog::SYSTEM_DEBUG, "ProgressBar-SpriteRenderer Link Unsuccessful");
        return;
    }
    auto *sprite = object->GetComponent<SpriteRenderer>();
    if (sprite == nullptr) {
        return;
    }
    // Has to come before Reset, which finds the sprite through this reference; with it unset,
    // Reset would change value_ alone and leave the cut-off as it was.
    bar_.SetResolved(sprite->uid_, sprite->GetName(), sprite, object->uid_);
    Reset();
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "ProgressBar-SpriteRenderer Link Successful");
}

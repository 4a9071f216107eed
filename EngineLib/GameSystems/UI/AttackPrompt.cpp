/*
 * Sets up the attack hint in place of the base OnInit: it binds the two images while they still
 * hang under its own object, records their full size, initialises their children and then hands
 * both images to the player. Showing and hiding them each frame stays with ButtonPrompt.
 */
#include "EngineLib/GameSystems/UI/AttackPrompt.h"

#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/HudRefs.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"

#include <vector>

// clang-format off
PROPERTY_TABLE(AttackPrompt,
    PROPERTY_BASE(Component),
    PROPERTY_BASE(ButtonPrompt),
    PROPERTY(offset_).Text("Offset from the camera"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(AttackPrompt)

void AttackPrompt::OnInit() {
    hud::Bind(cameraPivot_, ObjectRegistry::FindByName(HudObject::kCameraPivot));
    BindImages(PromptChild::kKeyboardAttackImage, PromptChild::kControllerAttackImage);
    SpriteRenderer *keyboard = KeyboardImage();
    SpriteRenderer *controller = ControllerImage();
    if (keyboard == nullptr || controller == nullptr) {
        return;
    }
    ChooseImage();
    // The images keep their size here; the first frame hides them.
    TakeBaseScale();
    GameObject *images[] = {keyboard->owner_.Get(), controller->owner_.Get()};
    for (GameObject *image : images) {
        // The loop walks a copy of the child list, so an OnInit that adds or removes children
        // cannot upset the iteration.
        for (Transform *child : std::vector<Transform *>(image->transform_.children_)) {
            child->GetGameObject()->BroadcastOnInit();
        }
    }
    GameObject *player = ObjectRegistry::FindByName(kPlayerObjectName);
    if (Require<PlayerCharacter>(player) == nullptr) {
        return;
    }
    for (GameObject *image : images) {
        player->transform_.AddChild(image);
    }
    // The offset is set after AddChild because a local position is measured from the parent, here
    // the player.
    for (GameObject *image : images) {
        image->transform_.SetLocalPosition(offset_);
    }
}

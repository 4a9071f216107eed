/*
 * Shows a map background only while the button on the same object is highlighted. OnInit picks the
 * map from the object's name, and OnUpdate copies the highlight to it each frame.
 */
#include "EngineLib/GameSystems/UI/HighlightButton.h"

#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"

COMPONENT_REGISTRY_ENTRY(HighlightButton)

std::string HighlightButton::MapNameFor(const std::string &objectName) {
    // Matches anywhere in the name and the first hit wins: "Level12" gives the level 1 map, as
    // does "Boss1".
    if (objectName.find('1') != std::string::npos) {
        return MenuChild::kMapLevel1;
    }
    if (objectName.find('2') != std::string::npos) {
        return MenuChild::kMapLevel2;
    }
    if (objectName.find("Boss") != std::string::npos) {
        return MenuChild::kMapBoss;
    }
    return {};
}

void HighlightButton::OnInit() {
    GameObject *own = owner_.Get();
    button = Require<Button>(own);
    if (button == nullptr) {
        return;
    }
    const std::string name = MapNameFor(own->GetName());
    // With no match the map stays unbound, and OnUpdate then returns early.
    if (name.empty()) {
        return;
    }
    if (GameObject *found = ObjectRegistry::FindByName(name)) {
        map.SetResolved(found->uid_, found->GetName(), found);
    }
}

void HighlightButton::OnUpdate() {
    GameObject *background = map.Get();
    if (button == nullptr || background == nullptr) {
        return;
    }
    background->SetActive(button->highlighted, true);
}

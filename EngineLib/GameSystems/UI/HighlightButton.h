#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

class Button;

// On a level button: shows the level's map background while the button is highlighted and hides it otherwise. The
// map is chosen by the object's name ("1" MapBG_Level1, else "2" MapBG_Level2, else "Boss" MapBG_LevelBoss) and
// looked up in the whole scene. It runs with the scene and, while the game is stopped, through the UI manager's
// per-frame update of the buttons' objects. It publishes no settings of its own (the table is the component's).
class HighlightButton : public Component {
    COMPONENT_TYPE(HighlightButton);

public:
    ObjectRef<GameObject> map; // the background to show; kept when the lookup finds none
    Button *button = nullptr;  // the first Button of its own object; not owned

    HighlightButton() = default;
    HighlightButton(const HighlightButton &source) = default;

    void OnInit() override;
    void OnUpdate() override;

    // The background's name for a button object's name; empty for none.
    static std::string MapNameFor(const std::string &objectName);
};

#pragma once
#include "EngineLib/Objects/Component.h"

// The level-select screen's buttons, searched among the screen's descendants: "Level" + the level text + "Button".
namespace LevelSelectChild {
inline constexpr char kLevel1Button[] = "Level1Button";
inline constexpr char kLevel2Button[] = "Level2Button";
inline constexpr char kBossButton[] = "LevelBossButton";
} // namespace LevelSelectChild

// On the level-select screen: greys and disables the level buttons the player has not unlocked (by the progress
// record's last unlocked level) and gives the level buttons and "BackButton" pad neighbours that skip the locked
// ones. A level button without both a Button and a SpriteRenderer is left alone and counts as locked; a missing one
// is skipped. It stores nothing of its own; its copy is a level-select menu too.
class LevelSelectMenu : public Component {
    PROPERTY_CLASS(LevelSelectMenu);
    COMPONENT_TYPE(LevelSelectMenu);

public:
    LevelSelectMenu() = default;
    LevelSelectMenu(const LevelSelectMenu &source) = default;

    // Locks and links the buttons; run again by the progress reset.
    void OnInit() override;
};

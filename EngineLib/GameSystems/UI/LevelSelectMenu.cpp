/*
 * Works in two passes over the screen's buttons: the first compares each level with the progress
 * record and records which are open, the second writes pad neighbours from that result. The second
 * pass depends on the first, because the links to Level 2 and the boss are chosen by the recorded
 * flags.
 */
#include "EngineLib/GameSystems/UI/LevelSelectMenu.h"

#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/SetUp.h"

#include <array>
#include <optional>

PROPERTY_TABLE(LevelSelectMenu, PROPERTY_BASE(Component));

COMPONENT_REGISTRY_ENTRY(LevelSelectMenu)

namespace {

const Color kUnlocked(1.0f, 1.0f, 1.0f, 1.0f);
const Color kLocked(0.3f, 0.3f, 0.3f, 1.0f);

// Neighbours up, down, left, right; an empty optional leaves that entry as it was.
using Links = std::array<std::optional<std::string>, 4>;

// Overwrites a button's neighbours entry by entry; an unset optional is skipped, whereas an empty
// string is written like any other name. Without the button nothing happens.
void Link(GameObject *screen, const char *name, const Links &links) {
    auto *button = RequireChild<Button>(screen, name);
    if (button == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (links[i]) {
            button->buttonNameArray_[i] = *links[i];
        }
    }
}

} // namespace

void LevelSelectMenu::OnInit() {
    using namespace LevelSelectChild;
    GameObject *screen = owner_.Get();
    const int unlockedLevel = GameConfig::lastUnlockedLevel_;
    std::array<bool, 3> unlocked{};
    const std::array<const char *, 3> levels = {kLevel1Button, kLevel2Button, kBossButton};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        GameObject *object = FindChild(screen, levels[i]);
        auto *button = Require<Button>(object);
        auto *sprite = Require<SpriteRenderer>(object);
        if (button == nullptr || sprite == nullptr) {
            continue;
        }
        // Levels count from 1 and the index from 0: with a last unlocked level of 2, 1 <= 2 and 2
        // <= 2 open the first two and 3 <= 2 locks the boss.
        const bool open = static_cast<int>(i) + 1 <= unlockedLevel;
        sprite->color = open ? kUnlocked : kLocked;
        button->isEnabled = open;
        unlocked[i] = open;
    }
    const bool u2 = unlocked[1];
    const bool u3 = unlocked[2];
    const std::string back = MenuChild::kBackButton;
    const auto keep = std::optional<std::string>();
    Link(screen, MenuChild::kBackButton,
         {kLevel1Button, u3 ? std::optional<std::string>(kBossButton) : keep, kLevel1Button,
          u2 ? std::optional<std::string>(kLevel2Button) : keep});
    // The boss is tested first, so up from Level 1 leads to the furthest open level.
    if (u3) {
        Link(screen, kLevel1Button, {kBossButton, back, kLevel2Button, back});
    } else if (u2) {
        Link(screen, kLevel1Button, {kLevel2Button, back, kLevel2Button, back});
    } else {
        Link(screen, kLevel1Button, {"", back, "", back});
    }
    if (u3) {
        Link(screen, kLevel2Button, {kBossButton, kLevel1Button, back, kBossButton});
    } else {
        Link(screen, kLevel2Button, {back, kLevel1Button, back, kLevel1Button});
    }
    // Written even while the boss is locked; the links to it above are written only under u3.
    Link(screen, kBossButton, {back, kLevel1Button, kLevel2Button, back});
}

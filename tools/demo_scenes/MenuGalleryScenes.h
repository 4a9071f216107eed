#pragma once
// The menus' level select and report screens: filled in by the menu builder of MenuScenes.cpp, which hands out the
// objects' uids.

#include "tools/demo_scenes/DemoObjects.h"

#include <functional>
#include <string>

class GameObject;

namespace demo {

// Makes one menu object under the parent with the builder's next uid.
using MenuObjectMaker = std::function<GameObject *(const std::string &name, GameObject *parent, const Placement &at)>;

// The scene-list index each level button loads: Lantern Hall, the second level and the boss level.
inline constexpr char kLevel1Args[] = "2";
inline constexpr char kLevel2Args[] = "3";
inline constexpr char kBossArgs[] = "4";

// The level-select screen's title, three level buttons with their map highlight, the back button to the main menu
// and the three maps; its LevelSelectMenu.
void FillLevelSelectScreen(GameObject *screen, const MenuObjectMaker &make);
// The report screen: its title, the eighteen report buttons in two columns of nine, the back button and the group
// of the reports (each with its recording) and their tint, all hidden; its ReportSelectMenu.
void FillReportScreen(GameObject *screen, const MenuObjectMaker &make);
// The gallery's "Reports" button between "Credits" and "Back", linked with both.
void AddGalleryReportsButton(GameObject *gallery, const MenuObjectMaker &make);

} // namespace demo

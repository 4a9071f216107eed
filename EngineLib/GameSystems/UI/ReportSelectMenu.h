#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>

// What the report screen holds under its own object: "Report<N>Button" for each report, "BackButton", and
// "ReportGroup" with "Report<N>" (each with its recording on "Report<N>Audio", sound 0) and the backdrop.
namespace ReportChild {
inline constexpr char kTint[] = "ReportTint";
inline constexpr char kAudioSuffix[] = "Audio";
inline constexpr int kReportCount = 18;
// "Report" + id, "Report" + id + "Button", "Report" + id + "Audio".
std::string Report(int id);
std::string Button(int id);
std::string Audio(int id);
} // namespace ReportChild

// The report screen: each report found so far has an enabled button that opens it inside the menu (its picture over
// a tint, and its recording), and a collectable picked up in a level shows its report at once as a pop-up that stops
// the game until the player closes it. The found flags are the progress record's.
class ReportSelectMenu : public Component {
    PROPERTY_CLASS(ReportSelectMenu);
    COMPONENT_TYPE(ReportSelectMenu);

public:
    static constexpr float kCloseLockOut = 0.1f; // the puppet's input lock-out after a close, seconds

    ObjectRef<Component> puppetRef; // the PlayerPuppet of "Puppet", bound by OnInit

    ReportSelectMenu() = default;
    ReportSelectMenu(const ReportSelectMenu &source) = default;
    ~ReportSelectMenu() override;

    // Refresh, then binds the puppet.
    void OnInit() override;

    // Each report button with a Button and a SpriteRenderer: enabled and white when its report is found, disabled
    // and grey (0.5) otherwise.
    void Refresh();
    // Enables the button of that report.
    void EnableReportButton(int id);
    // Disables the first Button of every direct child whose name holds "Report".
    void DisableReportButtons();
    // The pop-up of a pickup: asks the UI manager to stop the game, shows the menu with only its back buttons, then
    // the report over its tint with its recording.
    void DisplayReport(int id);
    // Inside the menu: the report of the button (its name less "Button") over its tint with its recording; the back
    // button selected and cut off from its neighbours; the report buttons disabled.
    void OpenReport(const std::string &buttonName);
    // Closes the report shown (inside the menu: back to the list; a pop-up: the game runs again), or the screen.
    void CloseReport();

private:
    // Whether the menu is open as a menu, not as a pop-up: its first direct child is active. A menu without
    // children closes as a pop-up, so that a game it stopped runs again.
    bool OpenAsMenu();
    // The first of the group's first eighteen children that is active (and, when skipTint, not the tint).
    GameObject *ShownReport(GameObject *group, bool skipTint);
    void CloseInsideMenu(GameObject *group);
    void ClosePopUp(GameObject *group);
    // The back button's layout helper again, restoring its neighbours.
    void RelinkBackButton(GameObject *back);
};

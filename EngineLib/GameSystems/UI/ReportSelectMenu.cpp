/*
 * Drives the report screen in two modes that share the same reports, tint and recordings. From the
 * menu, OpenReport shows the report behind a pressed button and CloseReport steps back to the
 * list, then out of the screen. As a pop-up, DisplayReport asks the UI manager to pause, hides the
 * list and shows one report, and CloseReport closes it and withdraws the pause request. No field
 * stores the mode: OpenAsMenu reads it from the first child's active flag, so the child order and
 * what DisplayReport hides matter to closing.
 */
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/ButtonLayoutHelper.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/InteractableUI.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"

#include <algorithm>

PROPERTY_TABLE(ReportSelectMenu, PROPERTY_BASE(Component));

COMPONENT_REGISTRY_ENTRY(ReportSelectMenu)

namespace ReportChild {

std::string Report(int id) {
    return "Report" + std::to_string(id);
}

// Button 3 is "Report3Button"; OpenReport reverses this by cutting the suffix off, so the two must
// change together.
std::string Button(int id) {
    return Report(id) + "Button";
}

std::string Audio(int id) {
    return Report(id) + kAudioSuffix;
}

} // namespace ReportChild

namespace {

const Color kFound(1.0f, 1.0f, 1.0f, 1.0f);
const Color kNotFound(0.5f, 0.5f, 0.5f, 1.0f);
constexpr std::size_t kButtonSuffixLength = 6; // "Button"

// Accepts null so that callers can pass a lookup's result straight in.
void Show(GameObject *object, bool show) {
    if (object != nullptr) {
        object->SetActive(show, true);
    }
}

// The recording of a report: sound 0 of the SoundPlayer on the report's "<name>Audio" descendant.
SoundPlayer *Recording(GameObject *report) {
    // Uses the object's own name rather than an id, so it also serves a report that ShownReport
    // found by position.
    return report != nullptr ? RequireChild<SoundPlayer>(report, report->GetName() + ReportChild::kAudioSuffix)
                             : nullptr;
}

void PlayRecording(GameObject *report) {
    if (SoundPlayer *player = Recording(report)) {
        player->Play(0, false, 1.0f);
    }
}

void StopRecording(GameObject *report) {
    characters::StopSoundChannel(Recording(report), 0);
}

// The report screen under the UI manager, when there is one: closing it is then the UI manager's.
void CloseScreenWhenListed() {
    if (UIManager::FindUnderRoot(MenuScreen::kReportSelect) != nullptr) {
        UIManager::CloseMenu();
    }
}

} // namespace

ReportSelectMenu::~ReportSelectMenu() {
    puppetRef.Reset();
}

// The buttons are set before the puppet is looked up, so they don't depend on one being in the
// scene. Without a puppet the reference is not bound here.
void ReportSelectMenu::OnInit() {
    Refresh();
    if (auto *puppet = Require<PlayerPuppet>(ObjectRegistry::FindByName(kPuppetObjectName))) {
        GameObject *holder = puppet->owner_.Get();
        puppetRef.SetResolved(puppet->uid_, puppet->GetName(), puppet, holder != nullptr ? holder->uid_ : 0);
    }
}

// Rebuilds each button's enabled flag and colour from the collectable record. Besides set-up,
// CloseInsideMenu relies on it to undo DisableReportButtons. Ids start at 1 and the record at 0,
// so report 1 reads entry 0.
void ReportSelectMenu::Refresh() {
    GameObject *own = owner_.Get();
    for (int id = 1; id <= ReportChild::kReportCount; ++id) {
        GameObject *object = FindChild(own, ReportChild::Button(id));
        auto *button = Require<Button>(object);
        auto *sprite = Require<SpriteRenderer>(object);
        if (button == nullptr || sprite == nullptr) {
            continue;
        }
        const bool found = GameConfig::collectableState_[static_cast<std::size_t>(id - 1)];
        button->isEnabled = found;
        sprite->color = found ? kFound : kNotFound;
    }
}

// Changes the enabled flag alone: the colour and the collectable record stay as they are, and the
// next Refresh sets the flag from the record again.
void ReportSelectMenu::EnableReportButton(int id) {
    if (auto *button = RequireChild<Button>(owner_.Get(), ReportChild::Button(id))) {
        button->isEnabled = true;
    }
}

// Matches direct children by "Report" in the name, which leaves "BackButton" enabled so that an
// open report can still be closed. Matching children without a Button are passed over.
void ReportSelectMenu::DisableReportButtons() {
    GameObject *own = owner_.Get();
    if (own == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < own->transform_.GetChildCount(); ++i) {
        GameObject *child = own->transform_.GetChild(i)->GetGameObject();
        if (child->GetName().find("Report") == std::string::npos) {
            continue;
        }
        if (auto *button = Require<Button>(child)) {
            button->isEnabled = false;
        }
    }
}

void ReportSelectMenu::DisplayReport(int id) {
    UIManager::PauseRequested = true;
    UIManager::RunStateRequest = true;
    GameObject *own = owner_.Get();
    if (own == nullptr) {
        return;
    }
    // The whole screen is switched on first and then thinned out by the loop below; the other
    // order would bring the list back.
    own->SetActive(true, true);
    const std::string name = ReportChild::Report(id);
    Output::Stream() << "Displaying " << name << "\n";
    GameObject *group = FindChild(own, MenuChild::kReportGroup);
    for (std::size_t i = 0; i < own->transform_.GetChildCount(); ++i) {
        GameObject *child = own->transform_.GetChild(i)->GetGameObject();
        // Keeps "BackButton" and switches off the other direct children, the report buttons among
        // them. This also marks the pop-up mode: OpenAsMenu returns false once the first child is
        // inactive, which holds as long as that child has no "Back" in its name.
        child->SetActive(child->GetName().find("Back") != std::string::npos, true);
    }
    if (group == nullptr) {
        return;
    }
    Output::Stream() << "Found ReportGrp and BackButton \n";
    GameObject *report = FindChild(group, name);
    GameObject *tint = FindChild(group, ReportChild::kTint);
    if (report == nullptr || tint == nullptr) {
        return;
    }
    PlayRecording(report);
    Output::Stream() << "Found Report and BackButton\n";
    Show(tint, true);
    Show(report, true);
    // Set once both the report and its tint were found and shown; ClosePopUp clears it.
    UIManager::ReportDisplayed = true;
}

void ReportSelectMenu::OpenReport(const std::string &buttonName) {
    GameObject *own = owner_.Get();
    // A name no longer than "Button" names no report.
    const std::string name =
        buttonName.size() > kButtonSuffixLength ? buttonName.substr(0, buttonName.size() - kButtonSuffixLength) : "";
    // "Report3Button" has 13 characters, and dropping 6 leaves "Report3", the report's name in the
    // group.
    GameObject *group = name.empty() ? nullptr : FindChild(own, MenuChild::kReportGroup);
    GameObject *report = FindChild(group, name);
    GameObject *tint = FindChild(group, ReportChild::kTint);
    if (report != nullptr && tint != nullptr) {
        PlayRecording(report);
        if (auto *back = RequireChild<Button>(own, MenuChild::kBackButton)) {
            // Moves the highlight off the pressed report button, which is about to be disabled.
            // The neighbours of Back are then replaced for as long as the report is open;
            // CloseInsideMenu has the layout helper set up again afterwards.
            InteractableUI::Select(back);
            back->buttonNameArray_.fill("");
        }
        Show(tint, true);
        Show(report, true);
    }
    DisableReportButtons();
}

// The puppet's input is locked out in both modes, before anything is closed. The mode is read
// before either path changes what is active, since it is derived from that.
void ReportSelectMenu::CloseReport() {
    if (auto *puppet = dynamic_cast<PlayerPuppet *>(puppetRef.Get())) {
        puppet->inputLockOut_ = kCloseLockOut;
    }
    GameObject *group = FindChild(owner_.Get(), MenuChild::kReportGroup);
    if (OpenAsMenu()) {
        CloseInsideMenu(group);
    } else {
        ClosePopUp(group);
    }
}

bool ReportSelectMenu::OpenAsMenu() {
    GameObject *own = owner_.Get();
    if (own == nullptr || own->transform_.GetChildCount() == 0) {
        return false; // nothing to list: closing lets a pop-up's stopped game run again
    }
    return own->transform_.GetChild(0)->GetGameObject()->isActive;
}

// Finds the open report by activity, as no field remembers it: the first active child among at
// most kReportCount. With skipTint, an active child with "Tint" in its name is passed over, so the
// backdrop isn't taken for a report.
GameObject *ReportSelectMenu::ShownReport(GameObject *group, bool skipTint) {
    if (group == nullptr) {
        return nullptr;
    }
    const std::size_t count = std::min<std::size_t>(group->transform_.GetChildCount(), ReportChild::kReportCount);
    for (std::size_t i = 0; i < count; ++i) {
        GameObject *child = group->transform_.GetChild(i)->GetGameObject();
        if (child->isActive && !(skipTint && child->GetName().find("Tint") != std::string::npos)) {
            return child;
        }
    }
    return nullptr;
}

// Runs the layout helper's set-up again, because OpenReport overwrote the neighbours of Back. A
// button without the helper is left alone.
void ReportSelectMenu::RelinkBackButton(GameObject *back) {
    if (auto *layout = Require<ButtonLayoutHelper>(back)) {
        layout->OnInit();
    }
}

// Closes one layer a call. With a report open it hides the report, stops its recording and returns
// to the list; a further call finds no report and closes the screen itself.
void ReportSelectMenu::CloseInsideMenu(GameObject *group) {
    if (GameObject *report = ShownReport(group, true)) {
        Show(report, false);
        StopRecording(report);
        Show(FindChild(group, ReportChild::kTint), false);
        RelinkBackButton(FindChild(owner_.Get(), MenuChild::kBackButton));
        Refresh();
        return;
    }
    Refresh();
    CloseScreenWhenListed();
}

// Unlike the menu path, a single call closes both the report and the screen. The steps after the
// block run even when no report is shown, so the pause request is withdrawn either way.
void ReportSelectMenu::ClosePopUp(GameObject *group) {
    if (GameObject *report = ShownReport(group, false)) {
        Show(report, false);
        Output::Stream() << "Closing Report\n";
        UIManager::ReportDisplayed = false;
        GameObject *own = owner_.Get();
        GameObject *tint = FindChild(own, ReportChild::kTint);
        GameObject *back = FindChild(own, MenuChild::kBackButton);
        StopRecording(report);
        if (back != nullptr) {
            RelinkBackButton(back);
            Show(back, false);
            Show(tint, false);
        }
        // The closing press must not reach anything else this frame: the next poll compares with cleared states.
        if (Input::GamepadConnected) {
            Input::CurrentPad = Input::TranslateGamepad(XINPUT_STATE{});
        } else {
            Input::ClearKeyStates();
        }
    }
    CloseScreenWhenListed();
    // Reverses the pause request of DisplayReport. It comes after the screen is closed, so these
    // values stand when the method returns, whatever closing did to them.
    UIManager::PauseRequested = false;
    UIManager::RunStateRequest = true;
}

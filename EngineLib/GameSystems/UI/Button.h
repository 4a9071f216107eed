#pragma once
#include "EngineLib/GameSystems/UI/InteractableUI.h"
#include "EngineLib/Properties/ButtonFunction.h"

#include <array>
#include <cstdint>
#include <string>

class ReportSelectMenu;
class SliderController;

// The menu actions a button performs when clicked: the number is what scenes store in func_. Values not listed here
// (and 0 and 12) do nothing.
enum ButtonFunctions : std::int32_t {
    BUTTON_NONE = 0,
    BUTTON_QUIT = 1,
    BUTTON_QUIT_GAME = 2,
    BUTTON_QUIT_WITH_FADE = 3,
    BUTTON_RESUME = 4,
    BUTTON_START_FROM_MAIN_SHOT = 5,
    BUTTON_LOAD_LEVEL = 6,
    BUTTON_NEXT_LEVEL = 7,
    BUTTON_OPEN_REPORTS = 8,
    BUTTON_CLOSE_REPORT = 9,
    BUTTON_OPEN_REPORT = 10,
    BUTTON_LOAD_LEVEL_ALT = 11,
    BUTTON_UNUSED = 12,
    BUTTON_GAMMA_SLIDER = 13,
    BUTTON_OPEN_MENU = 14,
    BUTTON_CLOSE_MENU = 15,
    BUTTON_VOLUME_SLIDER = 16,
    BUTTON_RESET_PROGRESS = 17,
    BUTTON_SWITCH_CONTROLS_PAGE = 18,
    BUTTON_MAIN_TO_SCREEN = 19,
    BUTTON_SCREEN_TO_MAIN = 20,
    BUTTON_PLAY = 21,
    BUTTON_OPEN_CREDITS = 22,
    BUTTON_NEXT_CREDITS_PAGE = 23,
    BUTTON_PREV_CREDITS_PAGE = 24,
};

// The menu button: reacts to hover, click and pad input, names its pad neighbours and performs the menu action of
// its func_ when clicked. A button on the same object as a SliderController is a slider knob (13 gamma, 16 volume):
// dragging it, or stepping it with the pad, moves the slider.
class Button : public InteractableUI {
    PROPERTY_CLASS(Button);
    COMPONENT_TYPE(Button);

public:
    // The pad step of a slider knob, in UI units along its track.
    static constexpr float kPadStep = 0.02f;

    // The buttons pad navigation reaches from this one: 0 up, 1 down, 2 left, 3 right; empty for none.
    std::array<std::string, 4> buttonNameArray_{};
    ButtonFunction func_{};
    std::string functionName_;          // stored and copied; no action reads it
    std::string args;                   // the action's argument: a screen name, a level number or "MainMenu"
    SliderController *slider = nullptr; // the first slider of its own object, bound by OnLoad; not owned
    ObjectRef<Component> puppetRef;     // the puppet's PlayerPuppet, bound by OnInit

    Button() = default;
    explicit Button(std::string functionName);
    // Every setting copied, the slider too (until the copy's own OnLoad); the puppet reference unset.
    Button(const Button &source);
    ~Button() override;

    void OnLoad() override;
    // Binds the puppet; the base's scale and sprite binding are not run.
    void OnInit() override;
    // Normal scale, then OnLoad.
    void OnInstantiate() override;

    void OnPointerExit() override;
    void OnPointerEnter() override;
    void OnPointerStay() override;
    // Half scale, the click sound, the selectors hidden, the action of func_, normal scale.
    void OnClick() override;
    // A slider knob steps down; other buttons do nothing.
    void OnPadDecrease() override;
    // A slider knob steps up; other buttons click.
    void OnPadConfirm() override;
    void OnDrag(Vector2D pointer) override;
    void OnPointerRelease() override;
    void OnPointerLeave() override;
    // Moves the highlight to the neighbour of that direction, when it is a button.
    void Navigate(int direction) override;

    // Sets its object's local scale to (2 colX_, 2 colY_, 1) times the factor.
    void ScaleBy(float factor);
    // Runs the action of func_ (step 4 of OnClick).
    void RunAction();

private:
    bool IsSliderKnob() const;
    // The report screen's component on the parent of its object, or null.
    ReportSelectMenu *ParentReportMenu();
    // Moves the knob by dx from its world position and puts the selectors beside it.
    void StepSlider(float dx);
    // Writes the master volume into every playing 2D, loop and music channel, and into the one-shot volume.
    static void ReapplyVolumes();
    void MainToScreen();
    void ScreenToMain();
    void Play();
    void StartFromMainShot();
};

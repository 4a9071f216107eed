#pragma once
#include "EngineLib/Objects/Component.h"

#include <cstdint>
#include <string>
#include <vector>

class CutscenePage;
class GameObject;
class Transform;

// Runs a cutscene scene: plays the pages under its "Pages" descendant one after the other and, after the last,
// changes to the scene that follows by the scene's name ("SplashScreen" to scene 1, "IntroCutscene" and
// "EndingCutScene" to scene 2, any other nowhere). While a page plays, holding 'F' or the pad's B for
// timeNeededToSkip_ scaled seconds skips to scene 2, the "Skip"/"button" gauge fading as the hold goes on; the
// pad's Start skips "IntroCutscene" at once. The splash screen cannot be skipped. The manager asks for a scene
// change once: every further request would restart the fade's cover from clear. While the loading screen that
// brought the cutscene in is still up, no change is asked for: a skip or an end reached then is asked for as soon
// as the loading screen has lifted.
class CutsceneManager : public Component {
    PROPERTY_CLASS(CutsceneManager);
    COMPONENT_TYPE(CutsceneManager);

public:
    std::uint64_t pageCount_ = 0;       // children of "Pages" at OnInit, pages or not
    std::vector<CutscenePage *> pages_; // the pages among them, in child order
    std::uint64_t pageIndex_ = 0;       // the current page
    GameObject *pressToContinue_ = nullptr;
    float timeNeededToSkip_ = 0.0f;    // scaled seconds the skip input must be held
    float skipTimer_ = 0.0f;           // scaled seconds it has been held without a break
    bool started_ = false;             // the first page has been started
    GameObject *skipObject_ = nullptr; // "Skip", whose descendant "button" is the gauge
    bool sceneRequested_ = false;      // the scene change has been asked for; not stored

    CutsceneManager() = default;
    CutsceneManager(const CutsceneManager &source) = default;

    void OnInit() override;
    void OnUnload() override;
    void OnUpdate() override;

    // The skip gauge's alpha for the time held: it empties linearly over timeNeededToSkip_ (at once when that is 0
    // or less).
    float GaugeAlpha() const;

private:
    void BindPages(Transform *root);
    // Pages the cutscene; true while a page plays and the skips may run on in this update.
    bool Page();
    void HoldToSkip(float step, const std::string &sceneName);
    void SetGaugeAlpha(float alpha) const;
    // Asks for the scene once; false, asking nothing, while the change that brought the cutscene in is still under
    // way (the scene manager would keep the request and never make it), so the caller asks again later.
    bool GoTo(int scene);
};

// On a page object, slowly zooms or pans the page's "Image" while it is shown: toward scale (2, 1, 2) on "Page1",
// to x = -0.018 on "Page2", toward scale (2.66, 1.33, 1.33) on "Page3"; the end pose is reached after duration
// scaled seconds of shown time (at once when duration is 0 or less). On another object it only counts time.
class CutsceneTransition : public Component {
    PROPERTY_CLASS(CutsceneTransition);
    COMPONENT_TYPE(CutsceneTransition);

public:
    Transform *imageTransform_ = nullptr;
    GameObject *imageObject_ = nullptr;
    float timer_ = 0.0f;   // scaled seconds counted while the picture is active
    float duration = 5.0f; // scaled seconds to the end pose

    CutsceneTransition() = default;
    CutsceneTransition(const CutsceneTransition &source) = default;

    void OnInit() override;
    void OnUpdate() override;
};

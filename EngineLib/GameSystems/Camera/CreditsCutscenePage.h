#pragma once
#include "EngineLib/GameSystems/Camera/CutscenePage.h"

class SpriteRenderer;

// The credits page: after its first picture it cross-fades to "Image2" and then to "Image3", scrolls its own
// object upward to posToEnd_, waits, fades out the title logo ("Scrolling Stuff"/"lwkLogo") and then changes to
// the scene at index 2 (changeToMenu_) or stops on its last picture. Holding 'F' or the pad's B runs its waits 11
// times and its first fade-in and its scroll 10 times as fast; the cross-fades keep their speed. A page without the
// logo takes it as faded; the scene change is asked for once.
class CreditsCutscenePage : public CutscenePage {
    PROPERTY_CLASS(CreditsCutscenePage);
    COMPONENT_TYPE(CreditsCutscenePage);

public:
    GameObject *image2Object_ = nullptr;
    GameObject *image3Object_ = nullptr;
    float image2FadeInSpeed_ = 0.0f;      // opacity added per update to "Image2" and to "Image3" while they fade in
    bool image2Shown_ = false;            // the second picture is fully shown
    float image2FadeOutSpeed_ = 0.0f;     // opacity removed per update from "Image2"
    float image3FadeInSpeed_ = 0.0f;      // stored; "Image3" fades in at image2FadeInSpeed_
    bool scrolling_ = false;              // the third picture is shown; the scroll runs
    float creditsScrollSpeed_ = 0.0f;     // units the page rises per update while scrolling
    float posToEnd_ = 0.0f;               // world height at which the scroll stops
    float waitTimeBeforeMainMenu_ = 0.0f; // scaled seconds after the scroll before the logo fades
    float endTimer_ = 0.0f;               // time since the scroll ended
    SpriteRenderer *logoSprite_ = nullptr;
    float lwkFadeOutSpeed_ = 0.0f; // opacity removed per update from the logo
    bool changeToMenu_ = false;    // change scene when the logo has faded
    bool menuRequested_ = false;   // the change has been asked for; not stored

    CreditsCutscenePage() = default;
    CreditsCutscenePage(const CreditsCutscenePage &source) = default;

    void OnInit() override;
    void OnUnload() override;
    void OnUpdate() override;
    void Play() override;

    // 'F' held while input is active, or the pad's B held (in the previous and the current state).
    static bool FastHeld();

private:
    void FirstPicture(float step, bool fast);
    void SecondPicture(float step);
    void Scroll(float step, bool fast);
    // One cross-fade update from one picture to the next; true once the next is fully shown and the first gone.
    // Without a next picture the page ends when the first has faded.
    bool CrossFade(GameObject *from, float outSpeed, GameObject *to);
};

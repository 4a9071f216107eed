#pragma once
#include "EngineLib/Objects/Component.h"

class Dialogue;
class GameObject;
class SpriteRenderer;
class Transform;

// One page of a cutscene: its picture (the "Image" descendant) fades in, its text (the "Dialogue" descendant) is
// typed, a wait follows the text, then the picture fades out and the page stops playing. The cutscene manager
// starts it with Play and moves on once isPlaying_ is false. The fades are per update; the wait is in scaled
// seconds. A page without a picture counts it as faded out, and one without a dialogue its text as done.
class CutscenePage : public Component {
    PROPERTY_CLASS(CutscenePage);
    COMPONENT_TYPE(CutscenePage);

public:
    GameObject *dialogueObject_ = nullptr; // the "Dialogue" descendant
    GameObject *imageObject_ = nullptr;    // the "Image" descendant, or the previous page's for usePreviousTex_
    Dialogue *dialogue_ = nullptr;         // the Dialogue of dialogueObject_
    float textSpeed_ = 0.0f;               // stored; nothing reads it
    bool fadingOut_ = false;               // the wait after the text is over: the picture fades out
    bool usePreviousTex_ = false;          // keep showing the previous page's picture
    bool dontFadeOut_ = false;             // end without fading the picture out
    float fadeInSpeed_ = 0.0f;             // opacity added per update while the picture fades in
    float fadeOutSpeed_ = 0.0f;            // opacity removed per update while it fades out
    bool changePageAutomatically_ = false; // stored; nothing reads it
    float waitTime_ = 0.0f;                // scaled seconds between the end of the text and the fade-out
    float waitTimer_ = 0.0f;               // time since the text finished
    bool fadingIn_ = true;                 // the picture still fades in (once per page object)
    float fadeInAlpha_ = 0.0f;             // opacity reached by the fade-in
    bool isPlaying_ = true;                // the page is running (cleared by OnInit)

    CutscenePage() = default;
    CutscenePage(const CutscenePage &source) = default;

    void OnInit() override;
    void OnUpdate() override;
    // Shows the picture (unless it is the previous page's) and the text object, starts the typing and plays.
    virtual void Play();

    // The object of the descendant of that name (among all descendants); null when there is none.
    static GameObject *Descendant(Transform *root, const char *name);
    // The opacity of a picture: the alpha of its first sprite's colour; 0 for none.
    static float Opacity(const GameObject *picture);
    // Writes that alpha, the colour's other channels kept; nothing without a sprite.
    static void SetOpacity(GameObject *picture, float alpha);

protected:
    // The text has finished: the dialogue reports done, or there is none to wait for.
    bool TextDone() const;
    // Steps 1-3 of Play; false when the page has neither picture nor dialogue and so does not start.
    bool ShowParts();
    // One update of the picture's fade-in at the speed.
    void FadeIn(float speed);
    // The update before the fade-out: the fade-in at the speed and, once the text is done, the wait advanced by
    // the step; or, once the wait is over, the end of a page that does not fade out. False when the picture is to
    // fade out now.
    bool ShowingOrEnded(float fadeSpeed, float step);
    // The text object switched off and the page stopped.
    void Stop();
};

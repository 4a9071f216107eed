#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>

class FontRenderer;
class GameObject;
class SoundPlayer;
class SpriteAnimator;
class SpriteRenderer;

// An in-world hint shown while the player or the puppet stands in the trigger on its object. Below it hang a
// keyboard image "KBPromptImage" and a pad image "CtrlPromptImage" (HudNames.h), each a sprite with a sprite
// animator; only the one for the input in use is active, and the choice follows a pad plugged in or out. On entry
// the image grows over fadeDuration_, then pulses with a period of idleDuration_ while facing the camera pivot's
// heading, and shrinks away over fadeDuration_ once the trigger is left. An optional label on its own object grows
// with it; an optional "PromptSoundPlayer" child plays sound 0 on entry and sound 1 on exit.
class ButtonPrompt : public Component {
    PROPERTY_CLASS(ButtonPrompt);
    COMPONENT_TYPE(ButtonPrompt);

public:
    static constexpr float kFontSize = 50.0f;

    float fadeDuration_ = 0.0f;
    float idleDuration_ = 0.0f;
    std::string keyboardAnimName_;
    std::string controllerAnimName_;
    bool repeat_ = true; // false: shown once, never again after the first exit
    bool triggeredByPuppet = true;
    bool triggeredByPlayer = true;

    ObjectRef<Component> kbImage_;         // SpriteRenderer of the keyboard image
    ObjectRef<Component> kbAnimator_;      // SpriteAnimator of the keyboard image
    ObjectRef<Component> ctrlImage_;       // SpriteRenderer of the pad image
    ObjectRef<Component> ctrlAnimator_;    // SpriteAnimator of the pad image
    ObjectRef<Component> label_;           // FontRenderer of its own object
    ObjectRef<Transform> cameraPivot_;     // Transform of "CameraPivot"
    bool wasShown_ = false;                // shown_ as it stood at the last physics step
    bool shown_ = false;                   // a qualifying object touched the trigger during this physics step
    bool spent_ = false;                   // shown and left once with repeat_ false
    float fadeTimer_ = 0.0f;               // time into the current grow or shrink
    bool fadeDone_ = true;                 // no grow or shrink runs
    float idleTimer_ = 0.0f;               // time into the current pulse period
    bool idleDone_ = true;                 // the pulse period just ended
    bool usingPad_ = false;                // a pad was connected this frame
    bool lastUsingPad_ = false;            // usingPad_ of the previous frame
    Vector3D baseScale_{0.0f, 0.0f, 0.0f}; // full-size local scale of the images
    ObjectRef<Component> soundPlayer_;     // SoundPlayer of "PromptSoundPlayer"
    bool exitHandled_ = false;             // the leaving actions ran since the last physics step

    ButtonPrompt() = default;
    ButtonPrompt(const ButtonPrompt &source) = default;

    void OnInit() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnTrigger(CollisionInfo &info) override;

    SpriteRenderer *KeyboardImage() const;
    SpriteRenderer *ControllerImage() const;
    FontRenderer *Label() const;

protected:
    // The two images from the children of those names.
    void BindImages(const char *keyboardChild, const char *controllerChild);
    // Activates the image of the input in use and deactivates the other (both must be bound).
    void ChooseImage();
    // The full-size scale: the keyboard image's, else the pad image's, else its own object's world scale.
    void TakeBaseScale();
    // The trigger's other object, which enters or stays when it qualifies.
    static GameObject *OtherObject(CollisionInfo &info);
    void Touched(bool qualifies);

private:
    void SwapOnInputChange();
    void Show(SpriteRenderer *image, float step);
    void Hide(SpriteRenderer *image, float step);
    void AdvanceFade(float step);
    void PlaySound(unsigned index);
    void SetLabel(float size, float alpha);
};

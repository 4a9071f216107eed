#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>

class PlayerPuppet;
class SpriteAnimator;
class SpriteRenderer;

// The hint shown while the puppet lies dead: within the puppet's tether length the revive image, farther away the
// pull image, each in a keyboard and a pad version (four children, HudNames.h); exactly one is active while the
// puppet is dead and none otherwise. Sound 0 of its "PromptSoundPlayer" plays as the puppet dies, sound 1 as it
// lives again. The images neither scale nor turn.
class RevivePrompt : public Component {
    PROPERTY_CLASS(RevivePrompt);
    COMPONENT_TYPE(RevivePrompt);

public:
    // The four images in the order the set-up binds them.
    enum Image { kKeyboardRevive, kKeyboardPull, kControllerRevive, kControllerPull, kImageCount };

    float fadeDuration_ = 0.0f; // stored with the prompt; nothing reads it
    float idleDuration_ = 0.0f; // stored with the prompt; nothing reads it
    std::string keyboardReviveAnimName_;
    std::string controllerReviveAnimName_;
    std::string keyboardPullAnimName_;   // stored; the pull images get no clip call
    std::string controllerPullAnimName_; // stored; the pull images get no clip call

    ObjectRef<Component> puppet_;             // PlayerPuppet of "Puppet"
    ObjectRef<Transform> player_;             // Transform of "Player"
    ObjectRef<Component> kbReviveImage_;      // SpriteRenderer of "KBReviveImage"
    ObjectRef<Component> kbReviveAnimator_;   // its SpriteAnimator
    ObjectRef<Component> ctrlReviveImage_;    // SpriteRenderer of "CtrlReviveImage"
    ObjectRef<Component> ctrlReviveAnimator_; // its SpriteAnimator
    ObjectRef<Component> kbPullImage_;        // SpriteRenderer of "KBPullImage"
    ObjectRef<Component> kbPullAnimator_;     // its SpriteAnimator
    ObjectRef<Component> ctrlPullImage_;      // SpriteRenderer of "CtrlPullImage"
    ObjectRef<Component> ctrlPullAnimator_;   // its SpriteAnimator
    bool wasShown_ = false;                   // shown_ of the previous frame
    bool shown_ = false;                      // the puppet is dead in this frame
    bool usingPad_ = false;                   // a pad is connected in this frame
    ObjectRef<Component> soundPlayer_;        // SoundPlayer of "PromptSoundPlayer"

    RevivePrompt() = default;
    RevivePrompt(const RevivePrompt &source) = default;

    void OnInit() override;
    void OnUpdate() override;

    SpriteRenderer *ImageSprite(Image image) const;

private:
    // The references of each image, in the order of Image.
    ObjectRef<Component> &ImageRef(Image image);
    const ObjectRef<Component> &ImageRef(Image image) const;
    ObjectRef<Component> &AnimatorRef(Image image);
    void ShowOnly(Image image);
    void PlaySound(unsigned index);
};

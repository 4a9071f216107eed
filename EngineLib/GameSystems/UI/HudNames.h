#pragma once

// The HUD's names that code and content share: the child objects the bars and the prompts bind, the scene objects
// the distance display finds, and the prompts' clips. The content tools write the 'HUD' and prompt prefabs under
// these names and the tests look for them, so a misspelt name does not compile.

// The sprites of a health bar, children of the bar's object.
namespace BarChild {
inline constexpr char kOuter[] = "BarOuter"; // the frame
inline constexpr char kSub[] = "BarSub";     // the delayed bar
inline constexpr char kInner[] = "BarInner"; // the health itself
} // namespace BarChild

// The children of a control prompt (ButtonPrompt, ReturnPrompt, DeployPrompt) and of the attack prompt.
namespace PromptChild {
inline constexpr char kKeyboardImage[] = "KBPromptImage";
inline constexpr char kControllerImage[] = "CtrlPromptImage";
inline constexpr char kSoundPlayer[] = "PromptSoundPlayer"; // sound 0 shows, sound 1 hides
inline constexpr char kKeyboardAttackImage[] = "KBAttackPromptImage";
inline constexpr char kControllerAttackImage[] = "CtrlAttackPromptImage";
} // namespace PromptChild

// The children of the revive prompt.
namespace ReviveChild {
inline constexpr char kKeyboardRevive[] = "KBReviveImage";
inline constexpr char kKeyboardPull[] = "KBPullImage";
inline constexpr char kControllerRevive[] = "CtrlReviveImage";
inline constexpr char kControllerPull[] = "CtrlPullImage";
inline constexpr char kSoundPlayer[] = "PromptSoundPlayer"; // sound 0 as the puppet dies, sound 1 as it lives
} // namespace ReviveChild

// The scene objects the HUD finds by name.
namespace HudObject {
inline constexpr char kCameraPivot[] = "CameraPivot";
inline constexpr char kDistanceDisplay[] = "SimpleDistanceDisplay"; // the number, with a FontRenderer
inline constexpr char kDistancePivot[] = "SimpleDistancePivot";     // turned with the puppet
inline constexpr char kIndicatorVisuals[] = "PuppetIndicatorVisuals";
inline constexpr char kIndicatorGauge[] = "IndicatorGauge"; // below "Puppet"
} // namespace HudObject

// The prompts' sprite-sheet clips, named in their animation-name properties.
namespace PromptClip {
inline constexpr char kKeyboardDeploy[] = "Prompt_KB_Deploy";
inline constexpr char kControllerDeploy[] = "Prompt_Ctrl_Deploy";
inline constexpr char kKeyboardReturn[] = "Prompt_KB_Return";
inline constexpr char kControllerReturn[] = "Prompt_Ctrl_Return";
inline constexpr char kKeyboardAttack[] = "Prompt_KB_Attack";
inline constexpr char kControllerAttack[] = "Prompt_Ctrl_Attack";
inline constexpr char kKeyboardRevive[] = "Prompt_KB_Revive";
inline constexpr char kControllerRevive[] = "Prompt_Ctrl_Revive";
inline constexpr char kKeyboardPull[] = "Prompt_KB_Pull";
inline constexpr char kControllerPull[] = "Prompt_Ctrl_Pull";
} // namespace PromptClip

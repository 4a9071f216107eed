#pragma once
#include "tools/ui_textures/UiTextures.h"

#include <cstdint>
#include <string>
#include <vector>

// The prompts' sheets and clips: for each hint a keyboard-and-mouse sheet and a pad sheet of four frames side by
// side, and a looping sprite-sheet clip of the same name that plays them ("SpriteAnimations\<name>.sani", written
// by tools/clip_writer). The prompts name the clips in their animation-name properties.
namespace uitextures {

inline constexpr int32_t kPromptFrames = 4;
inline constexpr uint32_t kPromptCell = 128;
inline constexpr float kPromptClipSeconds = 1.0f;

// One clip and the sheet it plays.
struct PromptClip {
    std::string name; // the clip's name and its sheet's texture name
    int slot = 0;     // the sheet's slot in the texture list (the clip's "textureID")
    uint64_t uid = 0; // the clip's fixed uid, so that every build writes the same file
};

// A prompt of the HUD: the image children its component binds, the animation-name property that names each
// child's clip, and the sounds of its "PromptSoundPlayer" (0 shows, 1 hides; none for the attack prompt).
struct PromptImage {
    std::string child;
    std::string property;
    std::string clip;
};
struct Prompt {
    std::string prefab;
    std::string component;
    std::vector<PromptImage> images;
    std::vector<std::string> sounds; // sound-list names, "UI\Prompts\DeployShow"
};

const std::vector<PromptClip> &PromptClips();
const std::vector<Prompt> &Prompts();
// The sheets, one entry per clip.
std::vector<Entry> PromptSheetEntries();

} // namespace uitextures

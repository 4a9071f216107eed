// Writes the skeletal clips ("Animations\<name>.ani") and avatar masks ("AvatarMasks\<name>.ask") of the test
// figure, the two characters, the three enemies, and the prompts' sprite-sheet clips ("SpriteAnimations\<name>.sani"),
// into an asset folder with the engine's own writers (the build runs it on the staged folder):
//   clip_writer <asset folder>
// Every clip plays its rig's frame table: its "meshID" is the rig's slot in the generated mesh list. Every
// prompt's clip plays the four frames of its sheet, and the loading screen's clips the cells of theirs: a sprite-sheet
// clip's "textureID" is its sheet's slot in the texture list.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetFilePath.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Properties/AnimationType.h"
#include "EngineLib/Properties/AvatarMaskSerializer.h"
#include "EngineLib/Properties/StaticAssetSerializer.h"
#include "tools/loading_screen/LoadingScreenContent.h"
#include "tools/mesh_generator/CharacterRigs.h"
#include "tools/mesh_generator/MeshGenerator.h"
#include "tools/mesh_generator/Rig.h"
#include "tools/ui_textures/PromptSheets.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

bool WriteClip(const meshgen::FigureClip &clip, uint32_t slot) {
    Animation *animation = MemoryPool::New<Animation>();
    if (animation == nullptr) {
        return false;
    }
    // Fixed uids, so that every build writes the same files.
    animation->uid_ = clip.uid;
    animation->playMode = clip.playMode;
    animation->meshID = slot;
    animation->startingKeyFrame = clip.firstFrame;
    animation->endingKeyFrame = clip.lastFrame;
    animation->duration = clip.duration;
    animation->SetFilePath(AssetFilePath(Animation::kFolder, clip.name, Animation::kExtension));
    animation->RebuildPropertyRecords();
    const bool written = Serializer::WriteStaticAsset(animation);
    MemoryPool::Delete(animation);
    return written;
}

bool WriteMask(const meshgen::FigureMask &made) {
    AvatarMask *mask = MemoryPool::New<AvatarMask>(made.name, made.uid);
    if (mask == nullptr) {
        return false;
    }
    mask->values_ = made.values;
    mask->parents_ = made.parents;
    const bool written = Serializer::WriteAvatarMask(mask);
    MemoryPool::Delete(mask);
    return written;
}

// A sprite-sheet clip of the cells first to last of the sheet in the slot, which has rows x columns cells.
struct SheetClip {
    uint64_t uid;
    std::string name;
    int32_t playMode;
    int slot;
    int32_t firstCell;
    int32_t lastCell;
    float seconds;
    int32_t rows;
    int32_t columns;
};

bool WriteSheetClip(const SheetClip &clip) {
    SpriteAnimation *animation = MemoryPool::New<SpriteAnimation>();
    if (animation == nullptr) {
        return false;
    }
    animation->uid_ = clip.uid;
    animation->playMode = clip.playMode;
    animation->textureID = static_cast<uint32_t>(clip.slot);
    animation->startingKeyFrame = clip.firstCell;
    animation->endingKeyFrame = clip.lastCell;
    animation->duration = clip.seconds;
    animation->rows = clip.rows;
    animation->columns = clip.columns;
    animation->SetFilePath(AssetFilePath(SpriteAnimation::kFolder, clip.name, SpriteAnimation::kExtension));
    animation->RebuildPropertyRecords();
    const bool written = Serializer::WriteStaticAsset(animation);
    MemoryPool::Delete(animation);
    return written;
}

// A prompt's clip: the four cells of its sheet, side by side, looping.
bool WriteSpriteClip(const uitextures::PromptClip &clip) {
    return WriteSheetClip({clip.uid, clip.name, ANIMATION_LOOP, clip.slot, 0, uitextures::kPromptFrames - 1,
                           uitextures::kPromptClipSeconds, 1, uitextures::kPromptFrames});
}

// A clip of the loading screen: its cells of the loading sheet, row by row.
bool WriteLoadingClip(const loadingscreen::Clip &clip) {
    return WriteSheetClip({clip.uid, clip.name, clip.playMode, loadingscreen::kSheetSlot, clip.firstCell, clip.lastCell,
                           clip.seconds, static_cast<int32_t>(loadingscreen::kRows),
                           static_cast<int32_t>(loadingscreen::kColumns)});
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clip_writer <asset folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code error;
    for (const char *folder : {"Animations", "AvatarMasks", "SpriteAnimations"}) {
        std::filesystem::create_directories(root / folder, error);
        if (error) {
            std::fprintf(stderr, "clip_writer: cannot make %s: %s\n", (root / folder).string().c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    // The files are written from inside the asset folder with paths relative to it, so the path each file stores
    // (which the readers never use: they derive it from where they find the file) names no build folder.
    std::filesystem::current_path(root, error);
    if (error) {
        std::fprintf(stderr, "clip_writer: cannot enter %s: %s\n", root.string().c_str(), error.message().c_str());
        return 1;
    }
    AssetRoot.clear();
    MemoryPool::AddPage(0x10000);
    bool ok = true;
    std::vector<std::pair<std::vector<meshgen::FigureClip>, uint32_t>> rigs = {
        {meshgen::FigureClips(), meshgen::kTestFigureSlot}};
    for (const meshgen::CharacterDescription &character :
         {meshgen::PlayerDescription(), meshgen::PuppetDescription(), meshgen::LightEnemyDescription(),
          meshgen::HeavyEnemyDescription(), meshgen::TurretDescription()}) {
        rigs.emplace_back(meshgen::CharacterClips(character), character.slot);
    }
    for (const auto &[clips, slot] : rigs) {
        for (const meshgen::FigureClip &clip : clips) {
            if (!WriteClip(clip, slot)) {
                std::fprintf(stderr, "clip_writer: cannot write the clip %s\n", clip.name.c_str());
                ok = false;
            }
        }
    }
    for (const meshgen::FigureMask &mask : {meshgen::FigureArmMask(), meshgen::PlayerUpperBodyMask()}) {
        if (!WriteMask(mask)) {
            std::fprintf(stderr, "clip_writer: cannot write the mask %s\n", mask.name.c_str());
            ok = false;
        }
    }
    for (const uitextures::PromptClip &clip : uitextures::PromptClips()) {
        if (!WriteSpriteClip(clip)) {
            std::fprintf(stderr, "clip_writer: cannot write the sprite clip %s\n", clip.name.c_str());
            ok = false;
        }
    }
    for (const loadingscreen::Clip &clip : loadingscreen::Clips()) {
        if (!WriteLoadingClip(clip)) {
            std::fprintf(stderr, "clip_writer: cannot write the sprite clip %s\n", clip.name);
            ok = false;
        }
    }
    MemoryPool::ReportLeaksAndRelease();
    return ok ? 0 : 1;
}

/*
 * Builds the parts that enemy prefabs share, each helper adding to an object the caller passes in.
 * AddModel hangs the animated mesh under the root and returns it, so that string bones and trails
 * can be put beneath it. Sounds and clips keep the order of their lists, because enemy code picks
 * them by index.
 */
#include "tools/demo_scenes/EnemyPrefabCommon.h"

#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "tools/demo_scenes/DemoObjects.h"

#include <string>

namespace demo::enemy {

void AddSounds(GameObject *object, std::span<const char *const> names) {
    SoundPlayer *player = object->AddComponent<SoundPlayer>();
    player->sounds.clear();
    for (const char *name : names) {
        SoundPlayer::SoundInstance sound;
        sound.assetName.soundName = name;
        // The file name's prefix decides looping: "Enemies\Turret\L_04_Hum" loops,
        // "Enemies\Turret\03_Hit" plays once. The backslash keeps an "L_" inside a name from
        // matching.
        sound.type = SoundType{std::string(name).find("\\L_") != std::string::npos ? SOUND_LOOP : SOUND_ONE_SHOT};
        player->sounds.push_back(sound);
    }
}

void AddTreeAgent(GameObject *object, const char *tree) {
    BehaviourAgent *agent = object->AddComponent<BehaviourAgent>();
    agent->data_ = BehaviourTreeData{tree};
}

GameObject *AddModel(GameObject *root, std::uint64_t uid, const char *name, std::span<const char *const> clips,
                     std::uint32_t mesh, float centreHeight) {
    // Lowers the model from the body's centre to its base: with the root at 0.75 and centreHeight
    // 0.75, its origin lands at 0. The half turn also flips x and z for everything placed beneath
    // it.
    GameObject *model = Child(name, uid, root, {{0.0f, -centreHeight, 0.0f}, {0.0f, 180.0f, 0.0f}});
    Animator *animator = model->AddComponent<Animator>();
    for (const char *clip : clips) {
        animator->animatorClips.push_back(AnimatorClip{clip});
    }
    VulkanRenderer *renderer = Render(model, mesh, VulkanRenderer::kNone, true);
    renderer->colorEmissive = Color(0.0f, 0.0f, 0.0f, 1.0f);
    model->AddComponent<ShakeObject>();
    return model;
}

void AddStringBone(GameObject *model, const char *name, std::uint64_t uid, const Vector3D &at, float thickness,
                   const Color &colour) {
    // The position is in the model's turned space, so x = 0.3 here lies at -0.3 from the root.
    GameObject *bone = Child(name, uid, model, {at});
    LineRenderer *line = bone->AddComponent<LineRenderer>();
    line->thickness = thickness;
    line->colorStart = colour;
    line->colorEnd = colour;
}

void AddTrail(GameObject *parent, const char *name, std::uint64_t uid, float duration, float thickness,
              const Color &glow) {
    GameObject *trailObject = Child(name, uid, parent, {});
    TrailRenderer *trail = trailObject->AddComponent<TrailRenderer>();
    trail->duration = duration;
    trail->interval = 0.02f;
    trail->thickness = thickness;
    trail->colorStart = glow;
    // Same colour at zero alpha, so the trail fades out without changing hue.
    trail->colorEnd = Color(glow.r, glow.g, glow.b, 0.0f);
}

} // namespace demo::enemy

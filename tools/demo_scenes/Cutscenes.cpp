// "IntroCutscene": three pictures that fade in and out while a line or two of text is typed under each, each
// picture slowly zooming or panning; holding F (or the pad's B) empties the skip gauge in the top right corner and
// leaves for the training level. Built object by object and written with the engine's scene writer.
#include "tools/demo_scenes/Cutscenes.h"

#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/CutsceneManager.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/GameSystems/Camera/CutscenePage.h"
#include "EngineLib/GameSystems/UI/Dialogue.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tools/demo_scenes/DemoObjects.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace demo {

namespace {

// Texture slots of the pictures (tools/ui_textures).
constexpr std::uint32_t kIntroPage1 = 290; // then IntroPage2, IntroPage3
constexpr std::uint32_t kSkipGauge = 294;
constexpr std::uint32_t kTextFont = 1; // DejaVuSans

// A 512 x 256 picture is undistorted on a 16 by 9 screen at scale x : y of 2 x 9/16 = 1.125. The pages' own scale
// makes the transitions' end scales (2, 1) and (2.66, 1.33), both 2 : 1, come out at that ratio: a page scale of
// (1.3, 2.311) gives a picture 0.65 of the screen's half-width on each side of its centre.
constexpr Vector3D kPageScale{1.3f, 2.311f, 1.0f};
constexpr Vector3D kPage3Scale{1.0f, 1.778f, 1.0f};
// The pictures sit a little above the middle, clear of the text box at the bottom.
constexpr float kPageHeight = -0.12f;

struct PageContent {
    const char *name;
    Vector3D pageScale;
    Vector3D imageScale;    // the start of the zoom
    Vector3D imagePosition; // the start of the pan
    std::vector<std::string> lines;
};

void AddPage(const PageContent &content, std::uint32_t texture, std::uint64_t uid, std::uint64_t pages) {
    GameObject *page = Place(content.name, uid, pages, {{0.0f, kPageHeight, 0.0f}, {}, content.pageScale});
    CutscenePage *cutscenePage = page->AddComponent<CutscenePage>();
    // About two thirds of a second to fade in or out at 60 updates a second; a second and a half after the text.
    cutscenePage->fadeInSpeed_ = 0.025f;
    cutscenePage->fadeOutSpeed_ = 0.025f;
    cutscenePage->waitTime_ = 1.5f;
    page->AddComponent<CutsceneTransition>()->duration = 5.0f;

    GameObject *image = Place(CutsceneChild::kImage, uid + 1, uid, {content.imagePosition, {}, content.imageScale});
    SpriteRenderer *sprite = image->AddComponent<SpriteRenderer>();
    sprite->indexSprite = VulkanTextureData{texture};
    sprite->sortingOrder = 0;
    sprite->color = Color(1.0f, 1.0f, 1.0f, 0.0f);

    GameObject *text = Place(CutsceneChild::kDialogue, uid + 2, uid, {});
    Dialogue *dialogue = text->AddComponent<Dialogue>();
    dialogue->stutterDuration = 0.03f;
    dialogue->dialogueIntervalDuration = 2.0f;
    dialogue->lines.clear();
    for (const std::string &line : content.lines) {
        dialogue->lines.emplace_back(line);
    }
}

} // namespace

bool WriteIntroCutscene() {
    Scene *scene = MemoryPool::New<Scene>(CutsceneScene::kIntro);
    // Only the sprites and the text draw: a plain black screen behind them.
    GameObject *camera = Camera(8001, 0, {0.0f, 0.0f, -5.0f}, Color(0.0f, 0.0f, 0.0f, 1.0f));
    camera->GetComponent<VulkanCamera>()->clearWithSkybox = false;

    // The text box near the bottom of the screen, below the pictures: its first line's baseline at 0.7 of the
    // half-height down, its lines about a twelfth of the screen's height apart, some 37 characters to a row.
    GameObject *box = Place(CutsceneChild::kDialogueBox, 8002, 0, {{-0.75f, 0.7f, 0.0f}});
    FontRenderer *text = box->AddComponent<FontRenderer>();
    text->indexFont.fontIndex = kTextFont;
    text->isScreenSpace = true;
    text->fontSize = 15.0f;
    text->lineSpacing = 40.0f;
    text->color = Color(0.95f, 0.92f, 0.82f, 1.0f);
    text->sortingOrder = 10;

    GameObject *cutscene = Place("Cutscene", 8003, 0, {});
    cutscene->AddComponent<CutsceneManager>()->timeNeededToSkip_ = 1.0f;
    Place(CutsceneChild::kPages, 8004, 8003, {});
    const PageContent pages[] = {
        {CutscenePageName::kPage1,
         kPageScale,
         {1.6f, 0.8f, 1.6f},
         {0.0f, 0.0f, 0.0f},
         {"The workshop went quiet one winter,~but one puppet kept its strings taut.",
          "Its maker was gone. The hands that~held the bar were not."}},
        {CutscenePageName::kPage2,
         kPageScale,
         {2.0f, 1.0f, 2.0f},
         {0.25f, 0.0f, 0.0f},
         {"Down in the old hall the lanterns~woke, one after another.", "Something else woke with them."}},
        {CutscenePageName::kPage3,
         kPage3Scale,
         {2.0f, 1.0f, 1.0f},
         {0.0f, 0.0f, 0.0f},
         {"Take up the bar and learn the strings.~The hall will teach you the rest."}},
    };
    std::uint64_t uid = 8010;
    std::uint32_t texture = kIntroPage1;
    for (const PageContent &page : pages) {
        AddPage(page, texture, uid, 8004);
        uid += 10;
        ++texture;
    }

    // The skip gauge in the top right corner: a 128 x 128 picture, square on the screen at scale 0.25 : 0.444.
    Place(CutsceneChild::kSkip, 8005, 8003, {{0.86f, -0.78f, 0.0f}});
    GameObject *gauge = Place(CutsceneChild::kSkipGauge, 8006, 8005, {{}, {}, {0.25f, 0.444f, 1.0f}});
    SpriteRenderer *gaugeSprite = gauge->AddComponent<SpriteRenderer>();
    gaugeSprite->indexSprite = VulkanTextureData{kSkipGauge};
    gaugeSprite->sortingOrder = 20;
    Place(CutsceneChild::kPressToContinue, 8007, 8003, {});

    const bool written = Serializer::WriteScene(scene, "Assets\\Scenes\\IntroCutscene.scn");
    std::cout << (written ? "Wrote " : "Failed to write ") << "Assets\\Scenes\\IntroCutscene.scn" << std::endl;
    MemoryPool::Delete(scene);
    return written;
}

} // namespace demo

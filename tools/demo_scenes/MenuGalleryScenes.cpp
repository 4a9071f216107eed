// The level select and the report screens, object by object. Sprites are screen sprites: one spans a quarter of its
// scale to either side of its centre, and a square picture is undistorted on a 16 by 9 screen at scale x : y = 9 : 16.
#include "tools/demo_scenes/MenuGalleryScenes.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/ButtonLayoutHelper.h"
#include "EngineLib/GameSystems/UI/HighlightButton.h"
#include "EngineLib/GameSystems/UI/LevelSelectMenu.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <cstdint>

namespace demo {

namespace {

// The pictures' slots (Assets/README.txt, UI).
enum Slot : std::uint32_t {
    kBack = 209,
    kReports = 214,
    kLevel1 = 217,
    kLevel2 = 218,
    kBoss = 219,
    kTitleLevelSelect = 232,
    kTitleReports = 234,
    kMapLevel1 = 260,
    kMapLevel2 = 261,
    kMapBoss = 262,
    kTint = 263,
    // Report 1's picture. Report id reads slot kReport1 + id - 1, so the eighteen pictures must
    // fill slots 264 to 281 without a gap.
    kReport1 = 264,
};

// A 256 x 64 label's button.
constexpr float kLabelX = 0.2f;
// 0.2 x 16 to 0.089 x 9 is 3.2 to 0.8, the label's own 4 to 1.
constexpr float kLabelY = 0.089f;
// A report button: its square picture, small.
constexpr float kReportX = 0.0675f;
constexpr float kReportY = 0.12f;

SpriteRenderer *Sprite(GameObject *object, std::uint32_t slot, std::int32_t order) {
    SpriteRenderer *sprite = object->AddComponent<SpriteRenderer>();
    sprite->indexSprite = VulkanTextureData{slot};
    sprite->sortingOrder = order;
    return sprite;
}

// The sprite's scale is twice (colX, colY), which keeps picture and hit rectangle the same size:
// colX 0.2 gives scale 0.4, and a quarter of that, 0.1, lies to either side. No neighbours are set
// here; a caller that needs them fills buttonNameArray_ itself.
Button *AddButton(const MenuObjectMaker &make, GameObject *screen, const std::string &name, std::int32_t func,
                  const std::string &args, std::uint32_t slot, float x, float y, float colX = kLabelX,
                  float colY = kLabelY) {
    GameObject *object = make(name, screen, {{x, y, 0.0f}, {}, {2.0f * colX, 2.0f * colY, 1.0f}});
    Sprite(object, slot, 2);
    Button *button = object->AddComponent<Button>();
    button->func_ = ButtonFunction{func};
    button->args = args;
    button->colX_ = colX;
    button->colY_ = colY;
    return button;
}

void Title(const MenuObjectMaker &make, GameObject *screen, std::uint32_t slot) {
    GameObject *title = make("Title", screen, {{0.0f, -0.6f, 0.0f}, {}, {0.8f, 0.178f, 1.0f}});
    Sprite(title, slot, 1);
}

// Gives null when the screen has no child of that name, so callers test the result before they
// link to it.
Button *Find(GameObject *screen, const char *name) {
    Transform *found = screen->transform_.FindChild(name, false);
    return found != nullptr ? found->GetGameObject()->GetComponent<Button>() : nullptr;
}

} // namespace

void FillLevelSelectScreen(GameObject *screen, const MenuObjectMaker &make) {
    using namespace LevelSelectChild;
    Title(make, screen, kTitleLevelSelect);
    const struct {
        const char *name;
        const char *args;
        std::uint32_t slot;
        float x;
    } levels[] = {{kLevel1Button, kLevel1Args, kLevel1, -0.5f},
                  {kLevel2Button, kLevel2Args, kLevel2, 0.0f},
                  {kBossButton, kBossArgs, kBoss, 0.5f}};
    for (const auto &level : levels) {
        Button *button = AddButton(make, screen, level.name, BUTTON_LOAD_LEVEL, level.args, level.slot, level.x, -0.3f);
        button->owner_.Get()->AddComponent<HighlightButton>();
    }
    AddButton(make, screen, MenuChild::kBackButton, BUTTON_SCREEN_TO_MAIN, MenuScreen::kLevelSelect, kBack, 0.0f, 0.6f)
        ->defaultSelected_ = true;
    for (const auto &[name, slot] :
         {std::pair{MenuChild::kMapLevel1, kMapLevel1}, std::pair{MenuChild::kMapLevel2, kMapLevel2},
          std::pair{MenuChild::kMapBoss, kMapBoss}}) {
        // y grows downwards. Scale 1.6 reaches 0.4 up and down from 0.15, so a map fills -0.25 to
        // 0.55, just between the level buttons (lower edge about -0.256) and the back button
        // (upper edge about 0.556). The three maps share this place and would cover each other if
        // shown together.
        GameObject *map = make(name, screen, {{0.0f, 0.15f, 0.0f}, {}, {0.9f, 1.6f, 1.0f}});
        Sprite(map, slot, 1);
        map->SetActive(false, true);
    }
    screen->AddComponent<LevelSelectMenu>();
}

void FillReportScreen(GameObject *screen, const MenuObjectMaker &make) {
    Title(make, screen, kTitleReports);
    for (int id = 1; id <= ReportChild::kReportCount; ++id) {
        // With nine to a column, ids 1 and 10 both give row 0, and ids 9 and 18 give row 8.
        const int row = (id - 1) % ButtonLayoutHelper::kColumnLength;
        const float x = id <= ButtonLayoutHelper::kColumnLength ? -0.3f : 0.3f;
        // Rows run from -0.4 to 0.6. A button is 0.12 high, so the step of 0.125 leaves 0.005
        // between two of them; with kReportY above 0.125 their hit rectangles would overlap.
        const float y = -0.4f + 0.125f * static_cast<float>(row);
        Button *button = AddButton(make, screen, ReportChild::Button(id), BUTTON_OPEN_REPORT, "",
                                   kReport1 + static_cast<std::uint32_t>(id - 1), x, y, kReportX, kReportY);
        button->owner_.Get()->AddComponent<ButtonLayoutHelper>();
    }
    Button *back = AddButton(make, screen, MenuChild::kBackButton, BUTTON_CLOSE_REPORT, "", kBack, 0.0f, 0.75f);
    back->defaultSelected_ = true;
    back->owner_.Get()->AddComponent<ButtonLayoutHelper>();

    // The group itself stays active and its children are hidden one by one, so one report and the
    // tint can be shown without the others.
    GameObject *group = make(MenuChild::kReportGroup, screen, {});
    for (int id = 1; id <= ReportChild::kReportCount; ++id) {
        GameObject *report = make(ReportChild::Report(id), group, {{0.0f, 0.05f, 0.0f}, {}, {0.9f, 1.6f, 1.0f}});
        // Order 6 puts the report over the tint at 5, which in turn lies over the buttons at 2.
        Sprite(report, kReport1 + static_cast<std::uint32_t>(id - 1), 6);
        SoundPlayer *recording = make(ReportChild::Audio(id), report, {})->AddComponent<SoundPlayer>();
        // The sound's name ends in the report object's own name, so a change to
        // ReportChild::Report moves both.
        recording->sounds[0].assetName.soundName = "UI\\Reports\\" + ReportChild::Report(id);
        recording->sounds[0].type = SoundType{SOUND_2D};
        report->SetActive(false, true);
    }
    GameObject *tint = make(ReportChild::kTint, group, {{}, {}, {4.0f, 4.0f, 1.0f}});
    Sprite(tint, kTint, 5);
    tint->SetActive(false, true);
    screen->AddComponent<ReportSelectMenu>();
}

void AddGalleryReportsButton(GameObject *gallery, const MenuObjectMaker &make) {
    // Halfway between "Credits" at 0 and "Back" at 0.5. Both must have been made before this call,
    // or the links below are skipped.
    Button *reports = AddButton(make, gallery, "Reports", BUTTON_OPEN_REPORTS, "", kReports, 0.0f, 0.25f);
    reports->buttonNameArray_ = {"Credits", "Back", "", ""};
    // "Credits" keeps "Back" as its upper neighbour, so going down runs Credits, Reports, Back and
    // round to Credits again.
    if (Button *credits = Find(gallery, "Credits")) {
        credits->buttonNameArray_[1] = "Reports";
    }
    if (Button *back = Find(gallery, "Back")) {
        back->buttonNameArray_[0] = "Reports";
    }
}

} // namespace demo

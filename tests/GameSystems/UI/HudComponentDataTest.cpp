// The stored data of the HUD's components: their tables as files name them, their defaults, their registry
// entries, a prefab of all of them with every stored value changed that writes, reads back and writes again
// unchanged, and the translucent object's binding by uid.
#include "EngineLib/GameSystems/UI/AttackPrompt.h"
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"
#include "EngineLib/GameSystems/UI/ColourDistanceDisplay.h"
#include "EngineLib/GameSystems/UI/DeadPuppetScreenEffect.h"
#include "EngineLib/GameSystems/UI/DeployPrompt.h"
#include "EngineLib/GameSystems/UI/EnemyHealthbarController.h"
#include "EngineLib/GameSystems/UI/HealthbarController.h"
#include "EngineLib/GameSystems/UI/LoadingPetal.h"
#include "EngineLib/GameSystems/UI/LowHpPlayerScreenEffect.h"
#include "EngineLib/GameSystems/UI/PlayerHealthbarController.h"
#include "EngineLib/GameSystems/UI/ReturnPrompt.h"
#include "EngineLib/GameSystems/UI/RevivePrompt.h"
#include "EngineLib/GameSystems/UI/TranslucentObject.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using HudComponentData = testing_support::ObjectWorld;
using testing_support::ExpectTableRows;

// Each expected row is a name, a type code, a number that is 0 in these tables, and the
// descriptive text or null. The codes are written out as literals, so a renumbering of the
// property types fails here instead of passing with both sides changed together. A kTable row
// holds no value: its name is that of another table, such as the one of a base class.
constexpr std::size_t kFloat = 2, kBool = 1, kString = 3, kVector = 5, kColour = 12, kObject = 24, kTable = 41;

// The expected names are spelled out because files refer to values by them. A member can be
// renamed freely as long as its row keeps its name; changing a row's name or type changes what
// stored files mean.
TEST_F(HudComponentData, TheTablesAsTheFilesNameThem) {
    ExpectTableRows(HealthbarController::PropertyTable(), "HealthbarController",
                    {{"Component", kTable, 0, nullptr},
                     {"maxHealth_", kFloat, 0, "Character's Max Health"},
                     {"currentHealth_", kFloat, 0, "Character's Current Health"},
                     {"healthPercent_", kFloat, 0, "Character's Current/Max Health ratio"},
                     {"healthUpdating_", kBool, 0, "Checks if Health is Updating"},
                     {"timer_", kFloat, 0, "How fsat the Health will Update"},
                     {"valuePerFrame_", kFloat, 0, "Percentage of healthbar changed per frame"}});
    // The base row here is HealthbarController, not Component: the health values and the enable
    // switch are reached through that table, and only the delay and the shake values are the
    // player bar's own.
    ExpectTableRows(PlayerHealthbarController::PropertyTable(), "PlayerHealthbarController",
                    {{"HealthbarController", kTable, 0, nullptr},
                     {"delay_", kFloat, 0, "Delay before the other Sub bar updates"},
                     {"shakeIntensity_", kFloat, 0, "Amount of Shake"},
                     {"shakeDuration_", kFloat, 0, "Duration of Shake"}});
    // Only Component is listed, although an enemy bar has the health members too. They are
    // therefore left out of files, which the round trip below relies on when it expects a single
    // stored value for this class.
    ExpectTableRows(EnemyHealthbarController::PropertyTable(), "EnemyHealthbarController",
                    {{"Component", kTable, 0, nullptr}});
    ExpectTableRows(ButtonPrompt::PropertyTable(), "ButtonPrompt",
                    {{"Component", kTable, 0, nullptr},
                     {"fadeDuration_", kFloat, 0, "Duration for fading in/out"},
                     {"idleDuration_", kFloat, 0, "Duration for idle"},
                     {"keyboardAnimName_", kString, 0, "Name Of keyboard Animation"},
                     {"controllerAnimName_", kString, 0, "Name Of controller Animation"},
                     {"repeat_", kBool, 0, "If true, will be able to trigger repeatedly, else will only trigger once"},
                     {"triggeredByPuppet", kBool, 0, "Triggerable by Puppet"},
                     {"triggeredByPlayer", kBool, 0, "Triggerable by Player"}});
    // Both prompts add no value of their own, so one pair of rows serves for the two. The loop
    // holds pointers to the tables, which works because PropertyTable() returns a reference to an
    // object that can have its address taken.
    for (const auto &[table, name] : {std::pair{&ReturnPrompt::PropertyTable(), "ReturnPrompt"},
                                      std::pair{&DeployPrompt::PropertyTable(), "DeployPrompt"}}) {
        ExpectTableRows(*table, name, {{"Component", kTable, 0, nullptr}, {"ButtonPrompt", kTable, 0, nullptr}});
    }
    // Component is named directly and again at the head of ButtonPrompt's own table; the two
    // kTable rows come before the one value this class adds.
    ExpectTableRows(AttackPrompt::PropertyTable(), "AttackPrompt",
                    {{"Component", kTable, 0, nullptr},
                     {"ButtonPrompt", kTable, 0, nullptr},
                     {"offset_", kVector, 0, "Offset from the camera"}});
    // No ButtonPrompt row here: the fade and idle durations are this class's own rows, and it has
    // two pairs of animation names, one for reviving and one for pulling, where a ButtonPrompt has
    // one pair.
    ExpectTableRows(RevivePrompt::PropertyTable(), "RevivePrompt",
                    {{"Component", kTable, 0, nullptr},
                     {"fadeDuration_", kFloat, 0, "Duration for fading in/out"},
                     {"idleDuration_", kFloat, 0, "Duration for idle"},
                     {"keyboardReviveAnimName_", kString, 0, "Name Of keyboard Animation"},
                     {"controllerReviveAnimName_", kString, 0, "Name Of controller Animation"},
                     {"keyboardPullAnimName_", kString, 0, "Name Of keyboard Animation"},
                     {"controllerPullAnimName_", kString, 0, "Name Of controller Animation"}});
    // The row names of the two screen effects are phrases and not member names: "Hp To Start
    // Effect" stands for hpThreshold_ and "Minimum Alpha" for minAlpha_. They have no descriptive
    // text, hence the null in the last column.
    ExpectTableRows(LowHpPlayerScreenEffect::PropertyTable(), "LowHpPlayerScreenEffect",
                    {{"Component", kTable, 0, nullptr},
                     {"Hp To Start Effect", kFloat, 0, nullptr},
                     {"Fade In Speed", kFloat, 0, nullptr},
                     {"Fade Out Speed", kFloat, 0, nullptr},
                     {"Minimum Alpha", kFloat, 0, nullptr}});
    ExpectTableRows(DeadPuppetScreenEffect::PropertyTable(), "DeadPuppetScreenEffect",
                    {{"Component", kTable, 0, nullptr},
                     {"Fade In Speed", kFloat, 0, nullptr},
                     {"Fade Out Speed", kFloat, 0, nullptr},
                     {"Minimum Alpha", kFloat, 0, nullptr}});
    // The timers, state_ and lastStringLength_ have no row: they are the display's running state
    // and are not stored. A member added to the class needs a row here only if files are to carry
    // it.
    ExpectTableRows(ColourDistanceDisplay::PropertyTable(), "ColourDistanceDisplay",
                    {{"Component", kTable, 0, nullptr},
                     {"maxFontSize_", kFloat, 0, "Max font size"},
                     {"offset_", kVector, 0, "offset position"},
                     {"minCol_", kColour, 0, "Colour at Min distance"},
                     {"maxCol_", kColour, 0, "Colour at Max distance"},
                     {"defaultCol", kColour, 0, "Default Colour"},
                     {"overstretchCol_", kColour, 0, "Overstretched Colour"},
                     {"shakeIntensity_", kFloat, 0, "Intensity of the shake"},
                     {"shakeCooldown_", kFloat, 0, "Cooldown of the shake"},
                     {"shakeDuration_", kFloat, 0, "Duration of the shake"}});
    // The object is stored by its uid and not by a pointer; OnInit turns the uid into a renderer,
    // as the binding test at the end shows.
    ExpectTableRows(TranslucentObject::PropertyTable(), "TranslucentObject",
                    {{"Component", kTable, 0, nullptr}, {"Object ID", kObject, 0, "ID of object to dither"}});
    ExpectTableRows(LoadingPetal::PropertyTable(), "LoadingPetal",
                    {{"Component", kTable, 0, nullptr}, {"time", kFloat, 0, "temp text"}});
}

TEST_F(HudComponentData, TheDefaults) {
    // The objects are constructed directly, without a game object and without OnInit, so these are
    // the values that construction alone gives.
    const PlayerHealthbarController bar;
    EXPECT_EQ(bar.maxHealth_, 0.0f);
    // The seconds a drain lasts: at 60 frames a second, 0.2 s are 12 frames.
    EXPECT_EQ(bar.timer_, 0.2f);
    EXPECT_FALSE(bar.healthUpdating_);
    EXPECT_EQ(bar.delay_, 0.0f);
    EXPECT_EQ(bar.shakeIntensity_, 0.05f);
    EXPECT_EQ(bar.shakeDuration_, 0.2f);
    const ButtonPrompt prompt;
    EXPECT_TRUE(prompt.repeat_);
    EXPECT_TRUE(prompt.triggeredByPuppet);
    EXPECT_TRUE(prompt.triggeredByPlayer);
    // Both phases start as done, so a new prompt has no fade or idle time running.
    EXPECT_TRUE(prompt.fadeDone_);
    EXPECT_TRUE(prompt.idleDone_);
    EXPECT_EQ(prompt.baseScale_, Vector3D(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(AttackPrompt().offset_, Vector3D(0.0f, 0.0f, 0.0f));
    const LowHpPlayerScreenEffect lowHp;
    // Exact comparison is fine for these floats, since nothing is computed: the member and the
    // literal are the same constant.
    EXPECT_EQ(lowHp.hpThreshold_, 20.0f);
    EXPECT_EQ(lowHp.fadeInSpeed_, 0.0f);
    EXPECT_FALSE(lowHp.fadingIn_);
    const ColourDistanceDisplay display;
    EXPECT_EQ(display.maxFontSize_, 50.0f);
    EXPECT_EQ(display.minCol_, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(display.maxCol_, Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(display.defaultCol, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(display.overstretchCol_, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(display.shakeCooldown_, 0.2f);
    EXPECT_EQ(display.shakeDuration_, 0.1f);
    EXPECT_EQ(display.state_, ColourDistanceDisplay::kHidden);
    EXPECT_EQ(display.lastStringLength_, 10.0f);
    // The braced list copies the three timers, so the loop reads copies and the display is
    // untouched. Each starts done, which means that Advance leaves it alone until Restart is
    // called.
    for (const ColourDistanceDisplay::Timer &timer :
         {display.appearTimer_, display.shakeTimer_, display.disappearTimer_}) {
        EXPECT_EQ(timer.duration, 0.25f);
        EXPECT_EQ(timer.elapsed, 0.0f);
        EXPECT_TRUE(timer.done);
    }
    EXPECT_EQ(display.blendTimer_.duration, 0.1f);
    // Uid 0 means that no object is named; OnInit then binds nothing.
    EXPECT_EQ(TranslucentObject().objID_.objectUid, 0u);
    EXPECT_EQ(LoadingPetal().time, 1.0f);
}

// The display's timer: it completes when the elapsed time reaches its duration, then starts over from 0 once it is
// restarted; a restart keeps the elapsed time.
TEST_F(HudComponentData, ADisplayTimerCompletesAtItsDurationAndARestartKeepsTheElapsedTime) {
    // The fields are duration, elapsed and done, in that order. 0.25 and 0.125 are exact in
    // binary, so two steps of 0.125 add up to the duration with no rounding and the checks can use
    // plain equality.
    ColourDistanceDisplay::Timer timer{0.25f, 0.0f, true};
    timer.Advance(0.1f);
    EXPECT_EQ(timer.elapsed, 0.0f) << "a done timer stands";
    timer.Restart();
    timer.Advance(0.125f);
    EXPECT_FALSE(timer.done);
    EXPECT_EQ(timer.elapsed, 0.125f);
    // 0.125 + 0.125 equals 0.25, so reaching the duration is enough and passing it is not needed.
    // The timer sets elapsed back to 0 at completion, not at the next Restart.
    timer.Advance(0.125f);
    EXPECT_TRUE(timer.done);
    EXPECT_EQ(timer.elapsed, 0.0f);
    // Sets up a restart partway: from 0.2 a step of 0.05 reaches 0.25 and completes the timer. Had
    // Restart cleared the elapsed time, the same step would leave it at 0.05 and not done.
    timer.elapsed = 0.2f;
    timer.Restart();
    EXPECT_EQ(timer.elapsed, 0.2f);
    timer.Advance(0.05f);
    EXPECT_TRUE(timer.done);
}

// A registry name includes the "class " prefix, and the component made must report the same text
// in typeName_. The abstract idea of a bar is not an entry: only the player's and the enemy's bars
// can be added by name.
TEST_F(HudComponentData, EachIsAddedByItsTypeNameAndTheBarsBaseIsNot) {
    // Each name is paired with a check of the class made. Lambdas without captures convert to
    // plain function pointers, so they fit in the map. ButtonPrompt is compared by typeid because
    // the return, deploy and attack prompts derive from it: a dynamic_cast would accept any of
    // them in its place.
    const std::map<std::string, bool (*)(Component *)> classes = {
        {"class PlayerHealthbarController",
         [](Component *c) { return !!dynamic_cast<PlayerHealthbarController *>(c); }},
        {"class EnemyHealthbarController", [](Component *c) { return !!dynamic_cast<EnemyHealthbarController *>(c); }},
        {"class ButtonPrompt", [](Component *c) { return typeid(*c) == typeid(ButtonPrompt); }},
        {"class ReturnPrompt", [](Component *c) { return !!dynamic_cast<ReturnPrompt *>(c); }},
        {"class DeployPrompt", [](Component *c) { return !!dynamic_cast<DeployPrompt *>(c); }},
        {"class AttackPrompt", [](Component *c) { return !!dynamic_cast<AttackPrompt *>(c); }},
        {"class RevivePrompt", [](Component *c) { return !!dynamic_cast<RevivePrompt *>(c); }},
        {"class LowHpPlayerScreenEffect", [](Component *c) { return !!dynamic_cast<LowHpPlayerScreenEffect *>(c); }},
        {"class DeadPuppetScreenEffect", [](Component *c) { return !!dynamic_cast<DeadPuppetScreenEffect *>(c); }},
        {"class ColourDistanceDisplay", [](Component *c) { return !!dynamic_cast<ColourDistanceDisplay *>(c); }},
        {"class TranslucentObject", [](Component *c) { return !!dynamic_cast<TranslucentObject *>(c); }},
        {"class LoadingPetal", [](Component *c) { return !!dynamic_cast<LoadingPetal *>(c); }},
    };
    GameObject *object = Make("HUD");
    for (const auto &[name, isIt] : classes) {
        SCOPED_TRACE(name);
        Component *added = ComponentRegistry::AddComponent(name.c_str(), object);
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(isIt(added));
        EXPECT_EQ(added->typeName_, name);
        // Clone is called through the base pointer, so a class that inherits its parent's Clone
        // would yield a copy of the parent's type and fail the check. The copy is deleted here by
        // the test, while the added component stays on the object until the object is destroyed.
        Component *copy = added->Clone();
        EXPECT_TRUE(isIt(copy)) << "the copy is of the same class";
        MemoryPool::Delete(copy);
    }
    // The shared base has a property table but no registry entry, and asking for it gives null.
    EXPECT_EQ(ComponentRegistry::AddComponent("class HealthbarController", object), nullptr);
    GameObject::Destroy(object);
}

// Each stored value is moved off its default first. A value that was skipped in writing or reading
// would come back as the default, and the loss would go unnoticed if the default were what had
// been set.
TEST_F(HudComponentData, APrefabWithEveryValueChangedRoundTripsByteForByte) {
    GameObject *root = Make("HUD");
    const auto child = [&](const char *name) { return MakeChild(root, name); };
    auto *bar = child("PlayerBar")->AddComponent<PlayerHealthbarController>();
    bar->maxHealth_ = 80.0f;
    bar->currentHealth_ = 35.0f;
    // Consistent with the two values above: 35 / 80 = 0.4375.
    bar->healthPercent_ = 0.4375f;
    bar->healthUpdating_ = true;
    bar->timer_ = 0.125f;
    bar->valuePerFrame_ = 1.5f;
    bar->delay_ = 0.3f;
    bar->shakeIntensity_ = 0.07f;
    bar->shakeDuration_ = 0.35f;
    auto *enemyBar = child("EnemyBar")->AddComponent<EnemyHealthbarController>();
    enemyBar->maxHealth_ = 70.0f; // not stored: an enemy bar always starts from the defaults
    // The offset f keeps the four prompts apart: the fade durations become 0.3, 0.8, 1.3 and 1.8,
    // so values read into the wrong prompt would not match. The switches are set to false because
    // they default to true.
    const auto setPrompt = [](ButtonPrompt *p, float f) {
        p->fadeDuration_ = 0.3f + f;
        p->idleDuration_ = 1.25f + f;
        p->keyboardAnimName_ = "Prompt_KB_Deploy";
        p->controllerAnimName_ = "Prompt_Ctrl_Deploy";
        p->repeat_ = false;
        p->triggeredByPuppet = false;
        p->triggeredByPlayer = false;
    };
    auto *button = child("ButtonPrompt")->AddComponent<ButtonPrompt>();
    setPrompt(button, 0.0f);
    auto *back = child("ReturnPrompt")->AddComponent<ReturnPrompt>();
    setPrompt(back, 0.5f);
    auto *out = child("DeployPrompt")->AddComponent<DeployPrompt>();
    setPrompt(out, 1.0f);
    auto *attack = child("AttackPrompt")->AddComponent<AttackPrompt>();
    setPrompt(attack, 1.5f);
    attack->offset_ = Vector3D(0.5f, 2.25f, -0.75f);
    auto *revive = child("RevivePrompt")->AddComponent<RevivePrompt>();
    revive->fadeDuration_ = 0.4f;
    revive->idleDuration_ = 0.9f;
    revive->keyboardReviveAnimName_ = "Prompt_KB_Revive";
    revive->controllerReviveAnimName_ = "Prompt_Ctrl_Revive";
    revive->keyboardPullAnimName_ = "Prompt_KB_Pull";
    revive->controllerPullAnimName_ = "Prompt_Ctrl_Pull";
    auto *lowHp = child("LowHp")->AddComponent<LowHpPlayerScreenEffect>();
    lowHp->hpThreshold_ = 12.5f;
    lowHp->fadeInSpeed_ = 2.0f;
    lowHp->fadeOutSpeed_ = 1.5f;
    lowHp->minAlpha_ = 0.25f;
    auto *dead = child("DeadPuppet")->AddComponent<DeadPuppetScreenEffect>();
    dead->fadeInSpeed_ = 3.0f;
    dead->fadeOutSpeed_ = 2.5f;
    dead->minAlpha_ = 0.125f;
    auto *display = child("Distance")->AddComponent<ColourDistanceDisplay>();
    display->maxFontSize_ = 64.0f;
    display->offset_ = Vector3D(0.0f, 1.5f, 0.25f);
    display->minCol_ = Color(0.9f, 0.1f, 0.1f, 1.0f);
    display->maxCol_ = Color(0.1f, 0.9f, 0.2f, 0.5f);
    display->defaultCol = Color(0.5f, 0.5f, 0.5f, 0.75f);
    display->overstretchCol_ = Color(1.0f, 0.5f, 0.0f, 1.0f);
    display->shakeIntensity_ = 0.04f;
    display->shakeCooldown_ = 0.3f;
    display->shakeDuration_ = 0.15f;
    auto *translucent = child("Wall")->AddComponent<TranslucentObject>();
    // This is 2^62 + 219, more than a double can hold exactly: at that size doubles are 1024
    // apart, and it would come back as 2^62. The uid has to survive as a full 64-bit integer.
    translucent->objID_.objectUid = 4611686018427388123ull;
    auto *petal = child("Petal")->AddComponent<LoadingPetal>();
    petal->time = 2.5f;

    // Each component is paired with a fresh one of the same class that supplies the defaults. The
    // order matters: written is filled in this order, and the children array further down is
    // matched to it by index.
    const std::vector<std::pair<Component *, Component *>> components = {
        {bar, MemoryPool::New<PlayerHealthbarController>()},
        {enemyBar, MemoryPool::New<EnemyHealthbarController>()},
        {button, MemoryPool::New<ButtonPrompt>()},
        {back, MemoryPool::New<ReturnPrompt>()},
        {out, MemoryPool::New<DeployPrompt>()},
        {attack, MemoryPool::New<AttackPrompt>()},
        {revive, MemoryPool::New<RevivePrompt>()},
        {lowHp, MemoryPool::New<LowHpPlayerScreenEffect>()},
        {dead, MemoryPool::New<DeadPuppetScreenEffect>()},
        {display, MemoryPool::New<ColourDistanceDisplay>()},
        {translucent, MemoryPool::New<TranslucentObject>()},
        {petal, MemoryPool::New<LoadingPetal>()},
    };
    std::vector<std::map<std::string, std::string>> written;
    for (const auto &[component, bare] : components) {
        // The enable switch is a stored value too and starts as true, so it must be turned off
        // before the values are read, or the check against the defaults would fail on it.
        component->isEnabled = false;
        SCOPED_TRACE(component->GetName());
        const auto values = testing_support::PropertyValues(*component);
        const auto defaults = testing_support::PropertyValues(*bare);
        // Equal sizes are required before the lookups; at() then throws for a path the defaults
        // lack, so a mismatch cannot pass as a changed value.
        ASSERT_EQ(values.size(), defaults.size());
        for (const auto &[path, text] : values) {
            EXPECT_NE(text, defaults.at(path)) << path << " is still at its default";
        }
        // The texts are kept for the comparison after the round trip; the fresh component has
        // served its purpose and is freed in the same pass.
        written.push_back(values);
        MemoryPool::Delete(bare);
    }
    // Index 1 is the enemy bar in the list above. The 70 given to its maxHealth_ does not appear
    // among its values.
    EXPECT_EQ(written[1].size(), 1u) << "the enemy bar stores its enable switch alone";

    Prefab *prefab = testing_support::RoundTripPrefab(root, "HUD", 900512);
    ASSERT_NE(prefab, nullptr);
    // The child names in the order of components; a component added to the test needs its entry at
    // the same place in both lists.
    const char *children[] = {"PlayerBar",    "EnemyBar",     "ButtonPrompt", "ReturnPrompt",
                              "DeployPrompt", "AttackPrompt", "RevivePrompt", "LowHp",
                              "DeadPuppet",   "Distance",     "Wall",         "Petal"};
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(children[i]);
        // The component is asked for by the common base class, which lets one loop serve for all
        // the classes; the name check that follows confirms which class was read.
        const Component *read = testing_support::ChildComponent<Component>(prefab->root_, children[i]);
        ASSERT_NE(read, nullptr);
        // The original components are still needed here, so root is destroyed only at the end of
        // the test.
        EXPECT_EQ(read->GetName(), components[i].first->GetName());
        EXPECT_EQ(testing_support::PropertyValues(*read), written[i]);
    }
    const auto *readEnemy = testing_support::ChildComponent<EnemyHealthbarController>(prefab->root_, "EnemyBar");
    EXPECT_EQ(readEnemy->maxHealth_, 0.0f) << "read back at its default";
    // Reads the member itself, whereas the loop above compares texts obtained through the property
    // tables.
    EXPECT_EQ(testing_support::ChildComponent<LoadingPetal>(prefab->root_, "Petal")->time, 2.5f);
    MemoryPool::Delete(prefab);
    GameObject::Destroy(root);
}

// Wall carries both a renderer and the translucent component, WallMesh a renderer alone, and Bare
// neither. This separates a lookup by uid from one that merely takes the renderer of the
// component's own object.
TEST_F(HudComponentData, TheTranslucentObjectBindsTheRendererOfTheObjectItNames) {
    GameObject *wall = Make("Wall");
    auto *ownRenderer = wall->AddComponent<VulkanRenderer>();
    GameObject *mesh = Make("WallMesh");
    auto *meshRenderer = mesh->AddComponent<VulkanRenderer>();
    GameObject *bare = Make("Bare");
    auto *translucent = wall->AddComponent<TranslucentObject>();
    struct Row {
        const char *what;
        std::uint64_t uid;
        VulkanRenderer *bound;
    };
    // The first two rows must bind, each to a different renderer. The other three must leave the
    // reference unset: no object named, an object that does not exist, and an object that exists
    // but has nothing to bind.
    const Row rows[] = {
        {"its own object", wall->uid_, ownRenderer},
        {"another object", mesh->uid_, meshRenderer},
        {"uid 0", 0, nullptr},
        {"a uid no object has", 4611686018427387905ull, nullptr},
        {"an object without a renderer", bare->uid_, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Clears what the row before has bound. Without it a row that expects null could meet the
        // old renderer, and one that expects a renderer would not prove that this OnInit found it.
        translucent->renderer_.Reset();
        translucent->objID_.objectUid = row.uid;
        translucent->OnInit();
        EXPECT_EQ(translucent->renderer_.IsSet(), row.bound != nullptr);
        EXPECT_EQ(translucent->Renderer(), row.bound);
    }
    // The named object gone: the reference finds nothing rather than a freed renderer.
    translucent->objID_.objectUid = mesh->uid_;
    // The last row left the reference unset, so it is bound to the mesh again first; otherwise the
    // null after the destruction would prove nothing.
    translucent->OnInit();
    GameObject::Destroy(mesh);
    // Checked directly after Destroy, with no frame in between: the reference must notice the loss
    // by itself, without another OnInit.
    EXPECT_EQ(translucent->Renderer(), nullptr);
    // The mesh is already gone, so only the other two objects are left to destroy.
    GameObject::Destroy(bare);
    GameObject::Destroy(wall);
}

} // namespace

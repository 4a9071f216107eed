// The data of the turret, the bullet manager and the bullet: their property paths against the hand-typed lists in
// tests/fixtures/enemies, their table entries, the defaults of a component added by name, what a copy keeps, and a
// prefab holding one of each with every stored value changed, written, read back and written again unchanged.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/BulletManager.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "tests/support/EnemyDataWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/PropertyPaths.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::PropertyValues;

// Checks how Turret, BulletManager and Bullet describe and keep their data, with no frame run and
// no shot fired. The tests go from names to values: the property paths and table rows first, then
// the defaults of freshly added components, then clones, and last a prefab written to text and
// read back. They lean on one another: the copy and prefab tests use values unlike the defaults
// pinned here, so a field left behind shows up as its default. The path strings of the prefab test
// are built from the same table entries that the row test lists, so a renamed entry has to be
// changed in both places.
class TurretDataTest : public testing_support::EnemyDataWorld {};

TEST_F(TurretDataTest, TheThreeTablesEnumerateExactlyTheHandTypedPaths) {
    struct Case {
        const char *name;
        Component *component;
    };
    // The turret stays first, because the check after the loop reads its owner through cases[0].
    const Case cases[] = {
        {"Turret", Added<Turret>("Turret")},
        {"BulletManager", Added<BulletManager>("Bullet Manager")},
        {"Bullet", Added<Bullet>("Bullet")},
    };
    for (const Case &c : cases) {
        ExpectHandTypedPaths(c.component, c.name);
    }
    // The list counts the turret itself, so a size of 1 means that adding it by name pulled in no
    // second component.
    EXPECT_EQ(cases[0].component->owner_.Get()->components_.size(), 1u) << "a turret brings no body or renderer";
}

TEST_F(TurretDataTest, TheClassTablesListTheirEntriesInOrderWithoutFlags) {
    using testing_support::ExpectTableRows;
    // The first row names the base class and the others start with a $. Both kinds come back as
    // path segments, as in Turret/EnemyCharacter/knockbackReduction_ and Turret/$Firing
    // Settings/cooldown_. Renaming a group therefore changes the path of each value stored under
    // it.
    ExpectTableRows(Turret::PropertyTable(), "Turret",
                    {{"EnemyCharacter", 41, 0, nullptr},
                     {"$General Settings", 41, 0, nullptr},
                     {"$Firing Settings", 41, 0, nullptr},
                     {"$Spawning Settings", 41, 0, nullptr},
                     {"$Damage Settings", 41, 0, nullptr},
                     {"$Shake Settings", 41, 0, nullptr}});
    // These values sit directly in the class table, without a $ group between, so their paths have
    // one segment less than the turret's: BulletManager/numBullets_[0].
    ExpectTableRows(BulletManager::PropertyTable(), "BulletManager",
                    {{"Component", 41, 0, nullptr},
                     {"prefabNames_", 3, 0, "Prefabs"},
                     {"numBullets_", 8, 0, "Number to generate"}});
    // The last column is compared too, so rewording one of these texts fails the test although no
    // path or value has changed.
    ExpectTableRows(Bullet::PropertyTable(), "Bullet",
                    {{"Component", 41, 0, nullptr},
                     {"bulletLifetime_", 2, 0, "Lifetime of bullet"},
                     {"spawnParticleOnDeath_", 1, 0, "Spawn bullet when it collides?"},
                     {"destroyedParticleEffectName_", 3, 0, "Name of damage effect prefab"},
                     {"wallHitParticleEffectName_", 3, 0, "Name of hit wall effect prefab"}});
}

TEST_F(TurretDataTest, ComponentsAddedByNameCarryTheirDefaults) {
    auto *turret = Added<Turret>("Turret");
    EXPECT_EQ(turret->bulletForce_, 0.0f) << "0, whatever its editor text says";
    EXPECT_TRUE(turret->isHover);
    EXPECT_TRUE(turret->oscillateClockwise);
    // The three flags share one expectation: it fails as soon as one of them is set, but does not
    // say which.
    EXPECT_FALSE(turret->awake_ || turret->floatDown_ || turret->activationStarted_);
    // The braces make a list holding the single value 0, not an empty list. The length matters as
    // much as the value, since a turret with exactly one barrel plays the single clips and one
    // with none or three plays the multi clips.
    EXPECT_EQ(turret->barrelDirections_, std::vector<float>{0.0f}) << "one barrel, straight ahead";
    EXPECT_EQ(turret->turretEmissiveCol_, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(turret->fadeColour, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(turret->state, TurretState::Inactive);
    EXPECT_EQ(turret->animState, TurretAnim::Inactive);
    EXPECT_EQ(turret->numBullets_ + turret->nextBullet, 0u);
    // The remaining numbers are compared as one sum, so a failure shows the total and not the
    // field that moved. A new float member with a default of 0 can join the sum; one with another
    // default needs its own line.
    EXPECT_EQ(turret->cooldown_ + turret->firingAngleMin_ + turret->firingAngleMax_ + turret->shotTimer +
                  turret->floatHeight_ + turret->floatDuration_ + turret->deathFadeOutTime_ +
                  turret->bulletEffectOffset_ + turret->fadeDuration + turret->fadeTimer + turret->deathTimer +
                  turret->shakeDuration_ + turret->shakeIntensity_ + turret->shakeDelay_,
              0.0f);
    EXPECT_EQ(turret->landingPosition, Vector3D());
    EXPECT_TRUE(turret->bullets.empty());
    EXPECT_TRUE(turret->bulletPrefabName_.empty() && turret->particlePrefabName_.empty() &&
                turret->emitterPrefabName.empty());

    auto *manager = Added<BulletManager>("Bullet Manager");
    // Both lists start with one entry, an empty name and a count of 0, rather than with none. As
    // above, the braces build a list of one element.
    EXPECT_EQ(manager->prefabNames_, std::vector<std::string>{""});
    EXPECT_EQ(manager->numBullets_, std::vector<std::uint32_t>{0});
    EXPECT_EQ(manager->nextIndex, 0u);

    auto *bullet = Added<Bullet>("Bullet");
    EXPECT_EQ(bullet->bulletLifetime_ + bullet->lifeTimer, 0.0f);
    EXPECT_FALSE(bullet->spawnParticleOnDeath_);
    EXPECT_TRUE(bullet->destroyedParticleEffectName_.empty() && bullet->wallHitParticleEffectName_.empty());
    // IsSet tells whether a reference was ever given a target, which is a different question from
    // whether the target can still be found.
    EXPECT_FALSE(bullet->destroyedParticlePrefab.IsSet() || bullet->wallHitParticlePrefab.IsSet() ||
                 bullet->soundPlayer.IsSet());
}

// The stored properties are compared in one go through PropertyValues. The run-time fields, which
// are missing from the stored values in the prefab test below, have to be checked one by one. A
// new run-time field that a copy should keep needs a line in both halves of this test.
TEST_F(TurretDataTest, ACopyKeepsEveryPropertyAndFieldWithItsReferencesLookedUpAgain) {
    auto *turret = Added<Turret>("Turret");
    GameObject *object = turret->owner_.Get();
    SoundPlayer *sounds = object->AddComponent<SoundPlayer>();
    GameObject *bulletObject = Make("object 0");
    // Paired with the Disown further down, which has to come before the object is destroyed by
    // hand.
    Own(bulletObject);
    Prefab *effect = AddPrefab("Effect");
    // The entry has the form the turret's own set-up gives its pool: the object's id together with
    // the asset name "prefab".
    turret->bullets.emplace_back(bulletObject->uid_, "prefab");
    // A reference to a component also takes the id of the object that carries it, while the prefab
    // reference on the next line needs just an id and a name.
    turret->soundPlayer.Set(sounds->uid_, sounds->GetName(), object->uid_);
    turret->particlePrefab.Set(effect->uid_, effect->GetName());
    // The object's id is passed both as target and as owner, because what this reference yields is
    // that object's transform.
    turret->bulletSpawnPos.Set(bulletObject->uid_, bulletObject->GetName(), bulletObject->uid_);
    // From here on each value differs from its default, for example 3 against 0 for nextBullet and
    // false against true for oscillateClockwise. A field that the copy skipped would hold its
    // default and fail below.
    turret->nextBullet = 3;
    turret->shotTimer = 1.25f;
    turret->oscillateClockwise = false;
    turret->state = TurretState::Dead;
    turret->animState = TurretAnim::MultiShotDeath;
    turret->landingPosition = Vector3D(1.0f, 2.0f, 3.0f);
    turret->fadeColour = Color(0.1f, 0.2f, 0.3f, 0.4f);
    turret->fadeDuration = 1.5f;
    turret->fadeTimer = 0.75f;
    turret->deathTimer = 0.5f;
    turret->activationStarted_ = true;
    turret->cooldown_ = 2.5f;
    turret->barrelDirections_ = {0.0f, 90.0f};
    turret->emitterPrefabName = "Muzzle";
    // Set to something other than zero so that the zero expected in the copy proves the goal was
    // dropped and not merely never set.
    turret->pathGoal_ = Vector3D(4.0f, 0.0f, 4.0f);

    const auto copy = Cloned(turret);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PropertyValues(*copy), PropertyValues(*turret));
    ASSERT_EQ(copy->bullets.size(), 1u);
    // Cloning the turret clones no bullets: both turrets now refer to one and the same object.
    EXPECT_EQ(copy->bullets[0].Get(), bulletObject) << "the pool's objects are the source's";
    EXPECT_EQ(copy->soundPlayer.Get(), sounds);
    EXPECT_EQ(copy->particlePrefab.Get(), effect);
    EXPECT_EQ(copy->bulletSpawnPos.Get(), &bulletObject->transform_);
    // The source has the name "Muzzle" but no emitter reference, and the copy must not turn the
    // name into a reference of its own accord.
    EXPECT_FALSE(copy->emitterPrefab.IsSet());
    EXPECT_EQ(copy->nextBullet, 3u);
    EXPECT_EQ(copy->shotTimer, 1.25f);
    EXPECT_FALSE(copy->oscillateClockwise);
    EXPECT_EQ(copy->state, TurretState::Dead);
    EXPECT_EQ(copy->animState, TurretAnim::MultiShotDeath);
    EXPECT_EQ(copy->landingPosition, Vector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy->fadeColour, Color(0.1f, 0.2f, 0.3f, 0.4f));
    // 1.5 + 0.75 + 0.5 is 2.75, and binary floats hold these four numbers exactly, so the plain
    // comparison needs no tolerance.
    EXPECT_EQ(copy->fadeDuration + copy->fadeTimer + copy->deathTimer, 2.75f);
    EXPECT_TRUE(copy->activationStarted_);
    EXPECT_EQ(copy->pathGoal_, Vector3D()) << "the enemy part's own copy rule";
    EXPECT_EQ(copy->owner_.Get(), nullptr) << "unattached";
    // A copied object reference stops resolving with its target.
    Disown(bulletObject);
    GameObject::Destroy(bulletObject);
    // The same call returned the object a moment ago. The reference therefore looks its target up
    // when asked and leaves no dangling pointer after the destruction.
    EXPECT_EQ(copy->bullets[0].Get(), nullptr);

    auto *manager = Added<BulletManager>("Bullet Manager");
    // Two entries each, against the single default entry, so both the length and the contents have
    // to be carried over.
    manager->prefabNames_ = {"A", "B"};
    manager->numBullets_ = {3, 2};
    manager->nextIndex = 2;
    const auto managerCopy = Cloned(manager);
    ASSERT_NE(managerCopy, nullptr);
    EXPECT_EQ(managerCopy->prefabNames_, manager->prefabNames_);
    EXPECT_EQ(managerCopy->numBullets_, manager->numBullets_);
    EXPECT_EQ(managerCopy->nextIndex, 2u);

    auto *bullet = Added<Bullet>("Bullet");
    SoundPlayer *hit = bullet->owner_.Get()->AddComponent<SoundPlayer>();
    bullet->bulletLifetime_ = 3.0f;
    bullet->spawnParticleOnDeath_ = true;
    bullet->lifeTimer = 0.4f;
    // One of the two prefab references is set and the other left alone, so the copy is checked for
    // keeping a target and for not inventing one.
    bullet->destroyedParticlePrefab.Set(effect->uid_, effect->GetName());
    bullet->soundPlayer.Set(hit->uid_, hit->GetName(), bullet->owner_.Get()->uid_);
    const auto bulletCopy = Cloned(bullet);
    ASSERT_NE(bulletCopy, nullptr);
    EXPECT_EQ(PropertyValues(*bulletCopy), PropertyValues(*bullet));
    EXPECT_EQ(bulletCopy->lifeTimer, 0.4f);
    EXPECT_EQ(bulletCopy->destroyedParticlePrefab.Get(), effect);
    EXPECT_FALSE(bulletCopy->wallHitParticlePrefab.IsSet());
    EXPECT_EQ(bulletCopy->soundPlayer.Get(), hit);
}

// The parts list is input and expectation in one: each value is given by its full path, put into a
// prefab and looked for again after reading. The value's type has to match the property's, which
// is why the unsigned counts are spelled std::uint32_t and the texts std::string. A new stored
// property belongs in this list with a value other than its default.
TEST_F(TurretDataTest, APrefabOfOneOfEachWithEveryStoredValueChangedRoundTripsByteForByte) {
    const std::string general = "Turret/$General Settings/";
    const std::string firing = "Turret/$Firing Settings/";
    const std::string spawning = "Turret/$Spawning Settings/";
    const std::string damage = "Turret/$Damage Settings/";
    const std::string shake = "Turret/$Shake Settings/";
    // A path ending in [] carries the length of a list as a plain int and stands before the
    // elements. The default turret has one barrel, so [1] and [2] have nothing to address until
    // the length is 3.
    const std::vector<testing_support::PrefabPart> parts = {
        {"Turret",
         "class Turret",
         {{"Turret/EnemyCharacter/GameCharacter/Component/isEnabled", property::value(false)},
          {"Turret/EnemyCharacter/GameCharacter/maxHp_", property::value(30.5f)},
          {"Turret/EnemyCharacter/GameCharacter/currHp_", property::value(12.25f)},
          {"Turret/EnemyCharacter/GameCharacter/moveForce_", property::value(3.0f)},
          {"Turret/EnemyCharacter/GameCharacter/jumpForce_", property::value(1.5f)},
          {"Turret/EnemyCharacter/GameCharacter/rotateSpeed_", property::value(45.0f)},
          {"Turret/EnemyCharacter/moveToDistThreshold_", property::value(1.75f)},
          {"Turret/EnemyCharacter/knockbackReduction_", property::value(6.5f)},
          {general + "awake_", property::value(true)},
          {general + "bulletPrefabName_", property::value(std::string("Bullet"))},
          {general + "numBullets_", property::value(std::uint32_t{9})},
          {general + "isHover", property::value(false)},
          {general + "turretEmissiveCol_", property::value(Color(0.6f, 0.2f, 0.1f, 0.9f))},
          {general + "deathFadeOutTime_", property::value(1.25f)},
          {firing + "bulletForce_", property::value(75.0f)},
          {firing + "cooldown_", property::value(1.5f)},
          {firing + "firingAngleMin_", property::value(45.0f)},
          {firing + "firingAngleMax_", property::value(135.0f)},
          {firing + "barrelDirections_[]", property::value(3)},
          {firing + "barrelDirections_[0]", property::value(10.0f)},
          {firing + "barrelDirections_[1]", property::value(130.0f)},
          {firing + "barrelDirections_[2]", property::value(250.0f)},
          {firing + "bulletEffectOffset_", property::value(0.3f)},
          {spawning + "floatDown_", property::value(true)},
          {spawning + "floatHeight_", property::value(4.0f)},
          {spawning + "floatDuration_", property::value(2.0f)},
          {damage + "particlePrefabName_", property::value(std::string("Turret Hit"))},
          {damage + "emitterPrefabName", property::value(std::string("Turret Muzzle"))},
          {shake + "shakeDuration_", property::value(0.25f)},
          {shake + "shakeIntensity_", property::value(0.04f)},
          {shake + "shakeDelay_", property::value(0.1f)}}},
        {"Bullet Manager",
         "class BulletManager",
         {{"BulletManager/Component/isEnabled", property::value(false)},
          {"BulletManager/prefabNames_[]", property::value(2)},
          {"BulletManager/prefabNames_[0]", property::value(std::string("Bullet"))},
          {"BulletManager/prefabNames_[1]", property::value(std::string("Big Bullet"))},
          {"BulletManager/numBullets_[]", property::value(2)},
          {"BulletManager/numBullets_[0]", property::value(std::uint32_t{3})},
          {"BulletManager/numBullets_[1]", property::value(std::uint32_t{2})}}},
        {"Bullet",
         "class Bullet",
         {{"Bullet/Component/isEnabled", property::value(false)},
          {"Bullet/bulletLifetime_", property::value(3.0f)},
          {"Bullet/spawnParticleOnDeath_", property::value(true)},
          {"Bullet/destroyedParticleEffectName_", property::value(std::string("Bullet Destroyed"))},
          {"Bullet/wallHitParticleEffectName_", property::value(std::string("Bullet Wall Hit"))}}},
    };
    const auto prefab = ExpectPrefabRoundTrip("Battery", 900457, parts);
    // Stops the test here on a failed read, since the lines below go straight through the prefab's
    // root.
    ASSERT_NE(prefab, nullptr);
    // The child's name is the first string of its part, so the manager is looked up as "Bullet
    // Manager" with a space, although its class name has none. Reading typed members confirms that
    // the values arrived in the components and not just in the text.
    const auto *turret = prefab->root_->transform_.FindChild("Turret", false)->GetGameObject()->GetComponent<Turret>();
    EXPECT_EQ(turret->barrelDirections_, (std::vector<float>{10.0f, 130.0f, 250.0f}));
    EXPECT_EQ(turret->numBullets_, 9u);
    const auto *manager =
        prefab->root_->transform_.FindChild("Bullet Manager", false)->GetGameObject()->GetComponent<BulletManager>();
    EXPECT_EQ(manager->numBullets_, (std::vector<std::uint32_t>{3, 2}));
}

} // namespace

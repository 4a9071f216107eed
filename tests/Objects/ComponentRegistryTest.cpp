#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/GameCameraController.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

using testing_support::ObjectWorld;
using testing_support::ProbeTrace;

namespace {

using Strings = std::vector<std::string>;

// Classes of the registry's list that are not built yet, reduced to what the registry's rules see: their type
// names and how they derive from each other. They note OnAddedByName in the probe trace.
namespace standin {

class Noting : public Component {
public:
    // Dropping six characters removes the "class " prefix, so "class RigidBody" is noted as
    // "RigidBody:AddedByName". An unattached component has an empty name, on which substr(6) would
    // throw, so this hook relies on Attach having set the name first.
    void OnAddedByName() override { ProbeTrace().push_back(GetName().substr(6) + ":AddedByName"); }
};

class SoundPlayer : public Noting {
    COMPONENT_TYPE(SoundPlayer);
};
class RigidBody : public Noting {
    COMPONENT_TYPE(RigidBody);
};
class VulkanRenderer : public Noting {
    COMPONENT_TYPE(VulkanRenderer);
};
class VulkanCamera : public Noting {
    COMPONENT_TYPE(VulkanCamera);
};
class GameCharacter : public Noting {
    COMPONENT_TYPE(GameCharacter);
};
// Brings no companions when added by name, although its base GameCharacter does: the rule goes by
// the name asked for and is not inherited.
class EnemyCharacter : public GameCharacter {
    COMPONENT_TYPE(EnemyCharacter);
};
class PlayerCharacter : public GameCharacter {
    COMPONENT_TYPE(PlayerCharacter);
};
// Sits two levels below GameCharacter and follows EnemyCharacter in derivation, which lets a get
// for "class EnemyCharacter" land on a Turret.
class Turret : public EnemyCharacter {
    COMPONENT_TYPE(Turret);
};
// Shares its name with the game's real class; the namespace keeps the two apart, and tests that
// want the real one write a leading "::".
class GameCameraController : public Noting {
    COMPONENT_TYPE(GameCameraController);
};

// The entry a class's own file provides for the game's list.
COMPONENT_REGISTRY_ENTRY(SoundPlayer)

} // namespace standin

// A type list in registry order, with one class left unbuilt.
const std::array<ComponentType, 10> &StandInTypes() {
    // Built once on first use and kept for the whole run, so the returned reference stays valid.
    // The "class Door" entry has a name but no class behind it, which makes a known but unbuilt
    // name testable beside unknown ones.
    static const std::array<ComponentType, 10> types{
        ComponentType::Of<standin::SoundPlayer>(),    ComponentType::Of<standin::RigidBody>(),
        ComponentType::Of<standin::VulkanRenderer>(), ComponentType::Of<standin::VulkanCamera>(),
        ComponentType::Of<standin::EnemyCharacter>(), ComponentType::Of<standin::PlayerCharacter>(),
        ComponentType::Of<standin::GameCharacter>(),  ComponentType::Of<standin::GameCameraController>(),
        ComponentType::Missing("class Door"),         ComponentType::Of<standin::Turret>(),
    };
    return types;
}

class ComponentRegistryTest : public ObjectWorld {
protected:
    void SetUp() override {
        // The base world has to be up before Make is called. The trace is shared between tests, so
        // notes left by an earlier one would otherwise show up in this one's expectations.
        ObjectWorld::SetUp();
        ProbeTrace().clear();
        object = Make("Subject");
    }
    void TearDown() override {
        // The object goes before the world it was made in, the reverse of SetUp. This destroys
        // whatever object the member points to now, not necessarily the one SetUp made.
        GameObject::Destroy(object);
        ObjectWorld::TearDown();
    }

    Component *Add(const std::string &name) { return ComponentRegistry::AddComponent(StandInTypes(), name, object); }
    Component *Get(const std::string &name) { return ComponentRegistry::GetComponent(StandInTypes(), name, object); }
    bool Remove(const std::string &name) { return ComponentRegistry::RemoveComponent(StandInTypes(), name, object); }

    // Keeps the order of the component list and does not sort, so every comparison with it also
    // checks where each component was inserted.
    Strings TypeNames() const {
        Strings names;
        for (const Component *component : object->components_) {
            names.push_back(component->typeName_);
        }
        return names;
    }

    GameObject *object = nullptr;
};

} // namespace

TEST_F(ComponentRegistryTest, ATypeNameMatchesOnlyAsAWholeByteForByte) {
    Component *added = Add("class SoundPlayer");
    ASSERT_NE(dynamic_cast<standin::SoundPlayer *>(added), nullptr);
    EXPECT_EQ(added->typeName_, "class SoundPlayer");
    EXPECT_EQ(ProbeTrace(), (Strings{"SoundPlayer:AddedByName"}));
    // Emptying the object here lets the loop below demand an empty list after each name.
    ASSERT_TRUE(Remove("class SoundPlayer"));

    for (const char *name : {"SoundPlayer", "class soundplayer", "class  SoundPlayer", "class SoundPlayer ",
                             " class SoundPlayer", "struct SoundPlayer", "class SoundPlaye", "", "class Component",
                             "class Collider", "class Light", "class Manager<Bullet>", "class Door"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Add(name), nullptr);
        EXPECT_EQ(Get(name), nullptr);
        EXPECT_FALSE(Remove(name));
        EXPECT_TRUE(object->components_.empty()) << "a name that matches nothing leaves the object untouched";
    }
}

TEST_F(ComponentRegistryTest, AddingByNameTwiceGivesTheSameComponentAndTellsItTwice) {
    Component *first = Add("class RigidBody");
    Component *second = Add("class RigidBody");
    EXPECT_EQ(first, second);
    EXPECT_EQ(TypeNames(), (Strings{"class RigidBody"}));
    // The hook runs once per add by name, not once per component created: one component in the
    // list, two notes in the trace.
    EXPECT_EQ(ProbeTrace(), (Strings{"RigidBody:AddedByName", "RigidBody:AddedByName"}));
}

TEST_F(ComponentRegistryTest, CharactersAndTheCameraControllerBringTheirCompanionsFirst) {
    struct Case {
        const char *name;
        Strings before; // added by name before the case; their notes are not part of the expected trace
        Strings after;
        Strings told;
    };
    // Companions are put in before the component that needs them. One that is already there is
    // neither duplicated nor told again: with a VulkanRenderer added beforehand, PlayerCharacter
    // notes only RigidBody and itself. That differs from asking for an existing component
    // directly, which does tell it.
    const Case cases[] = {
        {"class PlayerCharacter",
         {},
         {"class VulkanRenderer", "class RigidBody", "class PlayerCharacter"},
         {"VulkanRenderer:AddedByName", "RigidBody:AddedByName", "PlayerCharacter:AddedByName"}},
        {"class GameCharacter",
         {},
         {"class VulkanRenderer", "class RigidBody", "class GameCharacter"},
         {"VulkanRenderer:AddedByName", "RigidBody:AddedByName", "GameCharacter:AddedByName"}},
        {"class PlayerCharacter",
         {"class VulkanRenderer"},
         {"class VulkanRenderer", "class RigidBody", "class PlayerCharacter"},
         {"RigidBody:AddedByName", "PlayerCharacter:AddedByName"}},
        {"class GameCameraController",
         {"class VulkanCamera"},
         {"class VulkanCamera", "class GameCameraController"},
         {"GameCameraController:AddedByName"}},
        {"class GameCameraController",
         {},
         {"class VulkanCamera", "class GameCameraController"},
         {"VulkanCamera:AddedByName", "GameCameraController:AddedByName"}},
        {"class EnemyCharacter", {}, {"class EnemyCharacter"}, {"EnemyCharacter:AddedByName"}},
        {"class Turret", {}, {"class Turret"}, {"Turret:AddedByName"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(c.before.size()) + " components");
        // A fresh object for each case, since components left from the previous one would count as
        // companions already present.
        GameObject::Destroy(object);
        object = Make("Subject");
        for (const std::string &name : c.before) {
            Add(name);
        }
        ProbeTrace().clear();
        Component *added = Add(c.name);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->typeName_, c.name);
        EXPECT_EQ(TypeNames(), c.after);
        EXPECT_EQ(ProbeTrace(), c.told);
    }
}

// The game's own controller through the game's list: by its type name it comes after a camera of its own, and an
// object that has a camera keeps that one.
TEST_F(ComponentRegistryTest, TheGameCameraControllerByNameBringsARealCameraFirst) {
    Component *added = ComponentRegistry::AddComponent("class GameCameraController", object);
    ASSERT_NE(dynamic_cast<::GameCameraController *>(added), nullptr);
    EXPECT_EQ(TypeNames(), (Strings{"class VulkanCamera", "class GameCameraController"}));
    EXPECT_NE(dynamic_cast<::VulkanCamera *>(object->components_.front()), nullptr);

    GameObject::Destroy(object);
    object = Make("Subject");
    // Added by class rather than by name, so the object has a camera before the controller is
    // asked for. The pointer comparison below then shows that this very camera was kept, not
    // replaced by another of the same type.
    auto *camera = object->AddComponent<::VulkanCamera>();
    ASSERT_NE(ComponentRegistry::AddComponent("class GameCameraController", object), nullptr);
    EXPECT_EQ(TypeNames(), (Strings{"class VulkanCamera", "class GameCameraController"}));
    EXPECT_EQ(object->components_.front(), camera);
}

TEST_F(ComponentRegistryTest, ARecordAfterACharacterReachesTheCompanionItBrought) {
    // The renderer lands at the front because companions are created first. Asking for it by name
    // afterwards must give that same component, or values meant for the character's renderer would
    // end up on a second one.
    Add("class PlayerCharacter");
    Component *renderer = object->components_.front();
    EXPECT_EQ(Add("class VulkanRenderer"), renderer);
    EXPECT_EQ(Get("class VulkanRenderer"), renderer);
    EXPECT_EQ(TypeNames(), (Strings{"class VulkanRenderer", "class RigidBody", "class PlayerCharacter"}));
}

TEST_F(ComponentRegistryTest, GettingAndRemovingFollowClassAndExactNameAndStillEnsureCompanions) {
    // Adding by class skips the registry, so no companions are made and nothing is noted. That
    // leaves the player alone at the front, and whatever appears later comes from the get by name.
    object->AddComponent<standin::PlayerCharacter>();
    Component *player = object->components_.front();
    EXPECT_EQ(Get("class GameCharacter"), player) << "a get by name finds derived classes";
    // The get itself appended the companions behind the player, in contrast to an add by name,
    // where they come first.
    EXPECT_EQ(TypeNames(), (Strings{"class PlayerCharacter", "class VulkanRenderer", "class RigidBody"}));
    EXPECT_EQ(ProbeTrace(), (Strings{"VulkanRenderer:AddedByName", "RigidBody:AddedByName"}))
        << "companions are added by name, the found component is not told";

    // The only character here has the type name "class PlayerCharacter", so the exact comparison
    // fails even though the get above accepted it for the same name.
    EXPECT_FALSE(Remove("class GameCharacter")) << "a remove by name wants the exact type";
    EXPECT_EQ(TypeNames().size(), 3u);
    EXPECT_TRUE(Remove("class PlayerCharacter"));
    EXPECT_EQ(TypeNames(), (Strings{"class VulkanRenderer", "class RigidBody"})) << "the companions stay";
}

TEST_F(ComponentRegistryTest, ABaseNameGetsTheFirstDerivedAndRemovesOnlyTheExactOne) {
    Add("class SoundPlayer");
    Component *turret = Add("class Turret");
    Add("class EnemyCharacter");
    // The list is SoundPlayer, Turret, EnemyCharacter. The get takes the first component that is
    // an EnemyCharacter by class, which is the Turret; the remove that follows passes over it and
    // takes the third, whose type name is equal.
    EXPECT_EQ(Get("class EnemyCharacter"), turret);
    EXPECT_TRUE(Remove("class EnemyCharacter"));
    EXPECT_EQ(TypeNames(), (Strings{"class SoundPlayer", "class Turret"}));
}

TEST_F(ComponentRegistryTest, OnAnEmptyObjectGetAndRemoveFindNothingButLeaveTheCompanions) {
    struct Case {
        const char *name;
        Strings left;
    };
    // Companions are ensured before the search, so even a get or remove that finds nothing changes
    // the object. For "class PlayerCharacter" the result is null or false, yet a renderer and a
    // rigid body remain.
    const Case cases[] = {
        {"class PlayerCharacter", {"class VulkanRenderer", "class RigidBody"}},
        {"class GameCharacter", {"class VulkanRenderer", "class RigidBody"}},
        {"class GameCameraController", {"class VulkanCamera"}},
        {"class SoundPlayer", {}},
        {"class Turret", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool remove : {false, true}) {
            // Get and remove each start from an empty object; otherwise the companions left by the
            // get would hide whether the remove adds them too.
            GameObject::Destroy(object);
            object = Make("Subject");
            if (remove) {
                EXPECT_FALSE(Remove(c.name));
            } else {
                EXPECT_EQ(Get(c.name), nullptr);
            }
            EXPECT_EQ(TypeNames(), c.left);
        }
    }
}

TEST_F(ComponentRegistryTest, RemovingATypeHeldTwiceRemovesTheFirstInListOrder) {
    Component *first = Add("class SoundPlayer");
    // Adding by name would return the existing component, so the second is built by hand. It needs
    // Attach for its owner and type name before it enters the list, because removal compares that
    // name.
    auto *second = MemoryPool::New<standin::SoundPlayer>();
    second->Attach(object, "class SoundPlayer");
    object->components_.push_back(second);
    EXPECT_TRUE(Remove("class SoundPlayer"));
    ASSERT_EQ(object->components_.size(), 1u);
    EXPECT_EQ(object->components_.front(), second);
    EXPECT_NE(object->components_.front(), first);
}

TEST_F(ComponentRegistryTest, TheEntryOfAClassFileAddsGetsAndRemovesThatClass) {
    // This function comes from the COMPONENT_REGISTRY_ENTRY line above. Calling the entry's add,
    // get and remove directly leaves out the look-up by name.
    const ComponentType &type = standin::ComponentTypeOf_SoundPlayer();
    EXPECT_STREQ(type.typeName, "class SoundPlayer");
    ASSERT_TRUE(type.IsBuilt());
    Component *added = type.add(object);
    EXPECT_NE(dynamic_cast<standin::SoundPlayer *>(added), nullptr);
    EXPECT_EQ(type.get(object), added);
    EXPECT_TRUE(type.remove(object));
    EXPECT_FALSE(type.remove(object));
}

// The game's own list: every name is there in registry order, and a class not built yet cannot be made by name.
TEST_F(ComponentRegistryTest, TheGameListNamesAll116TypesAndRefusesTheOnesNotBuiltYet) {
    const auto types = ComponentRegistry::ComponentTypeList();
    // An ASSERT, because the lines below index up to 115 and must not run on a shorter list.
    ASSERT_EQ(types.size(), 116u);
    EXPECT_STREQ(types[0].typeName, "class SoundPlayer");
    EXPECT_STREQ(types[1].typeName, "class RigidBody");
    EXPECT_STREQ(types[71].typeName, "class BossTierOne");
    EXPECT_STREQ(types[115].typeName, "class HighlightButton");
    std::set<std::string> distinct;
    for (const ComponentType &type : types) {
        SCOPED_TRACE(type.typeName);
        // Other code takes the short name by skipping six bytes, which holds only if each entry
        // begins with exactly this prefix.
        EXPECT_EQ(std::strncmp(type.typeName, "class ", 6), 0);
        distinct.insert(type.typeName);
        Component *added = ComponentRegistry::AddComponent(type.typeName, object);
        if (type.IsBuilt()) {
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->typeName_, type.typeName);
            EXPECT_EQ(ComponentRegistry::GetComponent(type.typeName, object), added);
        } else {
            EXPECT_EQ(added, nullptr);
            EXPECT_EQ(ComponentRegistry::GetComponent(type.typeName, object), nullptr);
            EXPECT_FALSE(ComponentRegistry::RemoveComponent(type.typeName, object));
        }
        // Replacing the object after each type keeps earlier components and their companions from
        // answering for the next name.
        GameObject::Destroy(object);
        object = Make("Subject");
    }
    // A set drops repeats, so a name listed twice would make this smaller than the list.
    EXPECT_EQ(distinct.size(), 116u);

    // Unbuilt classes do not fail the test; they are printed, and their number goes into the test
    // report as a property.
    const std::vector<const char *> missing = ComponentRegistry::MissingTypeNames();
    std::cout << "Component classes not built yet (" << missing.size() << " of 116):";
    for (const char *name : missing) {
        std::cout << ' ' << (name + 6);
    }
    std::cout << '\n';
    RecordProperty("MissingComponentClasses", static_cast<int>(missing.size()));
    for (const char *name : missing) {
        // Both sides are character pointers, so this compares addresses, not text: the missing
        // names must be the very strings the list's entries hold.
        EXPECT_TRUE(std::any_of(types.begin(), types.end(),
                                [name](const ComponentType &t) { return t.typeName == name && !t.IsBuilt(); }));
    }
}

TEST_F(ComponentRegistryTest, TheNameTablesHoldEveryTypeInByteOrderAndMapSourceFilesToTypeNames) {
    ComponentRegistry::RegisterTypeNames();
    // The test sorts both tables itself, so the positions checked below rest on NameLess and not
    // on the order of registration.
    std::sort(ComponentTypeNames.begin(), ComponentTypeNames.end(), ComponentRegistry::NameLess);
    std::sort(ComponentShortNames.begin(), ComponentShortNames.end(), ComponentRegistry::NameLess);

    ASSERT_EQ(ComponentTypeNames.size(), 116u);
    ASSERT_EQ(ComponentShortNames.size(), 116u);
    EXPECT_EQ(ComponentSourceFiles.size(), 116u);
    const Strings firstTypeNames(ComponentTypeNames.begin(), ComponentTypeNames.begin() + 3);
    EXPECT_EQ(firstTypeNames, (Strings{"class AABBCollider3D", "class AIDirector", "class Animator"}));
    EXPECT_STREQ(ComponentTypeNames[114], "class VulkanCamera");
    EXPECT_STREQ(ComponentTypeNames[115], "class VulkanRenderer");
    const Strings firstShortNames(ComponentShortNames.begin(), ComponentShortNames.begin() + 3);
    EXPECT_EQ(firstShortNames, (Strings{"AABBCollider3D", "AIDirector", "Animator"}));
    for (std::size_t i = 0; i < 116; ++i) {
        // Also an address comparison. It still holds after two separate sorts because all type
        // names share the same six-byte prefix, and dropping it does not change their order.
        EXPECT_EQ(ComponentShortNames[i], ComponentTypeNames[i] + 6) << "short names point into the type names";
    }
    EXPECT_EQ(ComponentSourceFiles.at("BossTierOne.cpp"), "class BossTierOne");
    EXPECT_EQ(ComponentSourceFiles.at("SoundPlayer.cpp"), "class SoundPlayer");
    auto triggerWin = std::find_if(ComponentTypeNames.begin(), ComponentTypeNames.end(),
                                   [](const char *n) { return std::strcmp(n, "class TriggerWin") == 0; });
    auto triggerable = std::find_if(ComponentTypeNames.begin(), ComponentTypeNames.end(),
                                    [](const char *n) { return std::strcmp(n, "class TriggerableInterface") == 0; });
    // Both names share "Trigger"; the next bytes are 'W' (0x57) and 'a' (0x61), so TriggerWin
    // comes first. A comparison that ignores case would reverse them.
    EXPECT_LT(triggerWin, triggerable) << "upper case sorts before lower case";

    ComponentRegistry::RegisterTypeNames();
    EXPECT_EQ(ComponentTypeNames.size(), 116u) << "registering again does not list the names twice";
}

TEST(ComponentRegistryNameLess, OrdersNamesByUnsignedBytes) {
    struct Case {
        const char *a;
        const char *b;
        bool less;
    };
    // The first differing byte decides: 'G' (0x47) is below 'e' (0x65), so "BGMController"
    // precedes "BehaviourAgent". A name that is a prefix of another comes first, and equal names
    // give false in both directions, as std::sort requires of its comparison.
    const Case cases[] = {
        {"BGMController", "BehaviourAgent", true},
        {"BehaviourAgent", "BGMController", false},
        {"TriggerWin", "TriggerableInterface", true},
        {"Door", "DoorPetal", true},
        {"DoorPetal", "Door", false},
        {"Door", "Door", false},
        {"", "A", true},
        {"z", "\xe9", true}, // a byte above 0x7F is larger, not negative
        {"\xe9", "z", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(ComponentRegistry::NameLess(c.a, c.b), c.less);
    }
}

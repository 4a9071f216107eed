// Events and triggerables: who fires an event through a real trigger volume (the puppet sent out alone does not),
// an event that stays entered acts once until it is reset, the registered list (duplicates, unregistering, the
// reset of every listed event, events destroyed with their object) and the inert triggerable.
#include "EngineLib/GameSystems/Level/Event.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Level/TriggerableInterface.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/ColliderWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An event that keeps the contract of every concrete event (it acts only while untriggered) and counts what it
// was asked to do; it registers when it initialises, as the level's events do.
class CountingEvent : public Event {
    COMPONENT_TYPE(CountingEvent);

public:
    // Counted before the triggered_ check, so it rises with each contact call; actions rises only
    // for the calls that get past the check. A gap between the two means contacts kept arriving at
    // an event that had already acted.
    int triggerCalls = 0;
    int actions = 0;
    int resets = 0;

    CountingEvent() = default;
    CountingEvent(const CountingEvent &source) = default;

    // Adds an entry on each call without looking for an earlier one, so initialising twice lists
    // the event twice.
    void OnInit() override { Event::Register(this); }
    void Trigger() override {
        ++triggerCalls;
        if (triggered_) {
            return;
        }
        ++actions;
        triggered_ = true;
    }
    // The base Reset clears triggered_. The count goes up once per call, so an event listed twice
    // shows two resets after one pass over the list.
    void Reset() override {
        ++resets;
        Event::Reset();
    }
};

// Each test puts colliders near a zone at the origin, or builds plain objects, and then drives the
// event code by hand. EventList is shared by all events, so the tests destroy what they register
// or check the list itself.
class EventTest : public testing_support::ColliderWorld {
protected:
    void SetUp() override {
        ColliderWorld::SetUp();
        // All three visitor tags may touch the zone. A visitor that fires nothing is therefore
        // turned away by the event code, not by the matrix.
        SetMatrix({{"Player", {"EventZone"}}, {"Puppet", {"EventZone"}}, {"Enemy", {"EventZone"}}});
    }

    // A trigger volume at the origin carrying a registered event.
    static CountingEvent *Zone() {
        SphereCollider *volume = MakeCollider<SphereCollider>("Zone", "EventZone", {0.0f, 0.0f, 0.0f});
        volume->isTrigger = true;
        auto *event = volume->owner_.Get()->AddComponent<CountingEvent>();
        // AddComponent alone does not list the event; this call does, and ResetRegistered reaches
        // only listed events.
        event->OnInit();
        return event;
    }
    // A visitor on the tag with a solid collider at the position.
    static GameObject *Visitor(const std::string &name, const std::string &tag, const Vector3D &position) {
        return MakeCollider<SphereCollider>(name, tag, position)->owner_.Get();
    }
    static void Frame() { CollisionManager::Update(); }
};

TEST_F(EventTest, ThePuppetSentOutAloneIsTheOnlyVisitorThatDoesNotFireTheEvent) {
    // None adds no puppet component, Riding adds one with isDeployed_ false, Deployed one with it
    // true.
    enum class Puppet { None, Riding, Deployed };
    struct Row {
        const char *what;
        const char *tag;
        Puppet puppet;
        int actions;
    };
    // The third row alone combines the Puppet tag with a deployed puppet. Its neighbours change
    // one of the two conditions each and expect an action, so neither condition is enough by
    // itself.
    const Row rows[] = {
        {"a Puppet-tagged object without a puppet component", "Puppet", Puppet::None, 1},
        {"the puppet carrying the player", "Puppet", Puppet::Riding, 1},
        {"the puppet sent out on its own", "Puppet", Puppet::Deployed, 0},
        {"an object with a deployed puppet on another tag", "Enemy", Puppet::Deployed, 1},
        {"the player", "Player", Puppet::None, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh zone for each row: an event that has acted stays triggered and would report no
        // action for the next visitor.
        CountingEvent *event = Zone();
        GameObject *visitor = Visitor("Visitor", row.tag, {0.5f, 0.0f, 0.0f});
        if (row.puppet != Puppet::None) {
            visitor->AddComponent<PlayerPuppet>()->isDeployed_ = row.puppet == Puppet::Deployed;
        }
        // Wrapped in a string so that the text is compared; two char pointers would compare
        // addresses.
        if (std::string(row.tag) == "Player") {
            visitor->AddComponent<PlayerCharacter>();
        }
        Frame();
        EXPECT_EQ(event->actions, row.actions);
        EXPECT_EQ(event->triggered_, row.actions == 1);
        // Both objects go before the next row, which places its own zone and visitor at the same
        // positions.
        GameObject *zone = event->owner_.Get();
        GameObject::Destroy(zone);
        GameObject::Destroy(visitor);
    }
}

TEST_F(EventTest, AnObjectStayingInsideTriggersEveryFrameAndTheEventActsOnceUntilReset) {
    CountingEvent *event = Zone();
    GameObject *player = Visitor("Player", "Player", {0.5f, 0.0f, 0.0f});
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        // A lower bound, since the number of calls per frame is not fixed here: after frame 3
        // there are at least 3 calls but still one action.
        EXPECT_GE(event->triggerCalls, frame) << "at least once every frame";
    }
    EXPECT_EQ(event->actions, 1);

    Event::ResetRegistered(); // the player's death
    EXPECT_EQ(event->resets, 1);
    EXPECT_FALSE(event->triggered_);
    Frame();
    EXPECT_EQ(event->actions, 2) << "ready again after the reset";

    player->transform_.SetPosition({20.0f, 0.0f, 0.0f});
    // The transform was moved directly, so the collider's world shape is brought up to date before
    // the next collision pass.
    player->GetComponent<SphereCollider>()->UpdateWorldShape();
    const int calls = event->triggerCalls;
    Frame();
    EXPECT_EQ(event->triggerCalls, calls) << "nothing once it has left";

    event->isEnabled = false;
    player->transform_.SetPosition({0.5f, 0.0f, 0.0f});
    player->GetComponent<SphereCollider>()->UpdateWorldShape();
    Event::ResetRegistered();
    Frame();
    // Comparing calls rather than actions shows that Trigger itself was not reached, since it
    // counts even when the event is already triggered.
    EXPECT_EQ(event->triggerCalls, calls) << "a disabled event hears no contact";
}

TEST_F(EventTest, AnEventInitialisedTwiceIsListedAndResetTwiceAndUnregisteringTakesOneEntry) {
    GameObject *object = Make("Gate");
    GameObject *child = MakeChild(object, "Bell");
    auto *event = object->AddComponent<CountingEvent>();
    auto *other = child->AddComponent<CountingEvent>();
    // Each broadcast visits the object before its child, which gives the alternating order checked
    // below.
    object->BroadcastOnInit(); // the object and its child
    object->BroadcastOnInit();
    EXPECT_EQ(EventList, (std::vector<Event *>{event, other, event, other}));

    Event::ResetRegistered();
    EXPECT_EQ(event->resets, 2);
    EXPECT_EQ(other->resets, 2);

    Event::Unregister(event);
    EXPECT_EQ(EventList, (std::vector<Event *>{other, event, other})) << "the first entry only, order kept";
    // Never initialised, so its address is not in the list and the search finds nothing to remove.
    CountingEvent loose;
    Event::Unregister(&loose);
    EXPECT_EQ(EventList, (std::vector<Event *>{other, event, other})) << "an event not listed changes nothing";

    // Three entries remain here, one for the parent's event and two for the child's. Any left
    // behind would be a dangling pointer that the ResetRegistered below would call through.
    GameObject::Destroy(object);
    EXPECT_TRUE(EventList.empty()) << "a destroyed event leaves no entry behind, however often it was listed";
    Event::ResetRegistered();
}

TEST_F(EventTest, AClonedEventKeepsItsStateAndTheEventTableHoldsTheComponentTable) {
    GameObject *object = Make("Gate");
    auto *event = object->AddComponent<CountingEvent>();
    // Set to true so that a copied value can be told from a freshly constructed one.
    event->triggered_ = true;
    Component *copy = event->Clone();
    ASSERT_NE(dynamic_cast<CountingEvent *>(copy), nullptr);
    EXPECT_TRUE(static_cast<CountingEvent *>(copy)->triggered_);
    EXPECT_TRUE(EventList.empty()) << "a copy registers only when it initialises";
    // The copy was never attached to an object, so destroying the object would not free it.
    MemoryPool::Delete(copy);

    // A plain Event, so the records are those of the base class and not of the counting subclass.
    Event bare;
    bare.RebuildPropertyRecords();
    std::vector<std::string> paths;
    for (const PropertyRecord &record : bare.propertyRecords_) {
        paths.push_back(record.path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"Event/Component/isEnabled"})) << "triggered_ is never saved";
    GameObject::Destroy(object);
}

TEST_F(EventTest, TheBareTriggerableIsAnInertTargetMadeByNameAndClonedAsItself) {
    GameObject *object = Make("Target");
    // Created through the registry by its type name, "class " prefix included; the cast below then
    // proves which type came back.
    Component *added = ComponentRegistry::AddComponent("class TriggerableInterface", object);
    auto *target = dynamic_cast<TriggerableInterface *>(added);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->Trigger());
    EXPECT_FALSE(target->Untrigger());

    Component *copy = target->Clone();
    auto *copied = dynamic_cast<TriggerableInterface *>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->typeName_, "class TriggerableInterface");
    // The clone shares the type name but gets a uid of its own.
    EXPECT_NE(copied->uid_, target->uid_);
    MemoryPool::Delete(copy);
    GameObject::Destroy(object);
}

} // namespace

#pragma once
#include "EngineLib/Objects/Component.h"

#include <vector>

class Event;

// The registered events of the current scene, in registration order (an event registered twice is listed twice).
// It owns nothing: each event belongs to its object. Emptied at the start of every scene load.
extern std::vector<Event *> EventList;

// The base of the one-shot scripted events that fire when something enters a trigger volume of their object. An
// event acts once: a concrete event's Trigger returns at once while triggered_ is set, and otherwise acts and sets
// it; Reset makes it ready again (the player's death resets every registered event). Events are never made by
// name: only the concrete classes are registered component types.
class Event : public Component {
    PROPERTY_CLASS(Event);

public:
    bool triggered_ = false; // not saved

    Event() = default;
    Event(const Event &source) = default;
    // Leaves EventList: every entry of this event, so that the list never holds a freed one.
    ~Event() override;

    // Who fires the event: the other object of the contact, unless it is the puppet sent out on its own (tagged
    // "Puppet" with a PlayerPuppet that is deployed); the player, the puppet carrying him and anything else whose
    // layer reaches the volume fire it.
    void OnTrigger(CollisionInfo &info) override;

    // Clears triggered_.
    virtual void Reset();
    // Switch the event's effect on or off at another component's request; nothing in the base.
    virtual void Activate();
    // The event's action; nothing in the base.
    virtual void Trigger();
    virtual void Deactivate();

    // Appends the event to EventList (no test for duplicates).
    static void Register(Event *event);
    // Removes the first entry equal to the event, keeping the order of the others; nothing when it is not listed.
    static void Unregister(Event *event);
    // Reset on every listed event, in list order (the player's death).
    static void ResetRegistered();
    // Empties EventList (a scene is about to load).
    static void ForgetAll();
};

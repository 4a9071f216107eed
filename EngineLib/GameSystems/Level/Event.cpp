/*
 * Turns a trigger contact into a call of the virtual Trigger, which concrete events override, and
 * keeps EventList, through which ResetRegistered reaches every registered event. The list holds
 * bare pointers, so an event's destructor takes its entries out, and a state reset at the World
 * stage empties the whole list.
 */
#include "EngineLib/GameSystems/Level/Event.h"

#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"

#include <algorithm>

std::vector<Event *> EventList;

// clang-format off
PROPERTY_TABLE(Event,
    PROPERTY_BASE(Component));
// clang-format on

Event::~Event() {
    // Unregister drops one entry only; here a doubly registered event must lose both.
    EventList.erase(std::remove(EventList.begin(), EventList.end(), this), EventList.end());
}

void Event::OnTrigger(CollisionInfo &info) {
    GameObject *other = info.colliderB != nullptr ? info.colliderB->owner_.Get() : nullptr;
    if (other != nullptr && other->CompareTag("Puppet")) {
        const PlayerPuppet *puppet = other->GetComponent<PlayerPuppet>();
        if (puppet != nullptr && puppet->isDeployed_) {
            return;
        }
    }
    // Reached even when the contact has no collider or owner: only a deployed puppet is turned
    // away above.
    Trigger();
}

void Event::Reset() {
    triggered_ = false;
}

void Event::Activate() {}

void Event::Trigger() {}

void Event::Deactivate() {}

void Event::Register(Event *event) {
    EventList.push_back(event);
}

void Event::Unregister(Event *event) {
    const auto found = std::find(EventList.begin(), EventList.end(), event);
    if (found != EventList.end()) {
        EventList.erase(found);
    }
}

void Event::ResetRegistered() {
    // By index: a reset may register or unregister events.
    for (std::size_t i = 0; i < EventList.size(); ++i) {
        EventList[i]->Reset();
    }
}

void Event::ForgetAll() {
    EventList.clear();
}

const StateReset kEventListReset(ResetStage::World, "EventList", &Event::ForgetAll);

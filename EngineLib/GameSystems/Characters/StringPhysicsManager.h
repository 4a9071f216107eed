#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class LineRenderer;
class Transform;

// A rope of segment objects between its own object and an anchor object, one or more strings of them, drawn by the
// line renderer beside it. The player character lists the managers of its tree, with their line renderers, at its
// set-up. This is the manager's data: its reflected settings with their defaults and the run-time lists a
// simulation fills; the simulation itself (spawning, gravity, relaxation, travellers) is not built yet.
class StringPhysicsManager : public Component {
    PROPERTY_CLASS(StringPhysicsManager);
    COMPONENT_TYPE(StringPhysicsManager);

public:
    // The settings of one string.
    struct StringSet : property::base {
        PROPERTY_CLASS(StringSet);

    public:
        std::uint32_t numSegments = 0;    // segment objects spawned for the string
        std::uint32_t activeSegments = 0; // segments in use: a prefix of the chain
        std::string anchorObjectName;     // the scene object at the far end
        float tolerableDistance = 0.0f;   // rest distance between neighbouring segments
        Transform *anchor = nullptr;      // that object's transform, once bound
        float gravityFactor = 3.0f;       // multiplier of gravity on the inner segments
    };

    // An object moving along the first string, the distance it has travelled from the manager's end.
    struct Traveller {
        GameObject *object = nullptr;
        float distance = 0.0f;
    };

    std::string prefabName; // the prefab each segment is instantiated from
    std::vector<StringSet> strings = std::vector<StringSet>(1);
    float traversalSpeed = 1.0f; // distance per second of scaled time travelled by travellers
    // Per string, the segment objects in chain order from this end to the anchor's, and their colliders.
    std::vector<std::vector<ObjectRef<GameObject>>> segmentObjects;
    std::vector<std::vector<ObjectRef<Component>>> segmentColliders;
    std::vector<Traveller> travellers;
    LineRenderer *lineRenderer = nullptr; // draws the first string

    StringPhysicsManager() = default;
    // Every field copied, the run-time lists and the line renderer included.
    StringPhysicsManager(const StringPhysicsManager &source) = default;
    ~StringPhysicsManager() override = default;
};

template <> struct ObjectRefLookup<StringPhysicsManager> : ComponentRefLookup<StringPhysicsManager> {};

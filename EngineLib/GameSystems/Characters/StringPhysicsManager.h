#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class LineRenderer;
class Prefab;
class Transform;

// A rope of segment objects between its own object and an anchor object, one or more strings of them, drawn by the
// line renderer beside it. Each string's segments are spawned from a prefab at set-up and hung on the straight line
// between the two ends; every fixed step pulls the inner segments down, every late update pins the ends and relaxes
// each inner segment once towards its neighbours, and every update feeds the first string's points to the line and
// moves the travellers (the revive pulses) along the first string. The player character lists the managers of its
// tree, changes their segment count, gravity and traversal speed and appends the travellers.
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

    // Below this size a traveller's distance counts as none: it stays where it is.
    static constexpr float kRestingDistance = 0.00001f;

    std::string prefabName; // the prefab each segment is instantiated from
    std::vector<StringSet> strings = std::vector<StringSet>(1);
    float traversalSpeed = 1.0f; // distance per second of scaled time travelled by travellers
    // Per string, the segment objects in chain order from this end to the anchor's, and their colliders. There is
    // one list per string once the strings are spawned: a string that spawned nothing has an empty one.
    std::vector<std::vector<ObjectRef<GameObject>>> segmentObjects;
    std::vector<std::vector<ObjectRef<Component>>> segmentColliders;
    std::vector<Traveller> travellers;
    LineRenderer *lineRenderer = nullptr; // draws the first string

    StringPhysicsManager() = default;
    // The settings copied. The copy starts unspawned: no segment lists, no colliders, no travellers, no segment in
    // use and no line (its own object's line is bound when it is loaded), so that it never drives the source's
    // segments.
    StringPhysicsManager(const StringPhysicsManager &source);
    ~StringPhysicsManager() override = default;

    // Binds the first line renderer of the object.
    void OnLoad() override;
    void OnInstantiate() override;
    // Spawns every string's segments and hangs them between the two ends; a second call does nothing.
    void OnInit() override;
    // Line feed, then the travellers.
    void OnUpdate() override;
    // Gravity on the inner segments.
    void OnFixedUpdate() override;
    // Pins the ends and relaxes the inner segments once.
    void OnLateUpdate() override;

    // Uses the first count segments of the first string (at most the spawned ones), placed evenly between the ends.
    void SetSegmentCount(std::uint32_t count);
    // Appends a list of count fresh, inactive segment objects named "object 0", "object 1", ... under the scene's
    // root. The prefab must be there.
    void SpawnSegments(std::uint32_t count, Prefab *prefab);
    // Rebuilds the collider lists from the segment lists.
    void BindSegmentComponents();

    // Segment k of the string when it was spawned and still exists; null otherwise.
    GameObject *Segment(std::size_t string, std::size_t k);
    // The string's segments in use, never more than it spawned.
    std::size_t ActiveCount(std::size_t string) const;
    // The strings have been spawned.
    bool Spawned() const { return spawned_; }

private:
    // Puts the string's first count segments on the straight line from this object to the anchor.
    void PlaceEvenly(std::size_t string, std::size_t count);
    // The anchor's transform while its object exists.
    Transform *Anchor(std::size_t string);
    Vector3D OwnPosition();
    void MoveTravellers();

    bool spawned_ = false;
    std::vector<ObjectRef<GameObject>> anchorObjects_; // per string, the anchor object as bound by OnInit
};

template <> struct ObjectRefLookup<StringPhysicsManager> : ComponentRefLookup<StringPhysicsManager> {};

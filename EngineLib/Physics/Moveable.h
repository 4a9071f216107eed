#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Physics/ForceSet.h"

#include <vector>

// The component base of every body the physics frame moves: its velocity, the velocity by which the next
// integration moves it, and its timed forces. The physics frame sums the forces into the velocity once per frame,
// the collision responses correct both velocities, and CollisionManager::IntegrateMoveables moves the object.
class Moveable : public Component {
    PROPERTY_CLASS(Moveable);
    COMPONENT_TYPE(Moveable);

public:
    ForceSet forceSet_;
    Vector3D vel_;     // units per second
    Vector3D stepVel_; // velocity of the coming integration
    bool braked_ = false;

    Moveable();
    // The force lists, velocities and brake flag copied; the force set has no owner until OnLoad or OnInstantiate.
    Moveable(const Moveable &source);
    ~Moveable() override;

    void OnLoad() override;
    void OnInit() override;
    void OnInstantiate() override;

    virtual void ClearBrake();
    // Once per physics frame: a one-step force that takes away the velocity, at most the limit on each axis.
    virtual void Brake(const Vector3D &limits);
    // Appends the force to the list (0 to 6) for the duration (negative: permanent) while the component is enabled.
    virtual void AddTimedForce(int list, const Vector3D &force, float duration);
    // The velocity change of a summed force over one step.
    virtual void AddForce(const Vector3D &force);
    virtual void AddContactNormal(const Vector3D &normal);
    virtual void ApplyFriction(const Vector3D &directions);
    virtual void ClearForceList(int list);

protected:
    // Joins MoveableList and ForceSetList unless it is there already.
    void JoinBodyLists();
};

template <> struct ObjectRefLookup<Moveable> : ComponentRefLookup<Moveable> {};

// Every moveable the integration walks, in the order they joined, each once.
extern std::vector<Moveable *> MoveableList;

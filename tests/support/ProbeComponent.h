#pragma once
#include "EngineLib/Objects/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// What the probes did, in order: "label:Event" (Attach, AddedByName, Load, Init, Unload, Update, FixedUpdate,
// LateUpdate, Instantiate, Destroyed).
std::vector<std::string> &ProbeTrace();

// A component that writes every hook it receives into the probe trace under its label, and runs an optional action
// in its update, fixed update or late update (for components that change the tree while a broadcast runs).
class Probe : public Component {
    PROPERTY_CLASS(Probe);
    COMPONENT_TYPE(Probe);

public:
    std::string label;
    int power = 3;
    std::function<void(Probe &)> onUpdate;

    explicit Probe(std::string probeLabel = "probe");
    Probe(const Probe &source) = default;
    ~Probe() override;

    void OnAddedByName() override;
    void OnLoad() override;
    void OnInit() override;
    void OnUnload() override;
    void OnAttach() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;
    void OnInstantiate() override;

protected:
    void Note(const char *event) const;
};

// A class derived from Probe, to tell "of class T" from "of class T or derived".
class DerivedProbe : public Probe {
    COMPONENT_TYPE(DerivedProbe);

public:
    using Probe::Probe;
    DerivedProbe(const DerivedProbe &source) = default;
};

// Labels of the object's components in list order.
std::vector<std::string> ProbeLabels(const class GameObject *object);

} // namespace testing_support

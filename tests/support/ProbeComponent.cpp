/*
 * Records the hooks a probe receives as strings in one process-wide list, so a test can check what
 * ran and in which order. The hooks write through Note, and OnUpdate then runs the probe's action
 * as well. Nothing here empties the list, so entries of earlier tests stay until a caller clears
 * it.
 */
#include "tests/support/ProbeComponent.h"

#include "EngineLib/Objects/GameObject.h"

#include <utility>

namespace testing_support {

// clang-format off
PROPERTY_TABLE(Probe,
    PROPERTY_BASE(Component),
    PROPERTY(power));
// clang-format on

std::vector<std::string> &ProbeTrace() {
    static std::vector<std::string> trace;
    return trace;
}

Probe::Probe(std::string probeLabel) : label(std::move(probeLabel)) {}

Probe::~Probe() {
    Note("Destroyed");
}

void Probe::Note(const char *event) const {
    ProbeTrace().push_back(label + ":" + event);
}

void Probe::OnAddedByName() {
    Note("AddedByName");
}
void Probe::OnLoad() {
    Note("Load");
}
void Probe::OnInit() {
    Note("Init");
}
void Probe::OnUnload() {
    Note("Unload");
}
void Probe::OnAttach() {
    Note("Attach");
}
void Probe::OnUpdate() {
    Note("Update");
    // The note comes first, so whatever the action sets off is traced after this Update.
    if (onUpdate) {
        onUpdate(*this);
    }
}
void Probe::OnFixedUpdate() {
    Note("FixedUpdate");
}
void Probe::OnLateUpdate() {
    Note("LateUpdate");
}
void Probe::OnInstantiate() {
    Note("Instantiate");
}

std::vector<std::string> ProbeLabels(const GameObject *object) {
    std::vector<std::string> labels;
    for (const Component *component : object->components_) {
        const auto *probe = dynamic_cast<const Probe *>(component);
        labels.push_back(probe ? probe->label : component->typeName_);
    }
    return labels;
}

} // namespace testing_support

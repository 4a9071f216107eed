/*
 * Reports a misplaced placeholder node: Enter prints an error without calling the base Enter, and
 * Update is empty.
 */
#include "EngineLib/AI/N_None.h"

#include "EngineLib/Core/Output.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(N_None);

void N_None::Enter() {
    Output::Stream() << "Error! Why is behaviour tree running a 'None' type node??\n";
}

void N_None::Update() {}

} // namespace BehaviourTreeNamespace

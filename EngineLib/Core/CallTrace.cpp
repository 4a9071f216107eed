/*
 * Holds the sink pointer, initially null, and registers its detaching for the Trace reset stage.
 */
#include "EngineLib/Core/CallTrace.h"

#include "EngineLib/Core/StateReset.h"

namespace CallTrace {

std::vector<std::string> *Sink = nullptr;

const StateReset kReset(ResetStage::Trace, "CallTrace", &Reset);

} // namespace CallTrace

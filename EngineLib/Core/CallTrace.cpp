#include "EngineLib/Core/CallTrace.h"

namespace CallTrace {

std::vector<std::string> *Sink = nullptr;

} // namespace CallTrace

/*
 * Holds one unowned pointer to the attached stream, which must stay alive while attached; null
 * selects std::cout at each call.
 */
#include "EngineLib/Core/Output.h"

#include <iostream>

namespace Output {

namespace {

std::ostream *Attached = nullptr;

} // namespace

std::ostream &Stream() {
    return Attached != nullptr ? *Attached : std::cout;
}

void Print(std::string_view message) {
    Stream() << message << '\n';
}

std::ostream *Attach(std::ostream *stream) {
    std::ostream *previous = Attached;
    Attached = stream;
    return previous;
}

} // namespace Output

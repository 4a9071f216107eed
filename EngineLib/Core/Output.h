#pragma once
#include <ostream>
#include <string_view>

// The one place the engine's messages go: standard output unless something else is attached (tests attach a string
// stream to read what was printed).
namespace Output {

// The stream every message is written to.
std::ostream &Stream();
// Writes the message and a line end.
void Print(std::string_view message);
// Sends the messages to the stream given, or back to standard output for null; returns the stream used before
// (null when it was standard output).
std::ostream *Attach(std::ostream *stream);

} // namespace Output

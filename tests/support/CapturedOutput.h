#pragma once
#include <sstream>
#include <string>

namespace testing_support {

// What the engine prints (Output::Stream()) while an object of this class lives goes into the object instead of
// standard output; the sink that was attached before comes back at the end of the scope.
class CapturedOutput {
public:
    CapturedOutput();
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

    // Everything printed so far.
    std::string Text() const { return text_.str(); }
    // Everything printed so far; the capture goes on empty.
    std::string Take();

private:
    std::ostringstream text_;
    std::ostream *previous_;
};

// The same as a sequence: CaptureOutput() starts a capture (a capture already running starts again empty) and
// TakeCapturedOutput() ends it, giving back what was printed; without a running capture it gives back "".
void CaptureOutput();
std::string TakeCapturedOutput();

} // namespace testing_support

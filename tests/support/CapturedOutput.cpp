/*
 * Redirects the engine's output into a string stream by swapping the attached sink and putting the
 * former one back on destruction. Nested captures must therefore end in reverse order.
 */
#include "tests/support/CapturedOutput.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"

#include <memory>

namespace testing_support {

CapturedOutput::CapturedOutput() : previous_(Output::Attach(&text_)) {}

CapturedOutput::~CapturedOutput() {
    Output::Attach(previous_);
}

std::string CapturedOutput::Take() {
    std::string text = text_.str();
    text_.str("");
    return text;
}

namespace {

std::unique_ptr<CapturedOutput> &Running() {
    static std::unique_ptr<CapturedOutput> running;
    return running;
}

// A capture a test left running ends with the engine's reset.
const StateReset kRunningCaptureReset(ResetStage::Trace, "CapturedOutput", [] { Running().reset(); });

} // namespace

void CaptureOutput() {
    // The old capture must go first: destroyed after the new one was attached, it would put its
    // own former sink back and the new capture would stay empty.
    Running().reset();
    Running() = std::make_unique<CapturedOutput>();
}

std::string TakeCapturedOutput() {
    if (!Running()) {
        return "";
    }
    std::string text = Running()->Text();
    Running().reset();
    return text;
}

} // namespace testing_support

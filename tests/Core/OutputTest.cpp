// The engine's one output sink: standard output unless a stream is attached, and captures that nest.
#include "EngineLib/Core/Output.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

TEST(Output, AttachedStreamTakesEveryMessageUntilDetached) {
    std::ostringstream attached;
    // Attach returns the stream it replaces, and that may be null. It is kept because `attached`
    // dies with this test and the sink must not go on pointing at it.
    std::ostream *before = Output::Attach(&attached);
    Output::Print("Failed to write file : a.txt");
    // Print ends its message with a newline itself, while Stream writes just what it is given, so
    // 42 brings its own.
    Output::Stream() << 42 << '\n';
    EXPECT_EQ(attached.str(), "Failed to write file : a.txt\n42\n");
    EXPECT_EQ(Output::Attach(before), &attached) << "the previous stream comes back";
    EXPECT_EQ(&Output::Stream(), before != nullptr ? before : &std::cout);
}

TEST(Output, CapturesNestAndGiveTheOuterOneBackAtTheEndOfTheScope) {
    testing_support::CapturedOutput outer;
    Output::Print("one");
    {
        testing_support::CapturedOutput inner;
        Output::Print("two");
        EXPECT_EQ(inner.Take(), "two\n");
        // Take emptied the capture but left it running, so Text now holds "three\n" without
        // "two\n".
        Output::Print("three");
        EXPECT_EQ(inner.Text(), "three\n");
    }
    Output::Print("four");
    EXPECT_EQ(outer.Text(), "one\nfour\n");
}

TEST(Output, ASequencedCaptureStartsAgainEmptyAndEndsOnTake) {
    testing_support::CaptureOutput();
    Output::Print("lost");
    // Starting again drops "lost" and does not nest, so a single take ends the capture.
    testing_support::CaptureOutput();
    Output::Print("kept");
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "kept\n");
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "nothing is running after the take";
    std::ostringstream after;
    std::ostream *before = Output::Attach(&after);
    Output::Print("after");
    Output::Attach(before);
    EXPECT_EQ(after.str(), "after\n") << "the ended capture took nothing more";
}

} // namespace

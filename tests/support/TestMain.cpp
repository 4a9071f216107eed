// The entry point of the test programs that link the whole engine: they start as the game does, with the hooks the
// lower layers call up through installed before the first test. The object model's program, which has no hooks to
// install, keeps GoogleTest's own main.
#include "EngineLib/App/EngineHooks.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    EngineHooks::Install();
    return RUN_ALL_TESTS();
}

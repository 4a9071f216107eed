#pragma once
#include "tests/support/SceneFileWorld.h"
#include "tests/support/TempDir.h"

#include <string>
#include <utility>

namespace testing_support {

// Scene file tests that write the scene under test out and read it back, in a folder of the test's own.
class SceneRoundTrip : public SceneFileWorld {
protected:
    // fileName: the name of the written file in that folder, which becomes the temp scene path.
    explicit SceneRoundTrip(std::string fileName) : fileName_(std::move(fileName)) {}

    // Writes scene_ to the file; the file's bytes.
    std::string Write();
    // Replaces scene_ with the scene read from the text, which must read without a message.
    void ReadBack(const std::string &text);

    TempDir dir_;

private:
    std::string fileName_;
};

} // namespace testing_support

/*
 * Saves the scene under test to a file and rebuilds it from text, so a test can inspect or alter
 * the text in between.
 */
#include "tests/support/SceneRoundTrip.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testing_support {

std::string SceneRoundTrip::Write() {
    SceneManager::TempScenePath = (dir_.Path() / fileName_).string();
    EXPECT_TRUE(Serializer::WriteScene(scene_, SceneManager::TempScenePath));
    return ReadFileBytes(SceneManager::TempScenePath);
}

void SceneRoundTrip::ReadBack(const std::string &text) {
    // The old scene is freed before the new one is read, so pointers to it are dead after this
    // call.
    MemoryPool::Delete(scene_);
    std::istringstream in(text);
    CaptureOutput();
    scene_ = Serializer::ReadScene(in);
    // The capture ends before the checks, so their failure messages are not swallowed.
    const std::string output = TakeCapturedOutput();
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output, "");
}

} // namespace testing_support

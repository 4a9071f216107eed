#include "tests/support/RendererGpuTest.h"

#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Misc/MemoryPool.h"
#include "tests/support/CapturedOutput.h"

namespace testing_support {

void RendererGpuTest::SetUp() {
    ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "the gpu tests run with the validation layer forced on";
    errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
    warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
    if (withPoolPage_) {
        EnsurePoolPage();
    }
    Start();
}

void RendererGpuTest::TearDown() {
    Stop();
    ExpectNoValidationMessages();
}

void RendererGpuTest::Start() {
    CaptureOutput();
    const bool initialised = VulkanCore::Init();
    const std::string output = TakeCapturedOutput();
    ASSERT_TRUE(initialised) << output;
}

void RendererGpuTest::Stop() {
    CaptureOutput();
    VulkanCore::Shutdown();
    TakeCapturedOutput();
}

std::string RendererGpuTest::DrawFrames(int count) {
    CaptureOutput();
    for (int i = 0; i < count; ++i) {
        VulkanCore::DrawFrame();
    }
    return TakeCapturedOutput();
}

void RendererGpuTest::EnsurePoolPage() {
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
}

void RendererGpuTest::ExpectNoValidationMessages() const {
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
}

} // namespace testing_support

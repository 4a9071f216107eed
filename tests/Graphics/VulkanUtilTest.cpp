/*
 * Checks the Vulkan helper functions without creating a device: allocation accounting and its
 * printed report, the choice of queue families, the extension check, access masks for layout
 * transitions and file reading. The memory tests swap the allocation call for a failing one and
 * compare captured console lines with the counters in MemoryUsageTable. Those counters carry over
 * from one allocation to the next, so expectations are taken as differences or read back from the
 * table. The remaining tests feed plain data to the helpers and compare what comes back.
 */
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using testing_support::Lines;

// Pads on the left as a right-aligned stream field does, and returns text that is already wide
// enough uncut. "Texture Usage: " has 15 characters, so a width of 20 puts 5 spaces before it.
std::string Right(const std::string &text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Stands in for a device that has run out of memory: a real device cannot be made to fail on demand.
VkResult gFakeResult = VK_SUCCESS;
// The signature has to match vkAllocateMemory, because the function is assigned to the same
// pointer. The result is read from gFakeResult at call time, so a test can change it between
// calls.
VKAPI_ATTR VkResult VKAPI_CALL FailingAllocate(VkDevice, const VkMemoryAllocateInfo *, const VkAllocationCallbacks *,
                                               VkDeviceMemory *memory) {
    *memory = VK_NULL_HANDLE;
    return gFakeResult;
}

// Scope guard around the shared call pointer: the destructor puts vkAllocateMemory back even when
// an ASSERT leaves the test early or an exception passes through. It restores that function and
// not the previous value, so an inner guard would end the effect of an outer one.
struct FakeAllocation {
    FakeAllocation() { VulkanUtil::AllocateMemoryCall = FailingAllocate; }
    ~FakeAllocation() { VulkanUtil::AllocateMemoryCall = vkAllocateMemory; }
};

// Builds a family with every other property zeroed. A count of 0 describes a family that has the
// flags but no queue to offer.
VkQueueFamilyProperties Family(VkQueueFlags flags, uint32_t count = 1) {
    VkQueueFamilyProperties family{};
    family.queueFlags = flags;
    family.queueCount = count;
    return family;
}

} // namespace

TEST(VulkanUtilMemory, FailedRequestStaysCountedAndTheReportShowsItBeforeTheError) {
    FakeAllocation fake;
    struct Case {
        VkResult result;
        const char *error;
    };
    // The first three results have their own message; VK_ERROR_TOO_MANY_OBJECTS stands for the
    // results that fall through to the general one.
    const Case cases[] = {{VK_ERROR_OUT_OF_HOST_MEMORY, "Out of Host Memory"},
                          {VK_ERROR_OUT_OF_DEVICE_MEMORY, "Out of Device Memory"},
                          {VK_ERROR_OUT_OF_POOL_MEMORY, "Out of Pool Memory"},
                          {VK_ERROR_TOO_MANY_OBJECTS, "Other error"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        gFakeResult = c.result;
        // The baseline is taken anew for each case, since every failed request before it has
        // already left its 4096 bytes in the table.
        const MemoryUsageTable::Entry before = MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Texture));

        VulkanMemory memory;
        memory.category = VulkanMemoryUsage::Texture;
        VkMemoryAllocateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
        info.allocationSize = 4096;
        testing_support::CaptureOutput();
        std::string error;
        // The message itself is compared, so the exception is caught here. If nothing is thrown,
        // error stays empty and the comparison below fails.
        try {
            VulkanUtil::AllocateMemory(info, memory);
        } catch (const std::runtime_error &e) {
            error = e.what();
        }
        const std::vector<std::string> lines = Lines(testing_support::TakeCapturedOutput());

        EXPECT_EQ(error, c.error);
        EXPECT_EQ(memory.handle, VK_NULL_HANDLE);
        EXPECT_EQ(memory.size, 4096u);
        const MemoryUsageTable::Entry after = MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Texture));
        EXPECT_EQ(after.bytes, before.bytes + 4096);
        EXPECT_EQ(after.allocations, before.allocations + 1);
        // One failure line, six category lines and the total make eight. Buffer comes first in the
        // report, which puts Texture at index 2.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0], "Failed to allocate buffer memory!");
        EXPECT_EQ(lines[2], Right("Texture Usage: ", 20) + Right(std::to_string(after.bytes), 20) +
                                Right(", Allocation: ", 20) + Right(std::to_string(after.allocations), 5));
    }
}

TEST(VulkanUtilMemory, ReportPrintsTheSixCategoriesInOrderThenTheTotals) {
    testing_support::CaptureOutput();
    VulkanUtil::PrintMemoryUsage();
    const std::vector<std::string> lines = Lines(testing_support::TakeCapturedOutput());
    ASSERT_EQ(lines.size(), 7u);
    const char *labels[] = {"      Buffer Usage: ", "     Texture Usage: ", "      Camera Usage: ",
                            "    Material Usage: ", "      Shadow Usage: ", "       Other Usage: "};
    uint64_t bytes = 0;
    uint64_t allocations = 0;
    for (int category = 0; category < 6; ++category) {
        const std::string &line = lines[category];
        // The columns are 20 for the label, 20 for the bytes, 20 for the second label and 5 for
        // the count, 65 in all. A count of more than five digits would widen the line.
        ASSERT_EQ(line.size(), 65u) << line;
        EXPECT_EQ(line.substr(0, 20), labels[category]);
        const MemoryUsageTable::Entry entry = MemoryUsageTable::Get(category);
        EXPECT_EQ(line.substr(20, 20), Right(std::to_string(entry.bytes), 20));
        EXPECT_EQ(line.substr(40, 20), "      , Allocation: ");
        EXPECT_EQ(line.substr(60), Right(std::to_string(entry.allocations), 5));
        // Only categories 0 to 5 are summed, so the match with the total line holds as long as the
        // table has no entry under another number.
        bytes += entry.bytes;
        allocations += entry.allocations;
    }
    EXPECT_EQ(lines[6], "       Total Usage: " + Right(std::to_string(bytes), 20) +
                            ", Total Allocation: " + Right(std::to_string(allocations), 5));
}

TEST(VulkanUtilMemory, UnknownCategoryIsCountedInTheTotalsButHasNoLine) {
    FakeAllocation fake;
    // Set here as well, because the global keeps whatever result the last test gave it.
    gFakeResult = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    VulkanMemory memory;
    memory.category = static_cast<VulkanMemoryUsage>(9);
    VkMemoryAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    info.allocationSize = 100;
    testing_support::CaptureOutput();
    EXPECT_THROW(VulkanUtil::AllocateMemory(info, memory), std::runtime_error);
    const std::vector<std::string> lines = Lines(testing_support::TakeCapturedOutput());
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(MemoryUsageTable::Entries().back().first, 9);
    // This sum runs over the whole table, category 9 included, and must appear in the total at
    // index 7, after the failure line and the six categories.
    uint64_t bytes = 0;
    for (const auto &[category, entry] : MemoryUsageTable::Entries()) {
        bytes += entry.bytes;
    }
    EXPECT_NE(lines[7].find(Right(std::to_string(bytes), 20)), std::string::npos) << lines[7];
}

TEST(VulkanUtilMemory, FreeingARecordWithoutHandleChangesNothing) {
    const MemoryUsageTable::Entry before = MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Other));
    VulkanMemory memory;
    // A size without a handle: taking these 512 bytes off the counters would remove bytes that
    // were never added for this record.
    memory.size = 512;
    testing_support::CaptureOutput();
    VulkanUtil::FreeMemory(memory);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    const MemoryUsageTable::Entry after = MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Other));
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(memory.size, 512u);
}

TEST(VulkanUtilDevice, QueueFamilyScanStopsAtTheFirstFamilyWhereBothAreKnown) {
    struct Case {
        const char *name;
        std::vector<VkQueueFamilyProperties> families;
        std::vector<bool> present;
        std::optional<uint32_t> graphics;
        std::optional<uint32_t> presentFamily;
    };
    const VkQueueFlags graphics = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_TRANSFER_BIT;
    // In the overwriting case, family 0 sets graphics to 0, family 1 replaces it with 1, and
    // family 2 supplies present and ends the scan. In the case with an empty family, family 0 is
    // skipped for present too, although its present entry is true, so present becomes 1.
    const Case cases[] = {
        {"one family does both", {Family(graphics)}, {true}, 0u, 0u},
        {"separate families", {Family(VK_QUEUE_TRANSFER_BIT), Family(graphics)}, {true, false}, 1u, 0u},
        {"stops at the first complete family", {Family(graphics), Family(graphics)}, {true, true}, 0u, 0u},
        {"a later family overwrites until both are known",
         {Family(graphics), Family(graphics), Family(VK_QUEUE_COMPUTE_BIT)},
         {false, false, true},
         1u,
         2u},
        {"empty families do not count", {Family(graphics, 0), Family(VK_QUEUE_COMPUTE_BIT)}, {true, true}, {}, 1u},
        {"no present family", {Family(graphics)}, {false}, 0u, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The callback answers whether a family can present, so no surface is needed. It indexes
        // present by family, which therefore needs one entry per family.
        QueueFamilyIndices indices =
            VulkanUtil::FindQueueFamilies(c.families, [&](uint32_t family) { return c.present[family]; });
        EXPECT_EQ(indices.graphicsFamily, c.graphics);
        EXPECT_EQ(indices.presentFamily, c.presentFamily);
        EXPECT_EQ(indices.IsComplete(), c.graphics.has_value() && c.presentFamily.has_value());
    }
}

TEST(VulkanUtilDevice, ExtensionSupportNeedsEveryRequiredName) {
    auto offered = [](std::vector<std::string> names) {
        std::vector<VkExtensionProperties> list;
        for (const std::string &name : names) {
            VkExtensionProperties properties{};
            // Copying at most one character less than the array leaves the last byte of the zeroed
            // struct untouched, so the name stays terminated.
            name.copy(properties.extensionName, sizeof(properties.extensionName) - 1);
            list.push_back(properties);
        }
        return list;
    };
    const std::vector<const char *> required = {"VK_KHR_swapchain"};
    EXPECT_TRUE(VulkanUtil::MissingExtensions(
                    required, offered({"VK_KHR_maintenance1", "VK_KHR_swapchain", "VK_KHR_dynamic_rendering"}))
                    .empty());
    EXPECT_EQ(VulkanUtil::MissingExtensions(required, offered({"VK_KHR_maintenance1"})),
              std::vector<std::string>{"VK_KHR_swapchain"});
    EXPECT_EQ(VulkanUtil::MissingExtensions(required, {}), std::vector<std::string>{"VK_KHR_swapchain"});
}

TEST(VulkanUtilImages, TransitionAccessMasksFollowTheLayouts) {
    struct Case {
        VkImageLayout layout;
        VkAccessFlags source;
        VkAccessFlags destination;
    };
    // Preinitialized is the one layout here whose two masks differ: host writes must be made
    // available when leaving it, while Vulkan does not allow a transition into it.
    const Case cases[] = {
        {VK_IMAGE_LAYOUT_UNDEFINED, 0, 0},
        {VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
         VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT},
        {VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
         VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT},
        {VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_SHADER_READ_BIT},
        {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT, VK_ACCESS_TRANSFER_READ_BIT},
        {VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_WRITE_BIT},
        {VK_IMAGE_LAYOUT_PREINITIALIZED, VK_ACCESS_HOST_WRITE_BIT, 0},
        {VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0, 0},
        {VK_IMAGE_LAYOUT_GENERAL, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(VulkanUtil::SourceAccessMask(c.layout), c.source);
        EXPECT_EQ(VulkanUtil::DestinationAccessMask(c.layout), c.destination);
    }
}

TEST(VulkanUtilFiles, ReadFileGivesTheExactBytesOrAnEmptyListWithAMessage) {
    testing_support::TempDir dir;
    // The explicit length keeps the zero byte and the one after it; without it the string would
    // end after six bytes. The CR LF pair would reveal a read in text mode on platforms that
    // translate line ends.
    const std::string bytes("\x03\x02\x23\x07\r\n\0\x01", 8);
    const std::string path = dir.Write("shader.spv", bytes).string();
    std::vector<char> read = VulkanUtil::ReadFile(path);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);

    // A missing file is reported by message and an empty list, not by an exception, so a caller
    // has to check for empty.
    testing_support::CaptureOutput();
    EXPECT_TRUE(VulkanUtil::ReadFile((dir.Path() / "missing.spv").string()).empty());
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Failed to open file!\n");
}

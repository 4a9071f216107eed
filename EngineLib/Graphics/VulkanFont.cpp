/*
 * Turns glyph table files into drawable text: a font's metrics and pictures become one layered
 * image, strings become textured quads, and a list file ties fonts to slots. InitPipeline makes
 * the layout, sampler and pipeline, then CreateDescriptorPool makes the pool; a font gets its sets
 * from whichever of Load and CreateDescriptorPool runs later. In a frame, BuildText appends quads
 * and a draw record to the font's arrays, UploadFrame copies them to the buffers of one swap-chain
 * image, and DrawAll or DrawRecord draws from that copy. ResetFrame rewinds the vertex and index
 * counts, so it has to run before the next frame's first BuildText.
 */
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/AssetListFile.h"

#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanScreen.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/FilePath.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

namespace {

// What the reader learnt of the font list, for the write-back.
AssetListFile &FontList() {
    // Built on the first call and kept for the rest of the run, so SaveMegaFont asks the very
    // object that LoadMegaFont filled.
    static AssetListFile list("MegaFont.mgf");
    return list;
}

// The uid of a font in no slot, all bits set so that it can't equal a slot number; Load replaces
// it with the slot.
constexpr uint64_t kNoUid = 0xFFFFFFFFFFFFFFFFull;
// Full capacity rather than the part in use: buffers are created at this size and UploadFrame
// copies this many bytes whatever the amount of text.
constexpr uint64_t kVertexBytes = sizeof(Vertex) * VulkanFont::kMaxVertices;
constexpr uint64_t kIndexBytes = sizeof(uint32_t) * VulkanFont::kMaxIndices;
// Four floats of four bytes for a glyph, the same layout as the scales array that Load fills.
constexpr uint64_t kScaleBytes = 16 * VulkanFont::kGlyphCount;
// The range of a camera buffer that the descriptor exposes; the buffers in CameraUniformBuffers
// must be at least this long.
constexpr uint64_t kCameraUniformBytes = 512;

// Fits the Vulkan destroyers that take device, handle and allocator. The handle is cleared even
// when no device is left, so a second call does nothing.
template <typename Handle, typename Destroy> void DestroyHandle(Handle &handle, Destroy destroy) {
    if (handle != VK_NULL_HANDLE && VulkanDevice::Device != VK_NULL_HANDLE) {
        destroy(VulkanDevice::Device, handle, nullptr);
    }
    handle = VK_NULL_HANDLE;
}

// The picture of a glyph without pixels: one texel, the single-pixel image's value.
GlyphImage SinglePixel() {
    return {1, 1, {48, 0, 0, 255}};
}

// A header line "%c %f %f %f %f %f": the character and the five numbers.
bool ReadHeader(const std::string &line, unsigned char &character, float numbers[5]) {
    // %c doesn't skip white space, so the header of the space glyph can start with the space
    // itself, while each %f skips the blanks before its number. All six conversions must succeed;
    // text after the last number is ignored.
    char c = 0;
    if (std::sscanf(line.c_str(), "%c %f %f %f %f %f", &c, &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                    &numbers[4]) != 6) {
        return false;
    }
    // Plain char may be signed; without the cast a byte such as 200 would be negative and couldn't
    // be compared with the table's range.
    character = static_cast<unsigned char>(c);
    return true;
}

// Names a character in a message: 65 becomes 'A' in quotes, while the space, control codes and
// bytes from 127 up are given as a number, such as code 32.
std::string Describe(unsigned char character) {
    if (character >= 33 && character < 127) {
        return std::string("'") + static_cast<char>(character) + "'";
    }
    return "code " + std::to_string(character);
}

void PrintLine(const std::string &line) {
    Output::Stream() << line << std::endl;
}

} // namespace

VulkanFont::VulkanFont() : StaticAsset(kNoUid, AssetType::Font, "0") {
    glyphArray.memory.category = VulkanMemoryUsage::Other;
}

// Works in two states: with no glyph open a line is tried as a header, otherwise its bytes are
// pixels. For a header "A 0 2 2 2 3" the third and fourth numbers give 2 by 2, so the next 4 pixel
// bytes belong to it. On false the tables may be half filled, and the caller has to clear them.
bool VulkanFont::ReadGlyphTable(const std::vector<uint8_t> &bytes, std::string &message) {
    // Characters the file doesn't mention keep zero metrics and a one-texel picture, so every
    // layer has something to copy and BuildText needs no test for a missing glyph.
    glyphs.fill(GlyphMetrics{});
    for (GlyphImage &image : glyphImages) {
        image = SinglePixel();
    }

    // The glyph whose pixels are being gathered; -1 while a header is expected. Pixels of a skipped character
    // are gathered too (and dropped), so that the next header is found where it is.
    int32_t glyph = -1;
    bool skipped = false;
    unsigned char character = 0;
    uint64_t wanted = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    size_t headers = 0;

    size_t start = 0;
    while (start < bytes.size()) {
        const auto lineFeed = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), '\n');
        const size_t end = static_cast<size_t>(lineFeed - bytes.begin());
        const bool lastLine = lineFeed == bytes.end();

        if (glyph < 0 && !skipped) {
            const std::string line(bytes.begin() + static_cast<std::ptrdiff_t>(start), lineFeed);
            float numbers[5] = {};
            // A line that is no header is passed over without an error while a header is expected.
            if (ReadHeader(line, character, numbers)) {
                // Counts headers of characters outside the table too; the test at the end asks
                // whether the data is a glyph table at all.
                ++headers;
                for (float number : numbers) {
                    // Has to come before the size test: NaN compares false with everything, so it
                    // would pass the range check and reach the integer casts, where its conversion
                    // is undefined.
                    if (!std::isfinite(number)) {
                        message = "glyph " + Describe(character) + " has a number that is not finite";
                        return false;
                    }
                }
                const float side = static_cast<float>(kMaxGlyphSide);
                // Bounds the memory a header can ask for and keeps the casts below defined, as a
                // negative float has no unsigned value. Both 0 and the limit itself are accepted.
                if (numbers[2] < 0.0f || numbers[3] < 0.0f || numbers[2] > side || numbers[3] > side) {
                    message = "glyph " + Describe(character) + " has a size outside 0 to " +
                              std::to_string(kMaxGlyphSide) + " pixels";
                    return false;
                }
                // The fraction is cut off for the picture but kept in the metrics: 7.9 reads 7
                // pixels a row, while the quad is laid out 7.9 wide.
                width = static_cast<uint32_t>(numbers[2]);
                height = static_cast<uint32_t>(numbers[3]);
                wanted = static_cast<uint64_t>(width) * height;
                const bool inTable = character >= kFirstCharacter && character < kFirstCharacter + kGlyphCount;
                if (inTable) {
                    glyph = static_cast<int32_t>(character - kFirstCharacter);
                    // Metrics are stored before the pixels arrive, so a glyph without pixels still
                    // has its advance.
                    glyphs[static_cast<size_t>(glyph)] = {numbers[2], numbers[3], numbers[0], numbers[1], numbers[4]};
                } else {
                    skipped = true;
                }
                // With a width or height of 0 no pixel bytes follow, so the next line must be
                // tried as a header again. Left open, the glyph would swallow that header as a
                // pixel line.
                if (wanted == 0) {
                    if (inTable) {
                        glyphImages[static_cast<size_t>(glyph)] = SinglePixel();
                    }
                    glyph = -1;
                    skipped = false;
                }
                pixels.clear();
            }
        } else {
            // Pixel lines are joined without their line feeds until the glyph has all its bytes.
            const uint64_t missing = wanted - pixels.size();
            const uint64_t available = end - start;
            // Takes no more than the glyph still lacks; the rest of the line is dropped. With 6
            // bytes wanted and two lines of 4, the first gives 4, the second gives 2 and its last
            // 2 are ignored.
            pixels.insert(pixels.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                          bytes.begin() + static_cast<std::ptrdiff_t>(start + std::min(missing, available)));
            if (pixels.size() == wanted) {
                if (!skipped) {
                    GlyphImage &image = glyphImages[static_cast<size_t>(glyph)];
                    image.width = width;
                    image.height = height;
                    // The colour is plain white and the file's byte becomes the alpha, one byte to
                    // each four-byte texel.
                    image.rgba.assign(wanted * 4, 255);
                    for (uint64_t i = 0; i < wanted; ++i) {
                        image.rgba[i * 4 + 3] = pixels[i];
                    }
                }
                glyph = -1;
                skipped = false;
                pixels.clear();
            }
        }
        if (lastLine) {
            break;
        }
        start = end + 1;
    }
    // A glyph is still open after the last line, so the file was cut inside its pixels, for
    // example after 3 of 4 bytes.
    if (glyph >= 0 || skipped) {
        message = "the pixels of glyph " + Describe(character) + " end after " + std::to_string(pixels.size()) +
                  " of " + std::to_string(wanted) + " bytes";
        return false;
    }
    // A file without a single glyph (empty, cut before its first header, or no glyph table at all) draws nothing.
    if (headers == 0) {
        message = "it holds no glyph";
        return false;
    }
    return true;
}

// Fills this font from a glyph table and, when there is a device, creates its GPU resources. A
// wrong extension or a file that can't be opened leaves the font as it was; a damaged file empties
// it. Without a device the metrics stay loaded, so BuildText can still lay out text.
void VulkanFont::Load(int32_t slot, const std::string &path) {
    if (path.find(".cft") == std::string::npos) {
        PrintLine("Invalid path to font");
        return;
    }
    std::ifstream in(platform::ToOsPath(path), std::ios::binary);
    if (!in.is_open()) {
        PrintLine("Font does not exist: " + path);
        return;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string message;
    if (!ReadGlyphTable(bytes, message)) {
        PrintLine("Font " + path + " is damaged: " + message);
        // The reader may have stopped half way, so its partial tables are wiped and the slot index
        // goes to -1, which makes the upload, draw and descriptor steps skip this font.
        glyphs.fill(GlyphMetrics{});
        glyphImages.fill(GlyphImage{});
        glyphArray.Destroy();
        glyphScales.Destroy();
        slotIndex = -1;
        return;
    }
    // Set before the descriptor sets are made, because CreateDescriptorSets returns at once for a
    // negative slot.
    slotIndex = slot;
    uid_ = static_cast<uint64_t>(slot);
    filePath = path;
    SetFilePath(path);

    if (VulkanDevice::Device == VK_NULL_HANDLE) {
        return;
    }
    // The glyphs as layers of one image: each layer as big as the biggest glyph plus a margin of one empty texel
    // on every side, so that filtering at a glyph's edge never reaches the sampler's border.
    glyphArray.Destroy();
    glyphScales.Destroy();
    uint32_t maxWidth = 1;
    uint32_t maxHeight = 1;
    for (const GlyphImage &image : glyphImages) {
        maxWidth = std::max(maxWidth, image.width);
        maxHeight = std::max(maxHeight, image.height);
    }
    // One margin texel on each side adds two: a biggest glyph of 30 by 40 gives layers of 32 by
    // 42, or 5376 bytes each.
    const uint32_t layerWidth = maxWidth + 2;
    const uint32_t layerHeight = maxHeight + 2;
    const uint64_t layerBytes = static_cast<uint64_t>(layerWidth) * layerHeight * 4;
    // Zero bytes make the margin, and the unused area beside a smaller glyph, fully transparent.
    std::vector<uint8_t> layers(layerBytes * kGlyphCount, 0);
    std::vector<float> scales(4 * kGlyphCount, 0.0f);
    for (uint32_t g = 0; g < kGlyphCount; ++g) {
        const GlyphImage &image = glyphImages[g];
        for (uint32_t row = 0; row < image.height; ++row) {
            // Moves the picture one row down and one texel right, past the margin. In layers 32
            // texels wide, the first row of layer 0 starts at byte (32 + 1) * 4 = 132.
            std::memcpy(&layers[g * layerBytes + ((row + 1) * layerWidth + 1) * 4], &image.rgba[row * image.width * 4],
                        image.width * 4);
        }
        // The first two numbers are the share of the layer the glyph fills, the last two the size
        // of the margin. An 8-texel glyph in a 32-texel layer gives 0.25 and 0.03125, so a corner
        // coordinate of 1 maps to 0.28125, which is 9/32, the glyph's right edge.
        scales[g * 4 + 0] = static_cast<float>(image.width) / static_cast<float>(layerWidth);
        scales[g * 4 + 1] = static_cast<float>(image.height) / static_cast<float>(layerHeight);
        scales[g * 4 + 2] = 1.0f / static_cast<float>(layerWidth);
        scales[g * 4 + 3] = 1.0f / static_cast<float>(layerHeight);
    }
    glyphArray.memory.category = VulkanMemoryUsage::Other;
    if (!VulkanUtil::CreateImageArrayFromPixels(layers.data(), layerWidth, layerHeight, kGlyphCount, glyphArray.image,
                                                glyphArray.view, glyphArray.memory)) {
        // The font is taken out of use, since drawing it would need the image that couldn't be
        // made.
        glyphArray.Destroy();
        slotIndex = -1;
        return;
    }
    glyphArray.width = static_cast<int32_t>(layerWidth);
    glyphArray.height = static_cast<int32_t>(layerHeight);
    glyphScales.Create(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, kScaleBytes);
    void *mapped = nullptr;
    if (glyphScales.buffer != VK_NULL_HANDLE && glyphScales.Map(kScaleBytes, &mapped) == VK_SUCCESS) {
        std::memcpy(mapped, scales.data(), kScaleBytes);
        glyphScales.Unmap();
    }
    // Before the pool exists there is nothing to allocate from; a font loaded that early gets its
    // sets when CreateDescriptorPool goes through the slots.
    if (FontDescriptorPool != VK_NULL_HANDLE) {
        CreateDescriptorSets();
    }
}

// Lays the text out from the origin and returns its index in drawList, or -1 with nothing written
// when it might not fit. UploadFrame keeps the order of the list, so the index is also the
// recordIndex for DrawRecord. Text without a visible glyph still gets a record, with an index
// count of 0, which the draws skip.
int32_t VulkanFont::BuildText(const TextDrawRequest &request) {
    const uint64_t length = request.text.size();
    // Reserves four vertices and six indices for each byte, even for spaces and line breaks that
    // use none, so the loop needs no check. Reaching the limit counts as full: with room for 4000
    // vertices and 3600 used, 99 bytes fit and 100 are refused.
    if (vertexCount + 4 * length >= kMaxVertices || indexCount + 6 * length >= kMaxIndices) {
        return -1;
    }
    const float h = kHorizontalUnit;
    const float v = kVerticalUnit;
    const float s = request.fontSize;
    float x = 0.0f;
    float y = 0.0f;
    const uint32_t firstIndex = indexCount;
    uint32_t count = 0;
    for (const char byte : request.text) {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (c == '\n' || c == '\r') {
            x = 0.0f;
            y = y + request.lineSpacing * v * s;
            continue;
        }
        // Only the characters of the table have glyphs; anything else is left out.
        if (c < kFirstCharacter || c >= kFirstCharacter + kGlyphCount) {
            continue;
        }
        const GlyphMetrics &g = glyphs[c - kFirstCharacter];
        // A space only moves the pen and spends no vertices.
        if (c == ' ') {
            x = x + g.advance * h * s;
            continue;
        }
        const uint32_t n = vertexCount;
        const float left = g.offsetX * h * s + x;
        const float right = (g.width + g.offsetX) * h * s + x;
        // y is the baseline and offsetY the height of the glyph's top over it. With unit scales, y
        // 0, offsetY 10 and height 12, top is -10 and bottom is 2, so the glyph reaches 2 below
        // the baseline.
        const float top = y - g.offsetY * v * s;
        const float bottom = y - (g.offsetY - g.height) * v * s;
        const float corners[4][4] = {
            {left, top, 0, 0}, {left, bottom, 0, 1}, {right, top, 1, 0}, {right, bottom, 1, 1}};
        for (uint32_t k = 0; k < 4; ++k) {
            Vertex &vertex = vertices[n + k];
            vertex.position[0] = corners[k][0];
            vertex.position[1] = corners[k][1];
            vertex.position[2] = 0.0f;
            // Carries the glyph's layer number in the image array, the same index under which Load
            // stored its picture and scales.
            vertex.normal[0] = static_cast<float>(c - kFirstCharacter);
            vertex.uv[0] = corners[k][2];
            vertex.uv[1] = corners[k][3];
            vertex.colour[0] = request.colour.r;
            vertex.colour[1] = request.colour.g;
            vertex.colour[2] = request.colour.b;
            vertex.colour[3] = request.colour.a;
        }
        // Two triangles that share the diagonal from top left to bottom right and wind the same
        // way. For n = 8 the indices are 8, 11, 9 and 8, 10, 11. They count from the start of the
        // font's vertex array, so the draw adds no vertex offset.
        const uint32_t quad[6] = {n, n + 3, n + 1, n, n + 2, n + 3};
        std::copy(std::begin(quad), std::end(quad), indices.begin() + indexCount);
        vertexCount += 4;
        indexCount += 6;
        count += 6;
        x = x + g.advance * h * s;
    }
    TextDrawRecord record;
    std::copy(std::begin(request.transform), std::end(request.transform), std::begin(record.transform));
    record.firstIndex = firstIndex;
    record.indexCount = count;
    record.isBillboard = request.isBillboard;
    record.isScreenSpace = request.isScreenSpace;
    record.isEmissive = request.isEmissive;
    // DrawOne draws a record only while this is 1.
    record.drawPending = 1;
    drawList.push_back(record);
    return static_cast<int32_t>(drawList.size() - 1);
}

// Brings the font's descriptor sets and per-image buffers in line with the number of swap-chain
// images. It returns quietly while something it needs is absent, so Load and CreateDescriptorPool
// can both call it in either order.
void VulkanFont::CreateDescriptorSets() {
    if (slotIndex < 0 || FontDescriptorPool == VK_NULL_HANDLE || glyphArray.view == VK_NULL_HANDLE ||
        glyphScales.buffer == VK_NULL_HANDLE) {
        return;
    }
    const size_t images = VulkanScreen::Images.size();
    if (images == 0 || CameraUniformBuffers.size() < images) {
        return;
    }
    // Allocates only when the count differs. A font loaded again keeps its sets and has them
    // pointed at the new image below; after a new pool the list is empty, so fresh sets are taken.
    if (descriptorSets.size() != images) {
        descriptorSets.assign(images, VK_NULL_HANDLE);
        // Vulkan expects one layout for each set, so the same layout is repeated.
        const std::vector<VkDescriptorSetLayout> layouts(images, FontDescriptorSetLayout);
        VkDescriptorSetAllocateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
        info.descriptorPool = FontDescriptorPool;
        info.descriptorSetCount = static_cast<uint32_t>(images);
        info.pSetLayouts = layouts.data();
        if (vkAllocateDescriptorSets(VulkanDevice::Device, &info, descriptorSets.data()) != VK_SUCCESS) {
            PrintLine("Failed to allocate descriptor sets");
            // An empty list makes the draws return early and lets a later call try the allocation
            // again.
            descriptorSets.clear();
            return;
        }
    }
    for (size_t j = 0; j < images; ++j) {
        // These three structures are read through pointers by vkUpdateDescriptorSets, so they must
        // live until that call.
        const VkDescriptorBufferInfo camera{CameraUniformBuffers[j], 0, kCameraUniformBytes};
        const VkDescriptorImageInfo glyphImage{FontSampler, glyphArray.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        const VkDescriptorBufferInfo scales{glyphScales.buffer, 0, kScaleBytes};
        VkWriteDescriptorSet writes[3]{};
        for (uint32_t w = 0; w < 3; ++w) {
            writes[w].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
            writes[w].dstSet = descriptorSets[j];
            // The bindings follow the array order: 0 the camera, 1 the glyph image, 2 the scales.
            writes[w].dstBinding = w;
            writes[w].descriptorCount = 1;
        }
        writes[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        writes[0].pBufferInfo = &camera;
        writes[1].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        writes[1].pImageInfo = &glyphImage;
        writes[2].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        writes[2].pBufferInfo = &scales;
        vkUpdateDescriptorSets(VulkanDevice::Device, 3, writes, 0, nullptr);
    }

    // The per-image buffers: made the first time, and grown or shrunk with the number of images.
    frameDrawLists.resize(images);
    // Vertex and index buffers are removed and added in pairs, because other methods check the
    // length of one list and index both.
    while (vertexBuffers.size() > images) {
        vertexBuffers.back().Destroy();
        vertexBuffers.pop_back();
        indexBuffers.back().Destroy();
        indexBuffers.pop_back();
    }
    while (vertexBuffers.size() < images) {
        VulkanBuffer vertexBuffer;
        vertexBuffer.Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, kVertexBytes);
        VulkanBuffer indexBuffer;
        indexBuffer.Create(VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT, kIndexBytes);
        // The buffers stay mapped, and UploadFrame writes through the stored pointers every frame.
        // A pair is added even if creating or mapping it failed, to keep the count right; the
        // upload tests the pointers and the draw tests the handles.
        if (vertexBuffer.buffer != VK_NULL_HANDLE &&
            vertexBuffer.Map(kVertexBytes, &vertexBuffer.mapped) == VK_SUCCESS) {
            std::memcpy(vertexBuffer.mapped, vertices.data(), kVertexBytes);
        }
        if (indexBuffer.buffer != VK_NULL_HANDLE && indexBuffer.Map(kIndexBytes, &indexBuffer.mapped) == VK_SUCCESS) {
            std::memcpy(indexBuffer.mapped, indices.data(), kIndexBytes);
        }
        vertexBuffers.push_back(vertexBuffer);
        indexBuffers.push_back(indexBuffer);
    }
    buffersReady = true;
}

// Draws the pending, non-emissive texts of this font for one image with variant 0. It binds no
// pipeline, so the caller must have bound one that matches the layout.
void VulkanFont::DrawAll(uint32_t imageIndex, uint32_t value, VkCommandBuffer commandBuffer, VkPipelineLayout layout) {
    if (!buffersReady || slotIndex < 0 || imageIndex >= frameDrawLists.size() || imageIndex >= descriptorSets.size()) {
        return;
    }
    for (uint32_t i = 0; i < frameDrawLists[imageIndex].size(); ++i) {
        const TextDrawRecord &record = frameDrawLists[imageIndex][i];
        if (record.indexCount != 0 && record.drawPending != 0 && record.isEmissive == 0) {
            DrawOne(imageIndex, value, commandBuffer, layout, i, 0);
            // A batch draw leaves the text pending: only a text drawn on its own is marked drawn.
            frameDrawLists[imageIndex][i].drawPending = 1;
        }
    }
}

// Records one text. Variant 1 takes emissive texts and the other variants the rest, so a record
// offered to the wrong variant is skipped. Drawing clears the pending mark, and a second call for
// the same record does nothing unless the mark is set again, as DrawAll does.
void VulkanFont::DrawOne(uint32_t imageIndex, uint32_t value, VkCommandBuffer commandBuffer, VkPipelineLayout layout,
                         uint32_t recordIndex, uint32_t variant) {
    // The buffer lists need no check of their own: CreateDescriptorSets leaves them as long as the
    // descriptor set list once the sets are allocated.
    if (!buffersReady || slotIndex < 0 || imageIndex >= frameDrawLists.size() || imageIndex >= descriptorSets.size() ||
        recordIndex >= frameDrawLists[imageIndex].size() || layout == VK_NULL_HANDLE) {
        return;
    }
    TextDrawRecord &record = frameDrawLists[imageIndex][recordIndex];
    if (record.indexCount == 0 || record.drawPending != 1 || (record.isEmissive != 0) != (variant == 1)) {
        return;
    }
    const VulkanBuffer &vertexBuffer = vertexBuffers[imageIndex];
    const VulkanBuffer &indexBuffer = indexBuffers[imageIndex];
    if (descriptorSets[imageIndex] == VK_NULL_HANDLE || vertexBuffer.buffer == VK_NULL_HANDLE ||
        indexBuffer.buffer == VK_NULL_HANDLE) {
        return;
    }
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &descriptorSets[imageIndex],
                            0, nullptr);
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(commandBuffer, 0, 1, &vertexBuffer.buffer, &offset);
    vkCmdBindIndexBuffer(commandBuffer, indexBuffer.buffer, 0, VK_INDEX_TYPE_UINT32);
    FontPushConstants push{};
    std::copy(std::begin(record.transform), std::end(record.transform), std::begin(push.transform));
    push.value = value;
    push.isScreenSpace = record.isScreenSpace != 0 ? 1 : 0;
    push.isBillboard = record.isBillboard != 0 ? 1 : 0;
    // Stage, offset and size must agree with the push range in Row, from which the pipeline layout
    // is made.
    vkCmdPushConstants(commandBuffer, layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(push), &push);
    vkCmdDrawIndexed(commandBuffer, record.indexCount, 1, record.firstIndex, 0, 0);
    record.drawPending = 0;
}

// Releases the GPU side and leaves the glyph tables alone. The descriptor sets are merely
// forgotten, as they go with their pool.
void VulkanFont::FreeResources() {
    glyphArray.Destroy();
    glyphScales.Destroy();
    for (VulkanBuffer &buffer : vertexBuffers) {
        buffer.Destroy();
    }
    for (VulkanBuffer &buffer : indexBuffers) {
        buffer.Destroy();
    }
    vertexBuffers.clear();
    indexBuffers.clear();
    descriptorSets.clear();
    buffersReady = false;
}

// Describes the text pipeline. Culling is off so that text seen from behind is still drawn, and
// depth writes are off so that the transparent parts of a quad don't hide what is drawn later
// behind it.
PipelineRow VulkanFont::Row() {
    PipelineRow row{"Font", "FontVertex.spv", "FontFragment.spv", RenderPassId::Lighting};
    row.push = {{VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(FontPushConstants)}};
    row.cull = VK_CULL_MODE_NONE;
    row.depthWrite = false;
    row.layout = PipelineLayoutId::Font;
    return row;
}

// Sets up what all fonts share; it needs the device and the screen's extent. The position of a
// render pass in the list is the pipeline variant made for it.
void VulkanFont::InitPipeline(const std::vector<VkRenderPass> &passes) {
    // Every slot starts free, in ascending order; LoadMegaFont replaces this queue with the one
    // from the list.
    FontFreeSlots.clear();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        FontFreeSlots.push_back(slot);
    }

    try {
        FontDescriptorSetLayout =
            VulkanDescriptorLayoutTable::Create(*VulkanDescriptorLayoutTable::Find(DescriptorLayoutId::Font));
    } catch (const std::exception &) {
        // Creation reports failure by throwing; the null handle records it and the set-up goes on.
        FontDescriptorSetLayout = VK_NULL_HANDLE;
        PrintLine("Failed to create descriptor set layout");
    }

    VkSamplerCreateInfo sampler{};
    sampler.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    sampler.magFilter = VK_FILTER_LINEAR;
    sampler.minFilter = VK_FILTER_LINEAR;
    sampler.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    sampler.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sampler.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sampler.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sampler.mipLodBias = 0.0f;
    const VulkanDevice::Anisotropy anisotropy = VulkanDevice::SamplerAnisotropy(16.0f);
    sampler.anisotropyEnable = anisotropy.enable;
    sampler.maxAnisotropy = anisotropy.maximum;
    sampler.compareEnable = VK_FALSE;
    sampler.compareOp = VK_COMPARE_OP_ALWAYS;
    // Both limits at 0 keep sampling on the base level.
    sampler.minLod = 0.0f;
    sampler.maxLod = 0.0f;
    sampler.borderColor = VK_BORDER_COLOR_INT_OPAQUE_BLACK;
    sampler.unnormalizedCoordinates = VK_FALSE;
    if (vkCreateSampler(VulkanDevice::Device, &sampler, nullptr, &FontSampler) != VK_SUCCESS) {
        FontSampler = VK_NULL_HANDLE;
        PrintLine("Failed to create texture sampler!");
    }

    const PipelineRow row = Row();
    FontPipeline = VulkanPipeline();
    FontPipeline.SetShaders(AssetRoot + "Shaders\\" + row.vertexShader, AssetRoot + "Shaders\\" + row.fragmentShader);
    FontPipeline.pushConstantRanges.clear();
    for (const PushRange &range : row.push) {
        // A PushRange stores where it ends, Vulkan wants a size: offset 16 and end 80 give 64.
        FontPipeline.pushConstantRanges.push_back({range.stages, range.offset, range.end - range.offset});
    }
    FontPipeline.cullMode = row.cull;
    FontPipeline.depthWriteEnable = row.depthWrite;
    const VkExtent2D extent = VulkanScreen::Extent;
    for (uint32_t i = 0; i < passes.size() && i < VulkanPipeline::kVariantCount; ++i) {
        // One field serves all variants, so it must be set before each creation: variant 0 goes
        // without a depth test, later ones with it.
        FontPipeline.depthTestEnable = i != 0;
        FontPipeline.Create(extent.width, extent.height, {FontDescriptorSetLayout}, passes[i], i);
    }

    // The font that stands for no choice: with slot -1 the draw methods ignore it.
    NoneFont.slotIndex = -1;
    NoneFont.uid_ = kNoUid;
    NoneFont.SetName("None");
}

// Renews what depends on the swap chain: the pool, the fonts' sets and buffers, and the pipelines
// with the new extent. InitPipeline must have run, since its set layout and pipeline are used
// here.
void VulkanFont::CreateDescriptorPool(VkExtent2D extent, const std::vector<VkRenderPass> &passes) {
    DestroyHandle(FontDescriptorPool, vkDestroyDescriptorPool);
    for (VulkanFont &font : FontSlots) {
        // Destroying the pool freed these sets, so the handles are stale. Emptying the lists also
        // makes CreateDescriptorSets allocate again.
        font.descriptorSets.clear();
    }
    // Every font gets one set per swap-chain image.
    const uint32_t sets = static_cast<uint32_t>(kSlotCount * std::max<size_t>(VulkanScreen::Images.size(), 1));
    // With 16 slots and 3 images there is room for 48 sets. Counting at least one image keeps the
    // number above 0, as Vulkan demands of maxSets.
    const std::vector<VkDescriptorPoolSize> sizes =
        VulkanDescriptorLayoutTable::PoolSizes({{DescriptorLayoutId::Font, sets}});
    VkDescriptorPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    info.maxSets = sets;
    info.poolSizeCount = static_cast<uint32_t>(sizes.size());
    info.pPoolSizes = sizes.data();
    if (vkCreateDescriptorPool(VulkanDevice::Device, &info, nullptr, &FontDescriptorPool) != VK_SUCCESS) {
        FontDescriptorPool = VK_NULL_HANDLE;
        PrintLine("Failed to create descriptor pool!");
    }
    for (VulkanFont &font : FontSlots) {
        font.CreateDescriptorSets();
    }
    for (uint32_t i = 0; i < passes.size() && i < VulkanPipeline::kVariantCount; ++i) {
        FontPipeline.depthTestEnable = i != 0;
        FontPipeline.Recreate(extent.width, extent.height, {FontDescriptorSetLayout}, passes[i], i);
    }
}

// Reads lines such as "3 : 0" for a free slot and "3 : $(PROJECT)Fonts\a.cft" for a font. Fonts
// are loaded only after the whole list has been judged, so an unreadable list changes no slot.
// True means that the list was read, even if some of its fonts couldn't be loaded.
bool VulkanFont::LoadMegaFont(const std::string &path) {
    AssetListFile &list = FontList();
    if (path.find(".mgf") == std::string::npos) {
        PrintLine("Invalid path to mega font");
        list.Refused();
        return false;
    }
    switch (list.Open(path)) {
    case AssetListFile::State::Missing:
        PrintLine("Mega font does not exist");
        return false;
    case AssetListFile::State::Read:
        break;
    default:
        return false; // the list has said what is wrong; every font slot stays free
    }
    // The start-up's queue comes back if the file turns out to hold no line of the list.
    const std::deque<int32_t> startFree = FontFreeSlots;
    FontFreeSlots.clear();
    std::vector<std::pair<int32_t, std::string>> listed;
    for (std::size_t index = 0; index < list.LineCount(); ++index) {
        // Lines of at most 255 characters, as the list's line buffer reads them.
        const std::string &whole = list.Line(index);
        bool matched = false;
        // The test for 0 gives an empty line its one pass. A line of 600 characters is read in
        // pieces from 0, 255 and 510.
        for (size_t at = 0; at == 0 || at < whole.size(); at += 255) {
            const std::string line = whole.substr(at, 255);
            int slot = 0;
            int value = 0;
            // Room for the 256 characters the format allows and the terminating zero.
            char relative[257] = {};
            // A piece can't match both forms: after the colon one needs a number, the other the
            // $(PROJECT) marker. The number itself isn't looked at, so "3 : 7" also frees slot 3.
            const bool freeLine = std::sscanf(line.c_str(), "%d : %d", &slot, &value) == 2;
            const bool listedLine = std::sscanf(line.c_str(), "%d : $(PROJECT)%256[^\n]", &slot, relative) == 2;
            if (!freeLine && !listedLine) {
                continue;
            }
            // Set before the range check, so that a line with a slot out of range is reported
            // there and not once more below.
            matched = true;
            // The list is written for slots 0 to 15; any other number would index outside the table.
            if (slot < 0 || slot >= kSlotCount) {
                PrintLine("Mega font slot " + std::to_string(slot) + " outside 0 to 15 ignored");
                list.Kept(index, "names a slot outside 0 to 15");
                continue;
            }
            if (freeLine) {
                list.Took(index, slot, std::to_string(slot) + " : 0");
                // Free slots queue up in the order of the list's lines.
                FontFreeSlots.push_back(slot);
                continue;
            }
            list.Took(index, slot, std::to_string(slot) + " : $(PROJECT)" + relative);
            listed.emplace_back(slot, AssetRoot + relative);
        }
        if (!matched) {
            // No piece had a known form. If the line at least starts with a valid slot, as "5 :
            // abc" does, it is reported as damage to slot 5, which stays out of the free queue.
            int slot = 0;
            if (std::sscanf(whole.c_str(), "%d", &slot) == 1 && slot >= 0 && slot < kSlotCount) {
                list.Damaged(index, slot);
            } else {
                list.Kept(index, "is no line of the list");
            }
        }
    }
    list.FinishRead();
    // Asked after FinishRead, as only then have all lines been judged.
    if (list.state() == AssetListFile::State::Unreadable) {
        FontFreeSlots = startFree;
        return false;
    }
    for (const auto &[slot, full] : listed) {
        // A font that could not be read leaves its slot empty and out of the free queue: the list keeps its entry,
        // so the font is back once its file is.
        FontSlots[static_cast<size_t>(slot)].Load(slot, full);
    }
    MegaFontPath = path;
    return true;
}

// Writes one line for each slot in ascending order, then the lines the list kept aside. The
// extension is added when the path lacks it.
void VulkanFont::SaveMegaFont(const std::string &path) {
    const AssetListFile &list = FontList();
    if (!list.MayWrite()) {
        return; // a list that could not be read is left as it is
    }
    const std::string target = path.find(".mgf") == std::string::npos ? path + ".mgf" : path;
    std::string text;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const VulkanFont &font = FontSlots[static_cast<size_t>(slot)];
        if (font.slotIndex < 0) {
            // An empty slot may belong to a font that failed to load, so the free line is only
            // proposed and the list decides, which lets the old entry survive.
            text += list.LineFor(slot, std::to_string(slot) + " : 0", true) + "\n";
            continue;
        }
        std::string relative = font.filePath;
        const size_t root = AssetRoot.empty() ? std::string::npos : relative.find(AssetRoot);
        if (root != std::string::npos) {
            relative.replace(root, AssetRoot.size(), "$(PROJECT)");
        }
        text += list.LineFor(slot, std::to_string(slot) + " : " + relative, false) + "\n";
    }
    text += list.KeptLines();
    // Written beside the list and moved over it, so that a reader never sees half a list.
    platform::WriteCrLfFile(platform::ToOsPath(target), text);
}

// Draws a single text with its own pipeline bind and a viewport over the whole screen. The variant
// is checked first because it also indexes the pipeline layouts.
void VulkanFont::DrawRecord(uint32_t imageIndex, uint32_t value, VkCommandBuffer commandBuffer, uint32_t recordIndex,
                            uint32_t fontSlot, uint32_t variant) {
    if (fontSlot >= FontSlots.size() || variant >= VulkanPipeline::kVariantCount) {
        return;
    }
    const VkExtent2D extent = VulkanScreen::Extent;
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height),
                              0.0f, 1.0f};
    FontPipeline.Bind(commandBuffer, variant, viewport, {{0, 0}, extent});
    FontSlots[fontSlot].DrawOne(imageIndex, value, commandBuffer, FontPipeline.pipelineLayouts[variant], recordIndex,
                                variant);
}

// Hands the finished texts to one swap-chain image. Each image has its own buffers, so writing
// here leaves those of other images alone. The counts aren't rewound; that is left to ResetFrame.
void VulkanFont::UploadFrame(uint32_t imageIndex) {
    for (VulkanFont &font : FontSlots) {
        if (font.slotIndex < 0 || imageIndex >= font.vertexBuffers.size() ||
            font.vertexBuffers[imageIndex].mapped == nullptr || font.indexBuffers[imageIndex].mapped == nullptr) {
            continue;
        }
        std::memcpy(font.vertexBuffers[imageIndex].mapped, font.vertices.data(), kVertexBytes);
        std::memcpy(font.indexBuffers[imageIndex].mapped, font.indices.data(), kIndexBytes);
        // Copied in order, so the indices BuildText returned stay valid for the draws.
        font.frameDrawLists[imageIndex] = font.drawList;
        font.drawList.clear();
    }
}

// Clears the image's uploaded records and rewinds the arrays. drawList isn't touched: a text built
// before this call but not yet uploaded would have its vertices overwritten by the next one.
void VulkanFont::ResetFrame(uint32_t imageIndex) {
    for (VulkanFont &font : FontSlots) {
        if (font.slotIndex < 0) {
            continue;
        }
        if (imageIndex < font.frameDrawLists.size()) {
            font.frameDrawLists[imageIndex].clear();
        }
        font.vertexCount = 0;
        font.indexCount = 0;
    }
}

// Drops text that was built but not uploaded, for fonts without a slot too. Records already handed
// to an image stay.
void VulkanFont::DiscardFrame() {
    for (VulkanFont &font : FontSlots) {
        font.drawList.clear();
        font.vertexCount = 0;
        font.indexCount = 0;
    }
}

// Nothing calls on this object by name; constructing it ties DiscardFrame to the renderer's reset
// stage.
const StateReset kFrameReset(ResetStage::Renderer, "VulkanFont", &VulkanFont::DiscardFrame);

// Must run while the device still exists, since DestroyHandle merely clears the handles without
// one.
void VulkanFont::DestroyAll() {
    // The renderer is going: the slots start empty again, as the next start-up reads the list anew.
    for (VulkanFont &font : FontSlots) {
        // Resources go before the assignment, which would otherwise overwrite the last record of
        // their handles.
        font.FreeResources();
        font = VulkanFont();
    }
    FontFreeSlots.clear();
    DestroyHandle(FontSampler, vkDestroySampler);
    DestroyHandle(FontDescriptorPool, vkDestroyDescriptorPool);
    DestroyHandle(FontDescriptorSetLayout, vkDestroyDescriptorSetLayout);
    FontPipeline.Destroy();
}

#include "EngineLib/Graphics/VulkanDefaultImages.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Graphics/ddsLoader.h"
#include "EngineLib/Objects/RawFolderLoader.h"

#include <stdexcept>
#include <string>

namespace {

constexpr uint32_t kPreviewFallbackSide = 1024;

// A 1024 x 1024 image the material previews draw into where a preview has no image of its own, left ready to be
// a colour attachment.
void CreatePreviewFallback(VulkanImage &target, VkFormat format) {
    target.memory.category = VulkanMemoryUsage::Material;
    VulkanUtil::CreateImage(target.image, target.memory, kPreviewFallbackSide, kPreviewFallbackSide, format,
                            VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, 1);
    // On failure the function returns quietly, with no view and the sizes not set.
    if (target.image == VK_NULL_HANDLE) {
        return;
    }
    target.width = target.height = static_cast<int32_t>(kPreviewFallbackSide);
    VulkanUtil::CreateImageView(target.view, target.image, format, VK_IMAGE_ASPECT_COLOR_BIT);
    // The old layout UNDEFINED lets the driver discard the contents, which a new image does not
    // have yet. The range covers the single mip level and single layer.
    VulkanUtil::TransitionImageLayout(target.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                      {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}, VK_NULL_HANDLE,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
}

void DestroyImage(VulkanImage &target) {
    // Destroy releases the image; the assignment then puts the remaining fields, such as the
    // sizes, back to their defaults.
    target.Destroy();
    target = VulkanImage();
}

} // namespace

void VulkanDefaultImages::CreateDefaultTextures() {
    // Releasing the earlier set first lets this be called again. The GPU must no longer be using
    // those images by then.
    DestroyDefaultTextures();
    const std::string path = AssetRoot + "Textures\\DefaultTexture.dds";
    // The file's compression decides whether its blocks can be copied into the BC3 cube.
    VkFormat format = VK_FORMAT_UNDEFINED;
    // The file is loaded here only to read its variant; CreateTextureFromFile below is given the
    // path again. A null result leaves the format undefined.
    if (DDSImageData *probe = ddsLoader::Load(path)) {
        static constexpr VkFormat kFormats[] = {VK_FORMAT_BC1_RGB_SRGB_BLOCK, VK_FORMAT_BC2_SRGB_BLOCK,
                                                VK_FORMAT_BC3_SRGB_BLOCK};
        // The variant indexes kFormats: 0 gives BC1, 2 gives BC3. Other values keep
        // VK_FORMAT_UNDEFINED, which skips the tiling further down.
        if (probe->variant >= 0 && probe->variant < 3) {
            format = kFormats[probe->variant];
        }
        ddsLoader::Free(probe);
    }
    if (!VulkanUtil::CreateTextureFromFile(path, DefaultTexture.image, DefaultTexture.view, DefaultTexture.memory,
                                           &DefaultTexture.width, &DefaultTexture.height)) {
        // No descriptor may be left without an image: a single pixel stands in, and nothing is tiled from it.
        Output::Stream() << "Failed to load the default texture" << std::endl;
        // Clears whatever the failed load left behind before the same fields are filled again.
        DefaultTexture.Destroy();
        if (!VulkanUtil::CreateSinglePixelImage(DefaultTexture.image, DefaultTexture.view, DefaultTexture.memory)) {
            throw std::runtime_error("Failed to create the default texture!");
        }
        DefaultTexture.width = DefaultTexture.height = 1;
        // The probe may have found a format although the load failed. Without this reset the
        // single pixel would be tiled as if it held compressed blocks.
        format = VK_FORMAT_UNDEFINED;
    }
    // Unlike the default texture, a failure here is not fatal.
    if (VulkanUtil::CreateSinglePixelImage(UnusedTexture.image, UnusedTexture.view, UnusedTexture.memory)) {
        UnusedTexture.width = UnusedTexture.height = 1;
    } else {
        // Draw sets then bind the default texture there.
        DestroyImage(UnusedTexture);
    }
    // BC formats store blocks of 4 x 4 texels, so a face of 64 texels is 16 blocks wide and high.
    constexpr uint32_t kCubeSide = 64;
    constexpr VkFormat kCubeFormat = VK_FORMAT_BC3_SRGB_BLOCK;
    VulkanUtil::CreateCubeImage(DefaultCube.image, DefaultCube.memory, kCubeSide, kCubeSide, kCubeFormat, 1);
    VulkanUtil::CreateCubeImageView(DefaultCube.view, DefaultCube.image, kCubeFormat, 1);
    DefaultCube.width = DefaultCube.height = static_cast<int32_t>(kCubeSide);
    // The format test comes first, so the tiling call is not made for a single pixel or an unknown
    // compression. The 0 and 6 select all six faces, starting at layer 0.
    const bool tiled =
        format != VK_FORMAT_UNDEFINED &&
        VulkanUtil::TileImageIntoLayers(DefaultTexture.image, static_cast<uint32_t>(DefaultTexture.width),
                                        static_cast<uint32_t>(DefaultTexture.height), DefaultCube.image, kCubeSide,
                                        kCubeSide, VK_IMAGE_LAYOUT_UNDEFINED, 0, 6, format, kCubeFormat);
    if (!tiled) {
        // Untiled, the cube still has to be in the layout its descriptors name.
        VulkanUtil::TransitionImageLayout(DefaultCube.image, VK_IMAGE_LAYOUT_UNDEFINED,
                                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                          {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 6}, VK_NULL_HANDLE,
                                          VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    }
}

// Also runs at the start of CreateDefaultTextures, so it has to cope with images that were never
// created.
void VulkanDefaultImages::DestroyDefaultTextures() {
    DestroyImage(DefaultTexture);
    DestroyImage(DefaultCube);
    DestroyImage(UnusedTexture);
}

// Does not release an earlier pair, so DestroyPreviewFallbacks belongs before a second call. The
// colour image is sRGB encoded, while the data image holds signed values from -1 to 1.
void VulkanDefaultImages::CreatePreviewFallbacks() {
    CreatePreviewFallback(PreviewFallbackColour, VK_FORMAT_B8G8R8A8_SRGB);
    CreatePreviewFallback(PreviewFallbackData, VK_FORMAT_R8G8B8A8_SNORM);
}

void VulkanDefaultImages::DestroyPreviewFallbacks() {
    DestroyImage(PreviewFallbackColour);
    DestroyImage(PreviewFallbackData);
}

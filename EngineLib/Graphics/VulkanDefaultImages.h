#pragma once
#include "EngineLib/Graphics/VulkanImage.h"

// The images that stand in where nothing of a draw's own exists: "Textures\DefaultTexture.dds" (a single-pixel image
// when the file does not load) and a 64 x 64 BC3 sRGB cube tiled from it, which every image descriptor without an
// image of its own shows; and the 1024 x 1024 colour and data images (B8G8R8A8 sRGB, R8G8B8A8 signed) the material
// previews draw into where a preview has no image of its own, kept in the colour-attachment layout.
class VulkanDefaultImages {
public:
    static inline VulkanImage DefaultTexture;
    static inline VulkanImage DefaultCube;
    // A single uncompressed texel that draw sets bind for a texture index of -1 (a binding no shader reads the
    // value of): cheap to read on a device that decodes compressed textures in its shaders.
    static inline VulkanImage UnusedTexture;
    static inline VulkanImage PreviewFallbackColour;
    static inline VulkanImage PreviewFallbackData;

    // Makes the texture and the cube (the old ones destroyed first); the cube's faces stay uninitialised but
    // readable when the texture cannot be tiled into them. Throws when not even the single pixel can be made.
    static void CreateDefaultTextures();
    static void DestroyDefaultTextures();
    static void CreatePreviewFallbacks();
    static void DestroyPreviewFallbacks();
};

#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>

// What the camera passes of one camera slot read besides the uniforms: the slot's framebuffers and the camera's
// values gathered this frame.
struct CameraSlot {
    enum Framebuffer : uint32_t { GBuffer, LightingLoad, FirstBlur, SecondBlur, Lighting, SSAO, SSAOBlur, Count };

    std::array<VkFramebuffer, Framebuffer::Count> framebuffers{};
    Color ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color clearColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The camera's world position.
    Vector3D position;
    // Where the camera draws on the screen and its scissor rectangle, as fractions of the screen.
    Vector2D ratioPosition;
    Vector2D ratioDimensions;
    Vector2D scissorPosition;
    Vector2D scissorDimensions;
    float aspectRatio = 1.0f;
    // Pixels.
    float viewportWidth = 1.0f;
    int32_t slotIndex = 0;
    uint8_t clearWithSkybox = 0;
    // Set when the camera was gathered this frame.
    uint8_t valid = 0;
    uint8_t editorCamera = 0;
    int32_t sortingOrder = 0;

    // The aspect ratio and viewport width of ratioDimensions on a screen of the given size: (width x ratio x) /
    // (height x ratio y), 0 when that denominator is 0, and width x ratio x. The gather calls it with the swap-chain
    // extent once it has copied the camera's ratios.
    void SetScreenSize(float screenWidth, float screenHeight) {
        const float denominator = screenHeight * ratioDimensions.y;
        aspectRatio = denominator == 0.0f ? 0.0f : (screenWidth * ratioDimensions.x) / denominator;
        viewportWidth = screenWidth * ratioDimensions.x;
    }
};

#pragma once
#include <cstdint>

// How many records of each array the gather filled this frame; reset to 0 at the start of every gather.
struct FrameRecordCounts {
    uint32_t directionalShadow = 0;
    uint32_t glowParticles = 0;
    uint32_t sceneParticles = 0;
    uint32_t glowSprites = 0;
    uint32_t sceneSprites = 0;
    uint32_t lines = 0;
    uint32_t trails = 0;
    uint32_t pointLights = 0;
    uint32_t godRaySpotLights = 0;
    uint32_t spotLights = 0;
};

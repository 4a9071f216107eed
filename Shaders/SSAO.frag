#version 450
#extension GL_GOOGLE_include_directive : require
// Ambient occlusion from the kernel samples around each surface point (1 = not occluded).
#include "include/SettingsUniform.glsl"

layout(set = 0, binding = 1) uniform sampler2D positionTarget;
layout(set = 0, binding = 2) uniform sampler2D normalTarget;
layout(set = 0, binding = 17) uniform SSAOKernel {
    vec4 samples[64];
} kernel;
layout(set = 0, binding = 18) uniform sampler2D noiseTexture;

layout(location = 0) in vec2 inUV;
layout(location = 1) flat in int inSlot;
layout(location = 2) flat in mat4 inViewProjection;
layout(location = 6) flat in vec4 inDepthRow;
layout(location = 0) out vec4 outOcclusion;

void main() {
    vec4 position = texture(positionTarget, inUV);
    if (position.w < 0.0) {
        outOcclusion = vec4(1.0);
        return;
    }
    vec3 normal = normalize(texture(normalTarget, inUV).xyz + vec3(0.0, 0.0, 1e-6));
    vec3 noise = texture(noiseTexture, inUV * 4.0).xyz;
    vec3 tangent = normalize(noise - normal * dot(noise, normal) + vec3(1e-6, 0.0, 0.0));
    mat3 basis = mat3(tangent, cross(normal, tangent), normal);
    // The positions are fetched texel by texel, unfiltered: blending positions across a silhouette would invent
    // points, and filtered lookups of the four-float target at scattered coordinates through the anisotropic
    // sampler cost the software rasteriser seconds a frame.
    vec2 targetSize = vec2(textureSize(positionTarget, 0));
    // Each pixel tests a sixteenth of the kernel, every sixteenth sample from an offset that its place in a 4 x 4
    // cell picks: the occlusion blur's 4 x 4 box holds each offset once, so every blurred pixel weighs all 64
    // samples, at a sixteenth of the lookups.
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    int first = cell.x + 4 * cell.y;
    float occluded = 0.0;
    for (int k = 0; k < 4; ++k) {
        vec3 sample_ = position.xyz + basis * kernel.samples[16 * k + first].xyz * settings.ssaoRadius;
        // A sample behind the eye has no place on the screen (the lanes of cleared texels, 1000 units behind, run
        // this loop too): it counts as unoccluded.
        vec4 clip = inViewProjection * vec4(sample_, 1.0);
        bool onScreen = clip.w > 1e-4;
        vec2 uv = onScreen ? clamp(clip.xy / clip.w * 0.5 + 0.5, vec2(0.0), vec2(1.0)) : vec2(0.5);
        vec4 scene = texelFetch(positionTarget, min(ivec2(uv * targetSize), ivec2(targetSize) - 1), 0);
        float sampleDepth = dot(inDepthRow, vec4(sample_, 1.0));
        float sceneDepth = dot(inDepthRow, vec4(scene.xyz, 1.0));
        occluded += onScreen && scene.w >= 0.0 && sceneDepth < sampleDepth - settings.ssaoBias ? 1.0 : 0.0;
    }
    outOcclusion = vec4(vec3(1.0 - settings.ssaoDarkness * occluded / 4.0), 1.0);
}

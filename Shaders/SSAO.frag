#version 450
#extension GL_GOOGLE_include_directive : require
// Ambient occlusion from the kernel samples around each surface point (1 = not occluded).
#include "include/CameraUniform.glsl"
#include "include/SettingsUniform.glsl"

layout(set = 0, binding = 1) uniform sampler2D positionTarget;
layout(set = 0, binding = 2) uniform sampler2D normalTarget;
layout(set = 0, binding = 17) uniform SSAOKernel {
    vec4 samples[64];
} kernel;
layout(set = 0, binding = 18) uniform sampler2D noiseTexture;

layout(location = 0) in vec2 inUV;
layout(location = 1) flat in int inSlot;
layout(location = 0) out vec4 outOcclusion;

void main() {
    vec4 position = texture(positionTarget, inUV);
    if (position.w < 0.0) {
        outOcclusion = vec4(1.0);
        return;
    }
    int slot = clamp(inSlot, 0, 3);
    vec3 normal = normalize(texture(normalTarget, inUV).xyz + vec3(0.0, 0.0, 1e-6));
    vec3 noise = texture(noiseTexture, inUV * 4.0).xyz;
    vec3 tangent = normalize(noise - normal * dot(noise, normal) + vec3(1e-6, 0.0, 0.0));
    mat3 basis = mat3(tangent, cross(normal, tangent), normal);
    mat4 viewProjection = camera.projection[slot] * camera.view[slot];
    float occluded = 0.0;
    for (int i = 0; i < 64; ++i) {
        vec3 sample_ = position.xyz + basis * kernel.samples[i].xyz * settings.ssaoRadius;
        vec4 clip = viewProjection * vec4(sample_, 1.0);
        vec2 uv = clip.xy / max(clip.w, 1e-6) * 0.5 + 0.5;
        vec4 scene = texture(positionTarget, uv);
        float sampleDepth = -(camera.view[slot] * vec4(sample_, 1.0)).z;
        float sceneDepth = -(camera.view[slot] * vec4(scene.xyz, 1.0)).z;
        occluded += scene.w >= 0.0 && sceneDepth < sampleDepth - settings.ssaoBias ? 1.0 : 0.0;
    }
    outOcclusion = vec4(vec3(1.0 - settings.ssaoDarkness * occluded / 64.0), 1.0);
}

#version 450
#extension GL_GOOGLE_include_directive : require
// Ambient and directional light over the G-buffer, with a hand-made PCF lookup of the directional shadow map;
// added onto the lighting target.
#include "include/LightsUniform.glsl"
#include "include/SettingsUniform.glsl"

layout(set = 0, binding = 1) uniform sampler2D positionTarget;
layout(set = 0, binding = 2) uniform sampler2D normalTarget;
layout(set = 0, binding = 3) uniform sampler2D albedoTarget;
layout(set = 0, binding = 11) uniform sampler2D directionalShadow;
layout(set = 0, binding = 20) uniform sampler2D occlusionTarget;
layout(set = 0, binding = 21) uniform samplerCube irradianceCube;
layout(set = 0, binding = 22) uniform samplerCube hdriCube;

layout(push_constant) uniform CameraPositionPush {
    layout(offset = 0) vec3 cameraPosition;
    int slot;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColour;

float ShadowFactor(vec3 world) {
    vec4 clip = lights.directional.projection * lights.directional.view * vec4(world, 1.0);
    vec3 ndc = clip.xyz / max(clip.w, 1e-6);
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        return 1.0;
    }
    vec2 texel = 1.0 / vec2(textureSize(directionalShadow, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            lit += ndc.z <= texture(directionalShadow, uv + vec2(x, y) * texel).r + 0.001 ? 1.0 : 0.0;
        }
    }
    return lit / 9.0;
}

void main() {
    vec4 position = texture(positionTarget, inUV);
    if (position.w < 0.0) {
        outColour = vec4(0.0);
        return;
    }
    vec3 normal = normalize(texture(normalTarget, inUV).xyz + vec3(0.0, 0.0, 1e-6));
    vec4 albedo = texture(albedoTarget, inUV);
    float occlusion = texture(occlusionTarget, inUV).r;
    vec3 colour = settings.ambientColor.rgb * albedo.rgb * occlusion;
    if (lights.directional.present != 0) {
        float diffuse = max(dot(normal, -normalize(lights.directional.forward)), 0.0);
        colour += albedo.rgb * lights.directional.colour.rgb * lights.directional.intensity * diffuse *
                  ShadowFactor(position.xyz);
    }
    if (settings.irradianceCubemap >= 0) {
        colour += albedo.rgb * texture(irradianceCube, normal).rgb * occlusion * 0.0;
    }
    if (settings.hdriCubemap >= 0) {
        vec3 view = normalize(position.xyz - push.cameraPosition);
        colour += texture(hdriCube, reflect(view, normal)).rgb * position.w * 0.0;
    }
    outColour = vec4(colour, albedo.a);
}

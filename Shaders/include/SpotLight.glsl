// What the two spot-light fragment stages share: the push block, the inputs from the cone's vertex stage, the
// light's shadow map and its light on a point.
#include "include/GBuffer.glsl"
#include "include/LightsUniform.glsl"
#include "include/Shadow.glsl"

layout(set = 1, binding = 5) uniform sampler2D spotShadow;

layout(push_constant) uniform SpotFragmentPush {
    layout(offset = 80) vec4 colour;
    vec3 cameraPosition;
    float intensity;
    float range;
    float innerCutOff;
    float outerCutOff;
} push;

layout(location = 0) flat in vec3 inLightPosition;
layout(location = 1) flat in vec3 inLightDirection;
layout(location = 2) flat in int inSpotSlot;
layout(location = 3) in vec3 inVolumePosition;

// How much of the cone a point is in: 1 inside the inner cut-off, smoothly to 0 at the outer one, and nothing
// beyond the range or behind the light.
float ConeFactor(vec3 point) {
    vec3 fromLight = point - inLightPosition;
    float distance = length(fromLight);
    if (distance <= 1e-5 || distance >= push.range) {
        return 0.0;
    }
    float cosine = dot(fromLight / distance, inLightDirection);
    float cone = push.innerCutOff > push.outerCutOff ? smoothstep(push.outerCutOff, push.innerCutOff, cosine)
                                                     : step(push.outerCutOff, cosine);
    return cone * RangeFalloff(distance, push.range);
}

// The fraction of the spot light that reaches a point past the casters of its shadow map.
float SpotShadowFactor(vec3 point, float bias) {
    SpotBlock spot = lights.spots[inSpotSlot];
    return ShadowFactor(spotShadow, spot.projection, spot.view, point, bias);
}

// The same with one comparison, for the light's block read once (the slot is a varying, so every read of the block
// gathers it lane by lane) and its projection times its view.
float SpotShadowTest(SpotBlock spot, mat4 lightMatrix, vec3 point, float bias) {
    return ShadowTest(spotShadow, spot.projection, lightMatrix, point, bias);
}

// The spot light on the G-buffer surface.
vec3 SpotOnSurface(Surface surface) {
    if (!surface.present) {
        return vec3(0.0);
    }
    float cone = ConeFactor(surface.position);
    if (cone <= 0.0) {
        return vec3(0.0);
    }
    vec3 toLight = normalize(inLightPosition - surface.position);
    vec3 toEye = push.cameraPosition - surface.position;
    toEye = length(toEye) > 1e-5 ? normalize(toEye) : surface.normal;
    float facing = max(dot(surface.normal, toLight), 0.0);
    float distance = length(inLightPosition - surface.position);
    float bias = (0.02 + 0.08 * (1.0 - facing)) * max(distance, 1.0);
    vec3 radiance = push.colour.rgb * push.intensity * cone * SpotShadowFactor(surface.position, bias);
    return ShadeSurface(surface, toLight, toEye, radiance);
}

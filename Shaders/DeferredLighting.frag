#version 450
#extension GL_GOOGLE_include_directive : require
// Ambient and directional light over the G-buffer, added onto the lighting target: the ambient colour (times the
// irradiance cube when the settings name one) darkened by the ambient occlusion, the directional light through its
// shadow map, and a reflection of the HDRI cube when the settings name one. Where nothing was drawn it adds nothing.
// One constant per optional input (the irradiance cube, the HDRI cube, the directional light): a pipeline built with
// one false leaves that input's reads and arithmetic out altogether. The renderer picks the pipeline from the
// frame's settings and lights, so a scene without a cube or a sun does not pay for them (the software rasteriser
// runs every instruction it meets, on both sides of a choice).
#include "include/GBuffer.glsl"
#include "include/LightsUniform.glsl"
#include "include/SettingsUniform.glsl"
#include "include/Shadow.glsl"

layout(constant_id = 0) const bool kIrradianceCube = true;
layout(constant_id = 1) const bool kHdriCube = true;
layout(constant_id = 2) const bool kDirectionalLight = true;

layout(set = 0, binding = 11) uniform sampler2D directionalShadow;
layout(set = 0, binding = 20) uniform sampler2D occlusionTarget;
layout(set = 0, binding = 21) uniform samplerCube irradianceCube;
layout(set = 0, binding = 22) uniform samplerCube hdriCube;

layout(push_constant) uniform CameraPositionPush {
    vec3 cameraPosition;
    int slot;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColour;

void main() {
    Surface surface = ReadSurface(gl_FragCoord.xy);
    if (!surface.present) {
        outColour = vec4(0.0);
        return;
    }
    vec3 toEye = push.cameraPosition - surface.position;
    toEye = length(toEye) > 1e-5 ? normalize(toEye) : surface.normal;
    ivec2 occlusionSize = textureSize(occlusionTarget, 0);
    float occlusion = texelFetch(occlusionTarget, clamp(ivec2(gl_FragCoord.xy), ivec2(0), occlusionSize - 1), 0).r;

    // The cubes have one level: read at it by name, which spares the rasteriser the cube's derivatives and level.
    vec3 ambient = settings.ambientColor.rgb;
    if (kIrradianceCube && settings.irradianceCubemap >= 0) {
        ambient *= textureLod(irradianceCube, surface.normal, 0.0).rgb;
    }
    vec3 colour = ambient * surface.albedo * occlusion;

    if (kDirectionalLight && lights.directional.present != 0 && length(lights.directional.forward) > 1e-5) {
        vec3 toLight = -normalize(lights.directional.forward);
        float facing = max(dot(surface.normal, toLight), 0.0);
        // A texel of the 200-unit map is about 0.05 units: the bias grows where the light grazes the surface.
        float bias = 0.05 + 0.15 * (1.0 - facing);
        float lit = ShadowFactor(directionalShadow, lights.directional.projection, lights.directional.view,
                                 surface.position, bias);
        vec3 radiance = lights.directional.colour.rgb * lights.directional.intensity * lit;
        colour += ShadeSurface(surface, toLight, toEye, radiance);
    }

    if (kHdriCube && settings.hdriCubemap >= 0) {
        vec3 environment = textureLod(hdriCube, reflect(-toEye, surface.normal), 0.0).rgb;
        vec3 fresnel = mix(vec3(0.04), surface.albedo, surface.metallic);
        colour += environment * fresnel * (1.0 - surface.roughness) * occlusion;
    }
    outColour = vec4(colour, 0.0);
}

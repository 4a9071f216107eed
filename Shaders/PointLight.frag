#version 450
#extension GL_GOOGLE_include_directive : require
// Light of one point light on the G-buffer pixel under the fragment: Lambert and Blinn-Phong, fading smoothly to
// nothing at the light's range. Pixels without geometry or beyond the range get nothing.
#include "include/GBuffer.glsl"

layout(push_constant) uniform PointFragmentPush {
    layout(offset = 32) vec4 colour;
    vec3 cameraPosition;
    float intensity;
} push;

layout(location = 0) flat in vec3 inLightPosition;
layout(location = 1) flat in float inRange;

layout(location = 0) out vec4 outColour;

void main() {
    Surface surface = ReadSurface(gl_FragCoord.xy);
    vec3 toLight = inLightPosition - surface.position;
    float distance = length(toLight);
    if (!surface.present || distance >= inRange || distance <= 1e-5) {
        outColour = vec4(0.0);
        return;
    }
    vec3 toEye = push.cameraPosition - surface.position;
    toEye = length(toEye) > 1e-5 ? normalize(toEye) : surface.normal;
    vec3 radiance = push.colour.rgb * push.intensity * RangeFalloff(distance, inRange);
    outColour = vec4(ShadeSurface(surface, toLight / distance, toEye, radiance), 0.0);
}

#version 450
#extension GL_GOOGLE_include_directive : require
// Light of one spot light on the G-buffer pixel under its cone: smooth between the two cut-off cosines, fading to
// nothing at the range, shadowed by the light's shadow map.
#include "include/SpotLight.glsl"

layout(location = 0) out vec4 outColour;

void main() {
    Surface surface = ReadSurface(gl_FragCoord.xy);
    outColour = vec4(SpotOnSurface(surface), 0.0);
}

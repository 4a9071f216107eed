#version 450
#extension GL_GOOGLE_include_directive : require
// A spot light with god rays: its light on the surface, plus the light scattered towards the eye inside the lit
// part of the cone. The march starts at the eye and jumps towards the pixel (the surface, or the far side of the
// cone where nothing was drawn): at most marchCount jumps, the first marchDistance long, each one longer by the
// factor 1 + marchExponent; every jump inside the lit cone adds marchFactor of the light there.
#include "include/SpotLight.glsl"

layout(location = 0) out vec4 outColour;

// Jumps beyond this are not taken whatever the light asks for.
const int kMaxJumps = 512;

void main() {
    Surface surface = ReadSurface(gl_FragCoord.xy);
    vec3 colour = SpotOnSurface(surface);

    SpotBlock spot = lights.spots[inSpotSlot];
    vec3 eye = push.cameraPosition;
    vec3 toVolume = inVolumePosition - eye;
    float end = length(toVolume);
    if (surface.present) {
        end = min(end, length(surface.position - eye));
    }
    int jumps = clamp(spot.marchCount, 0, kMaxJumps);
    if (end > 1e-4 && jumps > 0 && spot.marchDistance > 0.0) {
        vec3 direction = toVolume / max(length(toVolume), 1e-5);
        float travelled = 0.0;
        float jump = spot.marchDistance;
        float growth = 1.0 + max(spot.marchExponent, 0.0);
        float scattered = 0.0;
        mat4 lightMatrix = spot.projection * spot.view;
        for (int i = 0; i < jumps; ++i) {
            travelled += jump;
            if (travelled >= end) {
                break;
            }
            vec3 point = eye + direction * travelled;
            float cone = ConeFactor(point);
            if (cone > 0.0) {
                scattered += cone * SpotShadowTest(spot, lightMatrix, point, 0.05 * max(length(point - inLightPosition), 1.0));
            }
            jump *= growth;
        }
        colour += push.colour.rgb * push.intensity * scattered * spot.marchFactor;
    }
    outColour = vec4(colour, 0.0);
}

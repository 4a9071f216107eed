#version 450
#extension GL_GOOGLE_include_directive : require
// A 4 x 4 box blur of the occlusion target.
layout(set = 0, binding = 19) uniform sampler2D occlusionTarget;

layout(push_constant) uniform SlotPush {
    int slot;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outOcclusion;

void main() {
    // The 4 x 4 texels of the half-size target around this pixel, fetched unfiltered: filtered lookups through the
    // anisotropic sampler cost the software rasteriser several times as much for the same box.
    ivec2 size = textureSize(occlusionTarget, 0);
    ivec2 centre = ivec2(inUV * vec2(size));
    float sum = 0.0;
    for (int x = -2; x < 2; ++x) {
        for (int y = -2; y < 2; ++y) {
            sum += texelFetch(occlusionTarget, clamp(centre + ivec2(x, y), ivec2(0), size - 1), 0).r;
        }
    }
    outOcclusion = vec4(vec3(sum / 16.0), 1.0);
}

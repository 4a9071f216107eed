#version 450
// The overlay's colour times the font atlas, gamma-encoded by the pushed inverse gamma. Every texture id of the
// overlay maps to the atlas, so the pushed texture index picks nothing.
layout(set = 0, binding = 0) uniform sampler2D fontAtlas;

layout(push_constant) uniform OverlayFragmentPush {
    layout(offset = 16) int textureIndex;
    float inverseGamma;
} push;

layout(location = 0) in vec4 inColour;
layout(location = 1) in vec2 inUV;
layout(location = 0) out vec4 outColour;

void main() {
    vec4 colour = inColour * texture(fontAtlas, inUV);
    outColour = vec4(pow(colour.rgb, vec3(push.inverseGamma)), colour.a);
}

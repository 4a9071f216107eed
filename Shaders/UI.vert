#version 450
// The overlay's vertices: pixel positions mapped to clip space by the pushed scale and translation.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUV;
layout(location = 2) in vec4 inColour;

layout(push_constant) uniform OverlayVertexPush {
    vec2 scale;
    vec2 translate;
} push;

layout(location = 0) out vec4 outColour;
layout(location = 1) out vec2 outUV;

void main() {
    outColour = inColour;
    outUV = inUV;
    gl_Position = vec4(inPosition * push.scale + push.translate, 0.0, 1.0);
}

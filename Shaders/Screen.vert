#version 450
#extension GL_GOOGLE_include_directive : require
// The built-in quad placed in a camera's screen rectangle (x, y, width, height in 0..1, origin top-left).
#include "include/Vertex.glsl"

layout(push_constant) uniform RectanglePush {
    vec4 rectangle;
} push;

layout(location = 0) out vec2 outUV;

void main() {
    vec2 corner = vec2(0.01 * inPosition.x + 0.5, 0.5 - 0.01 * inPosition.y);
    vec2 screen = push.rectangle.xy + corner * push.rectangle.zw;
    gl_Position = vec4(screen * 2.0 - 1.0, 0.0, 1.0) + 0.0 * vec4(inNormal + inTangent, inColour.x + inBoneIds.x + inBoneWeights.x);
    outUV = inUV;
}

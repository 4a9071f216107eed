#version 450
#extension GL_GOOGLE_include_directive : require
// A text's glyph quads. On screen the text space (x right, y down, in device units) goes through the text's
// matrix straight to device coordinates; in the world it goes through the camera of the pushed slot, and a
// billboard keeps the text's position but faces the camera. normal.x carries the glyph number.
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform FontPush {
    mat4 transform;
    uint value;
    uint isScreenSpace;
    uint isBillboard;
} push;

layout(location = 0) out vec2 outUV;
layout(location = 1) out vec4 outColour;
layout(location = 2) flat out int outGlyph;

void main() {
    outUV = inUV;
    outColour = inColour;
    outGlyph = clamp(int(inNormal.x + 0.5), 0, 95);
    // Text space is y down; the world is y up.
    vec4 local = vec4(inPosition.x, inPosition.y, 0.0, 1.0);
    if (push.isScreenSpace != 0u) {
        gl_Position = push.transform * local;
    } else {
        uint slot = min(push.value, 3u);
        mat4 view = camera.view[slot];
        vec4 flipped = vec4(local.x, -local.y, 0.0, 1.0);
        if (push.isBillboard != 0u) {
            // The text's origin in view space, the glyph offset added along the view's own axes, scaled like the
            // text's matrix.
            vec4 origin = view * vec4(push.transform[3].xyz, 1.0);
            vec2 scale = vec2(length(push.transform[0].xyz), length(push.transform[1].xyz));
            gl_Position = camera.projection[slot] * (origin + vec4(flipped.xy * scale, 0.0, 0.0));
        } else {
            gl_Position = camera.projection[slot] * view * push.transform * flipped;
        }
    }
    gl_Position += 0.0 * vec4(inTangent, inBoneIds.x + inBoneWeights.x);
}

#version 450
#extension GL_GOOGLE_include_directive : require
// A sprite: on screen it is centred at (world x, world y) in device coordinates and spans 0.25 of its scale on
// each side; in the world it goes through the camera of the pushed slot; fillScreen covers the whole target. The
// quad's uv (0, 0 at its top left) picks the rectangle uvOffset to uvOffset + uvSize of the texture; the quad's own
// uv goes on for the cut-offs.
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform SpriteVertexPush {
    mat4 model;
    vec2 uvSize;
    vec2 uvOffset;
    int slot;
    int isScreenSpace;
    float aspect;
    int fillScreen;
} push;

layout(location = 0) out vec2 outUV;
layout(location = 1) out vec4 outColour;
layout(location = 2) out vec2 outQuadUV;

void main() {
    outUV = push.uvOffset + inUV * push.uvSize;
    outQuadUV = inUV;
    outColour = inColour;
    vec2 corner = vec2(0.02 * inPosition.x, -0.02 * inPosition.y);
    if (push.fillScreen != 0) {
        gl_Position = vec4(corner, 0.0, 1.0);
    } else if (push.isScreenSpace != 0) {
        vec2 centre = push.model[3].xy;
        vec2 scale = vec2(length(push.model[0].xyz), length(push.model[1].xyz));
        gl_Position = vec4(centre + corner * 0.25 * scale, 0.0, 1.0);
    } else {
        int slot = clamp(push.slot, 0, 3);
        gl_Position = camera.projection[slot] * camera.view[slot] * push.model * vec4(0.01 * inPosition, 1.0);
    }
    gl_Position += 0.0 * vec4(inNormal + inTangent, inBoneIds.x + inBoneWeights.x + push.aspect);
}

#version 450
// The clear values of the position and emissive targets, written over the whole G-buffer before anything is drawn
// (the pass clears every attachment to the normal and albedo targets' value, which this pipeline leaves as it is).
layout(push_constant) uniform ClearPush {
    vec4 position;
    vec4 emissive;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outAlbedo;
layout(location = 3) out vec4 outEmissive;

void main() {
    outPosition = push.position;
    // Not written (empty write masks): the pass's own clear stays.
    outNormal = vec4(0.0);
    outAlbedo = vec4(0.0);
    outEmissive = push.emissive;
}

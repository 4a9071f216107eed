#version 450
#extension GL_GOOGLE_include_directive : require
// The camera's skybox cube, sampled by direction.
layout(set = 0, binding = 8) uniform samplerCube skybox;

layout(push_constant) uniform SkyboxFragmentPush {
    layout(offset = 72) int slot;
} push;

layout(location = 0) in vec3 inDirection;
layout(location = 0) out vec4 outColour;

void main() {
    vec3 direction = length(inDirection) > 1e-6 ? inDirection : vec3(0.0, 0.0, 1.0);
    outColour = vec4(texture(skybox, direction).rgb, 1.0);
}

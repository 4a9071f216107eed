#version 450
#extension GL_GOOGLE_include_directive : require
// Particle colour times its texture.
layout(set = 1, binding = 0) uniform sampler2D particleTexture;

layout(push_constant) uniform ParticleTexturePush {
    layout(offset = 72) int indexTexture;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 1) in vec4 inColour;
layout(location = 0) out vec4 outColour;

void main() {
    outColour = inColour * (push.indexTexture >= 0 ? texture(particleTexture, push.indexTexture >= 0 ? inUV : vec2(0.5)) : vec4(1.0));
}

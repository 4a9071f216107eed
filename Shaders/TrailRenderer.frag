#version 450
#extension GL_GOOGLE_include_directive : require
// Trail colour times its texture.
layout(set = 1, binding = 0) uniform sampler2D trailTexture;

layout(push_constant) uniform SpriteFragmentPush {
    layout(offset = 96) vec4 colour;
    float cutOffX;
    float cutOffY;
    int indexSprite;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 1) in vec4 inColour;
layout(location = 0) out vec4 outColour;

void main() {
    outColour = push.colour * inColour * (push.indexSprite >= 0 ? texture(trailTexture, push.indexSprite >= 0 ? inUV : vec2(0.5)) : vec4(1.0));
}

#version 450
#extension GL_GOOGLE_include_directive : require
// Sprite colour times its texture; the cut-offs hide a fraction of the quad from the right and the top, measured on
// the quad itself, so a sprite showing one cell of a sheet hides the same fraction as a whole-texture sprite.
layout(set = 1, binding = 0) uniform sampler2D spriteTexture;

layout(push_constant) uniform SpriteFragmentPush {
    layout(offset = 96) vec4 colour;
    float cutOffX;
    float cutOffY;
    int indexSprite;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 1) in vec4 inColour;
layout(location = 2) in vec2 inQuadUV;
layout(location = 0) out vec4 outColour;

void main() {
    if (inQuadUV.x > 1.0 - push.cutOffX || inQuadUV.y < push.cutOffY) {
        discard;
    }
    outColour = push.colour * inColour * (push.indexSprite >= 0 ? texture(spriteTexture, push.indexSprite >= 0 ? inUV : vec2(0.5)) : vec4(1.0));
}

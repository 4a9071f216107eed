#version 450
#extension GL_GOOGLE_include_directive : require
// Writes the four G-buffer targets for the line; with fadeScreen it fades out towards its top.
layout(push_constant) uniform LineFragmentPush {
    layout(offset = 4) float height;
    int fadeScreen;
    float factor;
} push;

layout(location = 0) in vec4 inColour;
layout(location = 1) in vec3 inWorldPosition;

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outAlbedo;
layout(location = 3) out vec4 outEmissive;

void main() {
    float alpha = inColour.a;
    if (push.fadeScreen != 0 && push.height > 0.0) {
        alpha *= clamp(1.0 - pow(clamp(inWorldPosition.y / push.height, 0.0, 1.0), max(push.factor, 1e-3)), 0.0, 1.0);
    }
    outPosition = vec4(inWorldPosition, 0.0);
    outNormal = vec4(0.0, 1.0, 0.0, 0.0);
    outAlbedo = vec4(inColour.rgb, alpha);
    outEmissive = vec4(0.0, 0.0, 0.0, alpha);
}

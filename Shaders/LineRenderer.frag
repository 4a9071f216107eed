#version 450
#extension GL_GOOGLE_include_directive : require
// Writes the four G-buffer targets for the line. With fadeScreen the line fades out towards the top of the camera's
// image: fully drawn from factor x height below the top, transparent at the top row; factor 0 fades nothing.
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
    if (push.fadeScreen != 0 && push.height > 0.0 && push.factor > 0.0) {
        float fromTop = gl_FragCoord.y / push.height;
        alpha *= clamp(fromTop / push.factor, 0.0, 1.0);
    }
    outPosition = vec4(inWorldPosition, 0.0);
    outNormal = vec4(0.0, 1.0, 0.0, 0.0);
    outAlbedo = vec4(inColour.rgb, alpha);
    outEmissive = vec4(0.0, 0.0, 0.0, alpha);
}

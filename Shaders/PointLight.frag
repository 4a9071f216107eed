#version 450
#extension GL_GOOGLE_include_directive : require
// Light of one point light on the G-buffer, fading to nothing at its range.
layout(set = 0, binding = 1) uniform sampler2D positionTarget;
layout(set = 0, binding = 2) uniform sampler2D normalTarget;
layout(set = 0, binding = 3) uniform sampler2D albedoTarget;

layout(push_constant) uniform PointFragmentPush {
    layout(offset = 32) vec4 colour;
    vec3 position;
    float intensity;
} push;

layout(location = 0) out vec4 outColour;

void main() {
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(positionTarget, 0));
    vec4 position = texture(positionTarget, uv);
    if (position.w < 0.0) {
        outColour = vec4(0.0);
        return;
    }
    vec3 toLight = push.position - position.xyz;
    float distance = length(toLight);
    float range = max(push.colour.a, 1e-3);
    float attenuation = clamp(1.0 - distance / range, 0.0, 1.0);
    vec3 normal = normalize(texture(normalTarget, uv).xyz + vec3(0.0, 0.0, 1e-6));
    float diffuse = max(dot(normal, toLight / max(distance, 1e-6)), 0.0);
    outColour = vec4(texture(albedoTarget, uv).rgb * push.colour.rgb * push.intensity * diffuse * attenuation * attenuation, 1.0);
}

#version 450
#extension GL_GOOGLE_include_directive : require
// A spot light with god rays: its surface light plus light scattered along the view ray inside the lit cone.
#include "include/CameraUniform.glsl"
#include "include/LightsUniform.glsl"

layout(set = 0, binding = 1) uniform sampler2D positionTarget;
layout(set = 0, binding = 2) uniform sampler2D normalTarget;
layout(set = 0, binding = 3) uniform sampler2D albedoTarget;
layout(set = 1, binding = 5) uniform sampler2D spotShadow;

layout(push_constant) uniform SpotFragmentPush {
    layout(offset = 80) vec4 colour;
    vec3 position;
    float innerCos;
    float outerCos;
    float range;
    int spotSlot;
} push;

layout(location = 0) out vec4 outColour;

// 1 where the point is lit by the spot light, 0 where its shadow map has something nearer.
float SpotShadow(vec3 world) {
    SpotBlock spot = lights.spots[clamp(push.spotSlot, 0, 127)];
    vec4 clip = spot.projection * spot.view * vec4(world, 1.0);
    vec3 ndc = clip.xyz / max(clip.w, 1e-6);
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (clip.w <= 0.0 || uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        return 1.0;
    }
    return ndc.z <= texture(spotShadow, uv).r + 0.002 ? 1.0 : 0.0;
}

vec3 SpotLightAt(vec2 uv, out vec4 position) {
    position = texture(positionTarget, uv);
    if (position.w < 0.0) {
        return vec3(0.0);
    }
    vec3 toLight = push.position - position.xyz;
    float distance = length(toLight);
    vec3 direction = toLight / max(distance, 1e-6);
    SpotBlock spot = lights.spots[clamp(push.spotSlot, 0, 127)];
    vec3 forward = -vec3(spot.view[0][2], spot.view[1][2], spot.view[2][2]);
    float cone = smoothstep(push.outerCos, max(push.innerCos, push.outerCos + 1e-4), dot(-direction, forward));
    float attenuation = clamp(1.0 - distance / max(push.range, 1e-3), 0.0, 1.0);
    vec3 normal = normalize(texture(normalTarget, uv).xyz + vec3(0.0, 0.0, 1e-6));
    float diffuse = max(dot(normal, direction), 0.0);
    return texture(albedoTarget, uv).rgb * push.colour.rgb * push.colour.a * diffuse * cone * attenuation *
           SpotShadow(position.xyz);
}

void main() {
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(positionTarget, 0));
    vec4 position;
    vec3 colour = SpotLightAt(uv, position);
    SpotBlock spot = lights.spots[clamp(push.spotSlot, 0, 127)];
    int slot = 0;
    vec3 eye = inverse(camera.view[slot])[3].xyz;
    vec3 end = position.w < 0.0 ? eye + normalize(position.xyz - eye) * spot.marchDistance : position.xyz;
    int steps = clamp(spot.marchCount, 0, 128);
    float scattered = 0.0;
    for (int i = 0; i < steps; ++i) {
        vec3 point = mix(eye, end, (float(i) + 0.5) / float(max(steps, 1)));
        scattered += SpotShadow(point);
    }
    if (steps > 0) {
        scattered = pow(scattered / float(steps), max(spot.marchExponent, 1e-3)) * spot.marchFactor;
    }
    outColour = vec4(colour + push.colour.rgb * scattered, 1.0);
}

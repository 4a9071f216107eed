// The G-buffer as the lighting passes read it: T0 world position (w: metallic, below 0 where nothing was drawn),
// T1 normal (w: roughness x 2 - 1), T2 albedo (alpha: opacity). They are read texel by texel at the pixel drawn:
// filtering would blend a surface with its neighbours (or with nothing) at every edge.
layout(set = 0, binding = 1) uniform sampler2D positionTarget;
layout(set = 0, binding = 2) uniform sampler2D normalTarget;
layout(set = 0, binding = 3) uniform sampler2D albedoTarget;

struct Surface {
    bool present;
    vec3 position;
    vec3 normal;
    vec3 albedo;
    float opacity;
    float metallic;
    float roughness;
};

Surface ReadSurface(vec2 fragCoord) {
    Surface surface;
    ivec2 pixel = clamp(ivec2(fragCoord), ivec2(0), textureSize(positionTarget, 0) - 1);
    vec4 position = texelFetch(positionTarget, pixel, 0);
    vec4 normal = texelFetch(normalTarget, pixel, 0);
    vec4 albedo = texelFetch(albedoTarget, pixel, 0);
    surface.present = position.w >= 0.0;
    surface.position = position.xyz;
    surface.normal = length(normal.xyz) > 1e-4 ? normalize(normal.xyz) : vec3(0.0, 1.0, 0.0);
    surface.albedo = albedo.rgb;
    surface.opacity = albedo.a;
    surface.metallic = clamp(position.w, 0.0, 1.0);
    surface.roughness = clamp(normal.w * 0.5 + 0.5, 0.0, 1.0);
    return surface;
}

// Light of one source on a surface: Lambert diffuse and a normalised Blinn-Phong highlight whose sharpness follows
// the roughness and whose strength the metalness raises. toLight and toEye are unit vectors.
vec3 ShadeSurface(Surface surface, vec3 toLight, vec3 toEye, vec3 radiance) {
    float diffuse = max(dot(surface.normal, toLight), 0.0);
    if (diffuse <= 0.0) {
        return vec3(0.0);
    }
    vec3 halfway = normalize(toLight + toEye);
    float shininess = exp2(10.0 * (1.0 - surface.roughness) + 1.0);
    float highlight = pow(max(dot(surface.normal, halfway), 0.0), shininess) * (shininess + 8.0) / 25.1327;
    vec3 specular = mix(vec3(0.04), surface.albedo, surface.metallic) * highlight;
    return (surface.albedo * (1.0 - surface.metallic) + specular) * radiance * diffuse;
}

// Distance fall-off of a light of the given range: 1 at the light, smoothly to 0 at the range and nothing beyond.
float RangeFalloff(float distance, float range) {
    float x = clamp(distance / max(range, 1e-4), 0.0, 1.0);
    float window = 1.0 - x * x;
    return window * window;
}

#version 450
#extension GL_GOOGLE_include_directive : require
// Writes the four G-buffer targets: world position with the metalness, the normal with the roughness, albedo times
// the base colour (alpha: opacity) and the emissive colour. A texture index of -1 stands for white albedo, the
// surface normal, no emission, no metalness and full roughness.
// One constant per material texture: a pipeline built with one false leaves that texture's read out altogether,
// for draws that name no such texture (the software rasteriser pays for every read it meets, taken or not).
layout(constant_id = 0) const bool kAlbedoMap = true;
layout(constant_id = 1) const bool kNormalMap = true;
layout(constant_id = 2) const bool kEmissiveMap = true;
layout(constant_id = 3) const bool kMetallicMap = true;
layout(constant_id = 4) const bool kRoughnessMap = true;
layout(set = 1, binding = 0) uniform sampler2D albedoTexture;
layout(set = 1, binding = 1) uniform sampler2D normalTexture;
layout(set = 1, binding = 2) uniform sampler2D emissiveTexture;
layout(set = 1, binding = 3) uniform sampler2D metallicTexture;
layout(set = 1, binding = 4) uniform sampler2D roughnessTexture;

layout(location = 0) in vec3 inWorldPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUV;
layout(location = 3) in vec4 inBaseColour;
layout(location = 4) in vec4 inEmissive;
layout(location = 5) flat in ivec4 inIndices;
layout(location = 6) flat in int inRoughnessIndex;
layout(location = 7) in vec3 inTangent;

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outAlbedo;
layout(location = 3) out vec4 outEmissive;

// A material texture at the fragment's uv; an unused one (index -1) at one fixed point. The software rasteriser runs
// both sides of every choice, so each read below costs whether its texture is used or not: a fixed point keeps the
// unused ones to one cached texel.
vec4 Material(sampler2D map, int index) {
    return texture(map, index >= 0 ? inUV : vec2(0.5));
}

// The surface normal, bent by the normal map in the surface's tangent frame when the mesh has tangents.
vec3 MappedNormal(vec3 normal) {
    vec3 tangent = inTangent - normal * dot(normal, inTangent);
    if (!kNormalMap || inIndices.y < 0 || length(tangent) < 1e-5) {
        return normal;
    }
    tangent = normalize(tangent);
    vec3 bitangent = cross(normal, tangent);
    vec3 local = Material(normalTexture, inIndices.y).xyz * 2.0 - 1.0;
    vec3 bent = mat3(tangent, bitangent, normal) * local;
    return length(bent) > 1e-5 ? normalize(bent) : normal;
}

void main() {
    vec4 albedo = (kAlbedoMap && inIndices.x >= 0 ? Material(albedoTexture, inIndices.x) : vec4(1.0)) * inBaseColour;
    // A fully faded object leaves the G-buffer as it was.
    if (albedo.a <= 0.0) {
        discard;
    }
    vec3 normal = length(inNormal) > 1e-5 ? normalize(inNormal) : vec3(0.0, 1.0, 0.0);
    normal = MappedNormal(normal);
    vec3 emissive = kEmissiveMap && inIndices.z >= 0 ? Material(emissiveTexture, inIndices.z).rgb : vec3(0.0);
    float metallic = kMetallicMap && inIndices.w >= 0 ? Material(metallicTexture, inIndices.w).r : 0.0;
    float roughness = kRoughnessMap && inRoughnessIndex >= 0 ? Material(roughnessTexture, inRoughnessIndex).r : 1.0;
    outPosition = vec4(inWorldPosition, clamp(metallic, 0.0, 1.0));
    outNormal = vec4(normal, clamp(roughness, 0.0, 1.0) * 2.0 - 1.0);
    outAlbedo = vec4(albedo.rgb, clamp(albedo.a, 0.0, 1.0));
    outEmissive = vec4(emissive * inEmissive.rgb, 1.0);
}

#version 450
#extension GL_GOOGLE_include_directive : require
// Writes the four G-buffer targets; a texture index of -1 stands for white, a flat normal and black.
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

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outAlbedo;
layout(location = 3) out vec4 outEmissive;

void main() {
    vec4 albedo = inIndices.x >= 0 ? texture(albedoTexture, inUV) : vec4(1.0);
    vec3 normal = inIndices.y >= 0 ? normalize(inNormal + (texture(normalTexture, inUV).xyz * 2.0 - 1.0) * 0.0)
                                   : inNormal;
    vec3 emissive = inIndices.z >= 0 ? texture(emissiveTexture, inUV).rgb : vec3(0.0);
    float metallic = inIndices.w >= 0 ? texture(metallicTexture, inUV).r : 0.0;
    float roughness = inRoughnessIndex >= 0 ? texture(roughnessTexture, inUV).r : 1.0;
    outPosition = vec4(inWorldPosition, metallic);
    outNormal = vec4(normal, roughness * 2.0 - 1.0);
    outAlbedo = albedo * inBaseColour;
    outEmissive = vec4(emissive * inEmissive.rgb, 1.0);
}

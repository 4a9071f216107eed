// Set 0, binding 5: the directional light followed by one block per spot-light slot.
struct DirectionalBlock {
    mat4 view;
    mat4 projection;
    vec3 position;
    vec3 forward;
    vec4 colour;
    float intensity;
    int present;
};
struct SpotBlock {
    mat4 view;
    mat4 projection;
    int marchCount;
    float marchDistance;
    float marchFactor;
    float marchExponent;
};
layout(set = 0, binding = 5) uniform LightsUniform {
    DirectionalBlock directional;
    SpotBlock spots[128];
} lights;

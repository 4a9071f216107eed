// Set 0, binding 7: the graphics settings of the frame.
layout(set = 0, binding = 7) uniform SettingsUniform {
    vec4 ambientColor;
    vec4 fogColor;
    float fogDensity;
    int gradientIndex;
    float invGamma;
    float glowSize;
    float glowStrength;
    float ssaoRadius;
    float ssaoDarkness;
    float ssaoBias;
    int irradianceCubemap;
    int hdriCubemap;
    int brdfLookupTexture;
} settings;

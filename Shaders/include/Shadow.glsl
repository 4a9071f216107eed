// Shadow-map lookups by hand: the depth formats of the shadow maps cannot be filtered on every device, so the maps
// are read texel by texel and the comparisons are filtered here, on distances along the light's view axis.

// The distance along the view axis of a depth value of the projection: an orthographic projection (no w from z) or
// a perspective one.
float ShadowLinearDepth(mat4 projection, float depth) {
    if (projection[2][3] == 0.0) {
        return (projection[3][2] - depth) / projection[2][2];
    }
    return projection[3][2] / (depth + projection[2][2]);
}

// The fraction of the light that reaches a world point, from 0 (in shadow) to 1, filtered over a 4 x 4 texel
// footprint with bilinear weights (a 3 x 3 tent). Points outside the map or beyond its depth range are lit. bias is
// in world units along the light's view axis.
float ShadowFactor(sampler2D map, mat4 projection, mat4 view, vec3 world, float bias) {
    vec4 clip = projection * view * vec4(world, 1.0);
    if (clip.w <= 0.0) {
        return 1.0;
    }
    vec3 ndc = clip.xyz / clip.w;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || ndc.z < 0.0 || ndc.z > 1.0) {
        return 1.0;
    }
    float receiver = ShadowLinearDepth(projection, ndc.z) - bias;
    ivec2 size = textureSize(map, 0);
    vec2 texel = uv * vec2(size) - 0.5;
    ivec2 base = ivec2(floor(texel));
    vec2 f = texel - floor(texel);
    float lit = 0.0;
    for (int y = 0; y < 4; ++y) {
        float wy = y == 0 ? 1.0 - f.y : (y == 3 ? f.y : 1.0);
        for (int x = 0; x < 4; ++x) {
            float wx = x == 0 ? 1.0 - f.x : (x == 3 ? f.x : 1.0);
            ivec2 at = clamp(base + ivec2(x - 1, y - 1), ivec2(0), size - 1);
            float occluder = ShadowLinearDepth(projection, texelFetch(map, at, 0).r);
            lit += (receiver <= occluder ? 1.0 : 0.0) * wx * wy;
        }
    }
    return lit / 9.0;
}

// One comparison against the nearest texel: 1 lit, 0 in shadow; for callers that test many points per pixel.
float ShadowTest(sampler2D map, mat4 projection, mat4 view, vec3 world, float bias) {
    vec4 clip = projection * view * vec4(world, 1.0);
    if (clip.w <= 0.0) {
        return 1.0;
    }
    vec3 ndc = clip.xyz / clip.w;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || ndc.z < 0.0 || ndc.z > 1.0) {
        return 1.0;
    }
    ivec2 size = textureSize(map, 0);
    ivec2 at = clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1);
    float occluder = ShadowLinearDepth(projection, texelFetch(map, at, 0).r);
    return ShadowLinearDepth(projection, ndc.z) - bias <= occluder ? 1.0 : 0.0;
}

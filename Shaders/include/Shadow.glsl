// Shadow-map lookups by hand: the depth formats of the shadow maps cannot be filtered on every device, so the maps
// are read without filtering (four texels a gather) and the comparisons are filtered here.

// The distance along the view axis of a depth value of the projection: an orthographic projection (no w from z) or
// a perspective one.
float ShadowLinearDepth(mat4 projection, float depth) {
    if (projection[2][3] == 0.0) {
        return (projection[3][2] - depth) / projection[2][2];
    }
    return projection[3][2] / (depth + projection[2][2]);
}

// The depth value of a distance along the view axis (the inverse of ShadowLinearDepth). Depth grows with the
// distance in both kinds of projection, so a receiver and an occluder compare alike as depths and as distances;
// comparing depths keeps the division out of the per-texel work. A distance at or before the light maps below every
// stored depth.
float ShadowDepthOf(mat4 projection, float distance) {
    if (projection[2][3] == 0.0) {
        return projection[3][2] - distance * projection[2][2];
    }
    return distance > 1e-6 ? projection[3][2] / distance - projection[2][2] : -1.0;
}

// The lit weights of one gather (its texels in gather order: (0, 1), (1, 1), (1, 0), (0, 0)) against the receiver,
// with the bilinear weights x0, x1 of its columns and y0, y1 of its rows.
float ShadowGatherLit(vec4 occluders, float receiver, float x0, float x1, float y0, float y1) {
    vec4 lit = step(vec4(receiver), occluders);
    return dot(lit, vec4(x0 * y1, x1 * y1, x1 * y0, x0 * y0));
}

// The fraction of the light that reaches a world point, from 0 (in shadow) to 1, filtered over a 4 x 4 texel
// footprint with bilinear weights (a 3 x 3 tent), read as four gathers of 2 x 2 texels. Points outside the map or
// beyond its depth range are lit, and so are the texels past its edge (the shadow sampler's white border). bias is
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
    float receiver = ShadowDepthOf(projection, ShadowLinearDepth(projection, ndc.z) - bias);
    vec2 size = vec2(textureSize(map, 0));
    vec2 texel = uv * size - 0.5;
    vec2 base = floor(texel);
    vec2 f = texel - base;
    // A gather at a texel corner reads the 2 x 2 texels around it: the corners at base and base + 2 (in texel
    // units) cover the texels base - 1 to base + 2 on each axis.
    vec2 corner = base / size;
    vec2 across = 2.0 / size;
    float lit = ShadowGatherLit(textureGather(map, corner), receiver, 1.0 - f.x, 1.0, 1.0 - f.y, 1.0);
    lit += ShadowGatherLit(textureGather(map, corner + vec2(across.x, 0.0)), receiver, 1.0, f.x, 1.0 - f.y, 1.0);
    lit += ShadowGatherLit(textureGather(map, corner + vec2(0.0, across.y)), receiver, 1.0 - f.x, 1.0, 1.0, f.y);
    lit += ShadowGatherLit(textureGather(map, corner + across), receiver, 1.0, f.x, 1.0, f.y);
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
    float occluder = texelFetch(map, at, 0).r;
    return ShadowDepthOf(projection, ShadowLinearDepth(projection, ndc.z) - bias) <= occluder ? 1.0 : 0.0;
}

// Shadow-map lookups by hand: the depth formats of the shadow maps cannot be filtered on every device, so the maps
// are read as stored (gathers of 2 x 2 texels, which need no filtering) and the comparisons are filtered here.

// The distance along the view axis of a depth value of the projection: an orthographic projection (no w from z) or
// a perspective one.
float ShadowLinearDepth(mat4 projection, float depth) {
    if (projection[2][3] == 0.0) {
        return (projection[3][2] - depth) / projection[2][2];
    }
    return projection[3][2] / (depth + projection[2][2]);
}

// The depth value of the projection at a distance along its view axis: the inverse of ShadowLinearDepth. A
// perspective projection has no depth for a point at or behind its eye; -1 there, nearer than any stored depth.
float ShadowDepthAt(mat4 projection, float distance) {
    if (projection[2][3] == 0.0) {
        return projection[3][2] - distance * projection[2][2];
    }
    return distance > 0.0 ? projection[3][2] / distance - projection[2][2] : -1.0;
}

// The fraction of the light that reaches a world point, from 0 (in shadow) to 1, filtered over a 4 x 4 texel
// footprint with bilinear weights (a 3 x 3 tent). Points outside the map or beyond its depth range are lit. bias is
// in world units along the light's view axis. The biased distance is turned into a depth value once, so that the
// sixteen texels (four gathers) are compared as stored: depth grows with the distance in both projections.
float ShadowFactor(sampler2D map, mat4 projection, mat4 view, vec3 world, float bias) {
    vec4 clip = projection * (view * vec4(world, 1.0));
    if (clip.w <= 0.0) {
        return 1.0;
    }
    vec3 ndc = clip.xyz / clip.w;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || ndc.z < 0.0 || ndc.z > 1.0) {
        return 1.0;
    }
    float receiver = ShadowDepthAt(projection, ShadowLinearDepth(projection, ndc.z) - bias);
    vec2 size = vec2(textureSize(map, 0));
    vec2 texel = uv * size - 0.5;
    vec2 base = floor(texel);
    vec2 f = texel - base;
    vec2 g = 1.0 - f;
    // Each gather reads the 2 x 2 texels around a texel corner (components: left top, right top, right bottom,
    // left bottom, with top the higher row); the four corners cover the footprint's columns and rows base - 1 to
    // base + 2, whose weights are 1 - f, 1, 1 and f. Texels past the map's edge read as the sampler's white border,
    // the far plane: lit, as points outside the map are.
    vec2 texelSize = 1.0 / size;
    vec4 lowLeft = step(receiver, textureGather(map, base * texelSize));
    vec4 lowRight = step(receiver, textureGather(map, (base + vec2(2.0, 0.0)) * texelSize));
    vec4 highLeft = step(receiver, textureGather(map, (base + vec2(0.0, 2.0)) * texelSize));
    vec4 highRight = step(receiver, textureGather(map, (base + vec2(2.0, 2.0)) * texelSize));
    float lit = dot(lowLeft, vec4(g.x, 1.0, g.y, g.x * g.y));
    lit += dot(lowRight, vec4(1.0, f.x, f.x * g.y, g.y));
    lit += dot(highLeft, vec4(g.x * f.y, f.y, 1.0, g.x));
    lit += dot(highRight, vec4(f.y, f.x * f.y, f.x, 1.0));
    return lit / 9.0;
}

// One comparison against the nearest texel: 1 lit, 0 in shadow; for callers that test many points per pixel, which
// multiply the light's projection and view once (lightMatrix) and pass both.
float ShadowTest(sampler2D map, mat4 projection, mat4 lightMatrix, vec3 world, float bias) {
    vec4 clip = lightMatrix * vec4(world, 1.0);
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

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

// The fraction of the light that reaches a world point, from 0 (in shadow) to 1: two bilinear comparisons half a
// texel to either side of the point along the map's diagonal, each a gather of the 2 x 2 texels around it. Across
// an edge along either axis of the map the light ramps over two texels, as a 3 x 3 tent would, from half the reads
// of one. Points outside the map or beyond its depth range are lit. bias is in world units along the light's view
// axis. The biased distance is turned into a depth value once, so that the texels are compared as stored: depth
// grows with the distance in both projections.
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
    // The lower tap's bilinear footprint: texels base and base + 1 (texel centres at whole numbers), its weights f;
    // the upper tap's footprint is one texel further along both axes with the same weights.
    vec2 texel = uv * size - 1.0;
    vec2 base = floor(texel);
    vec2 f = texel - base;
    // A gather at a texel corner reads the 2 x 2 texels around it (components: left top, right top, right bottom,
    // left bottom, with top the higher row). Texels past the map's edge read as the sampler's white border, the far
    // plane: lit, as points outside the map are.
    vec2 texelSize = 1.0 / size;
    vec4 low = step(receiver, textureGather(map, (base + 1.0) * texelSize));
    vec4 high = step(receiver, textureGather(map, (base + 2.0) * texelSize));
    vec4 sum = low + high;
    return 0.5 * mix(mix(sum.w, sum.z, f.x), mix(sum.x, sum.y, f.x), f.y);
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

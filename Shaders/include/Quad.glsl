// Full-screen passes draw the built-in quad (positions of +-50 mesh units); y is flipped so that the quad stays
// counter-clockwise under back-face culling.
vec4 QuadPosition(vec3 position) {
    return vec4(0.02 * position.x, -0.02 * position.y, 0.0, 1.0);
}

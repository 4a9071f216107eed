#version 450
#extension GL_GOOGLE_include_directive : require
// The shadow pass writes depth only.
void main() {
}

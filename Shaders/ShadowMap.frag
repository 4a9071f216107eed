#version 450
// The shadow pass has no colour target: the rasteriser writes the casters' depth, which is all the map holds.
void main() {
}

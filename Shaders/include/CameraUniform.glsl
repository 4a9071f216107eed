// Set 0, binding 0: the view and projection matrices of the four camera slots, indexed by the pushed slot.
layout(set = 0, binding = 0) uniform CameraUniform {
    mat4 view[4];
    mat4 projection[4];
} camera;

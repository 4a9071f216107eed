// The shared 92-byte vertex at binding 0.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUV;
layout(location = 3) in vec4 inColour;
layout(location = 4) in vec3 inTangent;
layout(location = 5) in vec4 inBoneIds;
layout(location = 6) in vec4 inBoneWeights;

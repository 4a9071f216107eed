#version 450
// The text's colour with the glyph's alpha: the glyph's layer of the glyph image, its corner uv scaled to the part
// of the layer the glyph covers and moved past the layer's empty margin.
layout(set = 0, binding = 1) uniform sampler2DArray glyphLayers;
layout(set = 0, binding = 2) uniform GlyphScales {
    vec4 scaleOffset[96];
} glyphScales;

layout(location = 0) in vec2 inUV;
layout(location = 1) in vec4 inColour;
layout(location = 2) flat in int inGlyph;
layout(location = 0) out vec4 outColour;

void main() {
    vec4 scale = glyphScales.scaleOffset[inGlyph];
    vec4 texel = texture(glyphLayers, vec3(scale.zw + inUV * scale.xy, float(inGlyph)));
    outColour = inColour * texel;
}

#pragma once
#include "EngineLib/Core/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The renderer's lighting and post-processing settings. One live record holds the values in force: it starts with
// the defaults below, Load replaces them from "GraphicsSettings.cfg" once at start-up, and later changes come
// through Apply (level triggers) or straight through the live record (the gamma slider keeps the address of its
// gammaCorrection). Nothing writes the file.
class GraphicsSettings {
public:
    // Texture slots a cube-map setting may name; anything else outside -1 counts as -1 (no cube map).
    static constexpr int32_t kLastTextureSlot = 1322;
    static constexpr size_t kFormCount = 15;
    // Characters per read of the file; a longer line is read as several.
    static constexpr size_t kReadChunk = 255;

    Color ambientColor{0.1f, 0.1f, 0.1f, 1.0f};
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.5f;
    // Stored and copied; no renderer stage reads it.
    float renderQuality = 1.0f;
    int32_t gradientIndex = -1;
    float gammaCorrection = 2.2f;
    float glowSize = 1.0f;
    float glowStrength = 1.0f;
    bool enableSSAO = true;
    float ssaoRadius = 0.5f;
    float ssaoDarkness = 1.5f;
    float ssaoBias = 0.025f;
    // Texture slots of the irradiance and environment cube maps; -1 for none.
    int32_t irradianceCubemap = -1;
    int32_t hdriCubemap = -1;
    int32_t brdfLookupTexture = -1;

    bool operator==(const GraphicsSettings &) const = default;

    // Reads the file into the live settings, each line on its own: a line sets the setting whose form it matches
    // (see Form; the forms may come in any order). A line that names no setting, one whose numbers do not read, and
    // one whose value is not a finite number inside the setting's range (see Range) is reported, naming the file,
    // the line and the setting, and that setting keeps its default; every other line still counts. A path without
    // ".cfg" or a file that does not open is reported and changes nothing.
    static void Load(const std::string &path);
    // Copies every field of settings into the live record.
    static void Apply(const GraphicsSettings &settings);
    // Copies the live record into settings and returns it.
    static GraphicsSettings &GetCurrent(GraphicsSettings &settings);
    // The live record, read in place by the renderer.
    static GraphicsSettings &Live();

    // The line forms of the file in their order, in formatted-scan notation ("Fog Density: %f\n").
    static std::string_view Form(size_t index);
    // Matches text against a form by formatted-scan rules: a blank of the form matches any run of white space
    // (also none), other characters match themselves, %f and %d skip white space and read a number. Returns how many
    // numbers were read before the first mismatch (at most 4); each read number is stored in numbers in order.
    static size_t Match(std::string_view text, std::string_view form, double (&numbers)[4]);
    // The values a setting's numbers may take (each number of a colour); false for an index past the forms.
    static bool Range(size_t form, double &lowest, double &highest);
    // A cube-map setting as the renderer uses it: -1 and the texture slots 0 to 1322 stay, anything else is -1.
    static int32_t CubeSlotOrNone(int32_t value);
};

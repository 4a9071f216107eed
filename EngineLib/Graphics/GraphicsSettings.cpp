#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Core/Output.h"

#include "Platform/FilePath.h"
#include "Platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>

namespace {

// One line form: its text, the name of what it sets and where the numbers go.
struct FormRow {
    const char *form;
    const char *name;
    void (*store)(GraphicsSettings &settings, size_t number, double value);
    // The values each number may take: anything else (and anything that is not a finite number) is refused.
    double lowest;
    double highest;
};

// A number read by %f as the float the field holds: a value beyond the float range is an infinity, as a float
// conversion of the text would give.
float ToFloat(double value) {
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        return value < 0.0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

// A number read by %d; Match has already kept it inside the 32-bit range.
int32_t ToInt(double value) {
    return static_cast<int32_t>(value);
}

void StoreChannel(Color &colour, size_t number, double value) {
    float *channels[] = {&colour.r, &colour.g, &colour.b, &colour.a};
    if (number < 4) {
        *channels[number] = ToFloat(value);
    }
}

// Colours may be brighter than 1 (light), but not by orders of magnitude; indices are texture slots or -1.
const FormRow kForms[GraphicsSettings::kFormCount] = {
    {"Ambient Color: (%f,%f,%f,%f)\n", "Ambient Color",
     [](GraphicsSettings &s, size_t n, double v) { StoreChannel(s.ambientColor, n, v); }, 0.0, 64.0},
    {"Fog Color: (%f,%f,%f,%f)\n", "Fog Color",
     [](GraphicsSettings &s, size_t n, double v) { StoreChannel(s.fogColor, n, v); }, 0.0, 64.0},
    {"Fog Density: %f\n", "Fog Density", [](GraphicsSettings &s, size_t, double v) { s.fogDensity = ToFloat(v); }, 0.0,
     100.0},
    {"Render Quality: %f\n", "Render Quality",
     [](GraphicsSettings &s, size_t, double v) { s.renderQuality = ToFloat(v); }, 0.0, 16.0},
    {"Gradient Index: %d\n", "Gradient Index",
     [](GraphicsSettings &s, size_t, double v) { s.gradientIndex = ToInt(v); }, -1.0, 1322.0},
    {"Gamma Correction: %f\n", "Gamma Correction",
     [](GraphicsSettings &s, size_t, double v) { s.gammaCorrection = ToFloat(v); }, 0.1, 10.0},
    {"Glow Size: %f\n", "Glow Size", [](GraphicsSettings &s, size_t, double v) { s.glowSize = ToFloat(v); }, 0.0, 64.0},
    {"Glow Strength: %f\n", "Glow Strength", [](GraphicsSettings &s, size_t, double v) { s.glowStrength = ToFloat(v); },
     0.0, 64.0},
    {"Enable SSAO: %d\n", "Enable SSAO", [](GraphicsSettings &s, size_t, double v) { s.enableSSAO = ToInt(v) != 0; },
     -2147483648.0, 2147483647.0},
    {"SSAO Radius: %f\n", "SSAO Radius", [](GraphicsSettings &s, size_t, double v) { s.ssaoRadius = ToFloat(v); }, 0.0,
     100.0},
    {"SSAO Darkness: %f\n", "SSAO Darkness", [](GraphicsSettings &s, size_t, double v) { s.ssaoDarkness = ToFloat(v); },
     0.0, 100.0},
    {"SSAO Bias: %f\n", "SSAO Bias", [](GraphicsSettings &s, size_t, double v) { s.ssaoBias = ToFloat(v); }, 0.0, 10.0},
    {"Irradiance Cubemap: %d\n", "Irradiance Cubemap",
     [](GraphicsSettings &s, size_t, double v) { s.irradianceCubemap = GraphicsSettings::CubeSlotOrNone(ToInt(v)); },
     -1.0, 1322.0},
    {"HDRI Cubemap: %d\n", "HDRI Cubemap",
     [](GraphicsSettings &s, size_t, double v) { s.hdriCubemap = GraphicsSettings::CubeSlotOrNone(ToInt(v)); }, -1.0,
     1322.0},
    {"BRDF Lookup Texture: %d\n", "BRDF Lookup Texture",
     [](GraphicsSettings &s, size_t, double v) { s.brdfLookupTexture = ToInt(v); }, -1.0, 1322.0},
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Numbers of a form: one per conversion.
size_t ConversionCount(std::string_view form) {
    size_t count = 0;
    for (size_t i = 0; i + 1 < form.size(); ++i) {
        if (form[i] == '%' && (form[i + 1] == 'f' || form[i + 1] == 'd')) {
            ++count;
            ++i;
        }
    }
    return count;
}

// One read of the file as a text-mode read of at most kReadChunk characters gives it: up to and including the next
// line break, CR LF read as LF. False at the end of the file with nothing read.
bool ReadChunk(std::istream &in, std::string &chunk) {
    chunk.clear();
    while (chunk.size() < GraphicsSettings::kReadChunk) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            break;
        }
        if (c == '\r' && in.peek() == '\n') {
            continue;
        }
        chunk.push_back(static_cast<char>(c));
        if (c == '\n') {
            break;
        }
    }
    return !chunk.empty();
}

// The chunk as it reads in a message: without its line break, control bytes as '?', at most 60 characters.
std::string Printable(std::string_view chunk) {
    std::string text;
    for (char c : chunk) {
        if (c == '\n') {
            break;
        }
        if (text.size() == 60) {
            text += "...";
            break;
        }
        text.push_back(static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f ? '?' : c);
    }
    return text;
}

std::string FormText(std::string_view form) {
    return std::string(form.substr(0, form.size() - 1));
}

// Whether the text carries the form's label, up to and including its colon, by the form's blank rule.
bool LabelMatches(std::string_view text, std::string_view form) {
    const size_t colon = form.find(':');
    size_t at = 0;
    for (size_t i = 0; i <= colon && i < form.size(); ++i) {
        if (IsSpace(form[i])) {
            while (at < text.size() && IsSpace(text[at])) {
                ++at;
            }
            continue;
        }
        if (at >= text.size() || text[at] != form[i]) {
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace

GraphicsSettings &GraphicsSettings::Live() {
    static GraphicsSettings live;
    return live;
}

void GraphicsSettings::Apply(const GraphicsSettings &settings) {
    Live() = settings;
}

GraphicsSettings &GraphicsSettings::GetCurrent(GraphicsSettings &settings) {
    settings = Live();
    return settings;
}

std::string_view GraphicsSettings::Form(size_t index) {
    return index < kFormCount ? kForms[index].form : "";
}

int32_t GraphicsSettings::CubeSlotOrNone(int32_t value) {
    return value >= -1 && value <= kLastTextureSlot ? value : -1;
}

size_t GraphicsSettings::Match(std::string_view text, std::string_view form, double (&numbers)[4]) {
    // A formatted scan stops at a NUL byte: the text ends there.
    text = text.substr(0, text.find('\0'));
    size_t read = 0;
    size_t at = 0;
    for (size_t i = 0; i < form.size(); ++i) {
        const char f = form[i];
        if (IsSpace(f)) {
            while (at < text.size() && IsSpace(text[at])) {
                ++at;
            }
            continue;
        }
        if (f == '%' && i + 1 < form.size() && (form[i + 1] == 'f' || form[i + 1] == 'd')) {
            const bool integer = form[++i] == 'd';
            while (at < text.size() && IsSpace(text[at])) {
                ++at;
            }
            const std::string_view rest = text.substr(at);
            size_t end = 0;
            double value = 0.0;
            if (integer) {
                long long parsed = 0;
                if (!platform::ParseInteger(rest, parsed, &end)) {
                    return read;
                }
                if (parsed > std::numeric_limits<int32_t>::max()) {
                    parsed = std::numeric_limits<int32_t>::max();
                } else if (parsed < std::numeric_limits<int32_t>::min()) {
                    parsed = std::numeric_limits<int32_t>::min();
                }
                value = static_cast<double>(parsed);
            } else if (!platform::ParseDouble(rest, value, &end)) {
                return read;
            }
            if (read < 4) {
                numbers[read] = value;
            }
            ++read;
            at += end;
            continue;
        }
        if (at >= text.size() || text[at] != f) {
            return read;
        }
        ++at;
    }
    return read;
}

bool GraphicsSettings::Range(size_t form, double &lowest, double &highest) {
    if (form >= kFormCount) {
        return false;
    }
    lowest = kForms[form].lowest;
    highest = kForms[form].highest;
    return true;
}

void GraphicsSettings::Load(const std::string &path) {
    if (path.find(".cfg") == std::string::npos) {
        Output::Stream() << "Invalid path to graphics settings" << std::endl;
        return;
    }
    const std::filesystem::path osPath = platform::ToOsPath(path);
    std::ifstream file(osPath, std::ios::binary);
    if (!file.is_open()) {
        Output::Stream() << "Unable to open graphics settings file" << std::endl;
        return;
    }
    const std::string fileName = osPath.generic_string();
    GraphicsSettings &live = Live();
    size_t lineNumber = 1;
    std::string chunk;
    while (ReadChunk(file, chunk)) {
        const size_t number = lineNumber;
        if (!chunk.empty() && chunk.back() == '\n') {
            ++lineNumber;
        }
        if (chunk.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
            continue; // a blank line sets nothing
        }
        // The setting a line is for: the form it matches whole, else the first whose label it carries.
        size_t form = kFormCount;
        size_t labelled = kFormCount;
        double numbers[4] = {};
        for (size_t f = 0; f < kFormCount; ++f) {
            double read[4] = {};
            const std::string_view text = kForms[f].form;
            if (Match(chunk, text, read) == ConversionCount(text)) {
                form = f;
                std::copy(std::begin(read), std::end(read), std::begin(numbers));
                break;
            }
            if (labelled == kFormCount && LabelMatches(chunk, text)) {
                labelled = f;
            }
        }
        std::ostream &out = Output::Stream();
        if (form == kFormCount) {
            if (labelled == kFormCount) {
                out << fileName << " line " << number << " (\"" << Printable(chunk)
                    << "\") names no setting: it is ignored" << std::endl;
            } else {
                out << fileName << " line " << number << ": " << kForms[labelled].name << " (\"" << Printable(chunk)
                    << "\") does not read as \"" << FormText(kForms[labelled].form) << "\": " << kForms[labelled].name
                    << " keeps its default" << std::endl;
            }
            continue;
        }
        const FormRow &row = kForms[form];
        const size_t count = ConversionCount(row.form);
        bool inRange = true;
        for (size_t n = 0; n < count && n < 4; ++n) {
            inRange = inRange && std::isfinite(numbers[n]) && numbers[n] >= row.lowest && numbers[n] <= row.highest;
        }
        if (!inRange) {
            out << fileName << " line " << number << ": " << row.name << " (\"" << Printable(chunk)
                << "\") is not a finite number from " << row.lowest << " to " << row.highest << ": " << row.name
                << " keeps its default" << std::endl;
            continue;
        }
        for (size_t n = 0; n < count && n < 4; ++n) {
            row.store(live, n, numbers[n]);
        }
    }
}

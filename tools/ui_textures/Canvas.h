#pragma once
#include "tools/dds_writer/DdsWriter.h"
#include "tools/font_baker/FontBaker.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The drawing the UI pictures are made with: shapes with smooth edges and text from the font baker's glyphs,
// painted over one another with straight alpha into a picture of the DDS writer.
namespace uitextures {

using ddswriter::Image;
using ddswriter::Rgba;

// One typeface at one pixel height, as the font baker rasterises it (characters 32 to 127).
struct Face {
    float pixelHeight = 0.0f;
    std::vector<fontbaker::Glyph> glyphs;

    // The glyph of a character; the space for a character the baker does not make.
    const fontbaker::Glyph &Glyph(char c) const;
    // The pen's way along the text: the sum of the glyphs' advances.
    int Advance(const std::string &text) const;
    // How far the text's ink reaches right of the pen's start (at least its advance, so that spacing counts too).
    int Width(const std::string &text) const;
};

// The typefaces of one TrueType folder, each baked once per pixel height.
class Fonts {
public:
    explicit Fonts(std::string folder) : folder_(std::move(folder)) {}
    // The face of "<folder>/<family>.ttf" at the height; null with the font baker's reason (the path and why)
    // when the file cannot be read.
    const Face *Get(const std::string &family, float pixelHeight, std::string &error);

private:
    std::string folder_;
    std::map<std::pair<std::string, int>, Face> faces_;
};

class Canvas {
public:
    Canvas(uint32_t width, uint32_t height, Rgba fill);

    uint32_t Width() const { return image_.width; }
    uint32_t Height() const { return image_.height; }
    Image Take() { return std::move(image_); }

    // Paints the colour over the pixel with its alpha scaled by the coverage (0 to 1); outside the picture nothing.
    void Blend(int x, int y, Rgba colour, float coverage);
    // A rectangle of whole pixels, x0 <= x < x1, y0 <= y < y1.
    void FillRect(int x0, int y0, int x1, int y1, Rgba colour);
    // Rectangles, circles and rings with edges smoothed over one pixel; coordinates are pixel edges (the pixel
    // (x, y) covers x to x + 1).
    void FillRoundedRect(float x0, float y0, float x1, float y1, float radius, Rgba colour);
    void StrokeRoundedRect(float x0, float y0, float x1, float y1, float radius, float width, Rgba colour);
    void FillCircle(float cx, float cy, float radius, Rgba colour);
    // The ring between the two radii, only the part from twelve o'clock clockwise through the fraction of a turn.
    void Ring(float cx, float cy, float inner, float outer, float fraction, Rgba colour);
    // A polygon (points in order, either winding), each pixel sampled four by four.
    void FillPolygon(const std::vector<std::pair<float, float>> &points, Rgba colour);
    // A line of the given width with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, Rgba colour);
    // Each pixel's colour from the function of its position, painted over what is there.
    template <typename Paint> void Each(Paint paint) {
        for (uint32_t y = 0; y < image_.height; ++y) {
            for (uint32_t x = 0; x < image_.width; ++x) {
                const Rgba colour = paint(x, y);
                Blend(static_cast<int>(x), static_cast<int>(y), colour, 1.0f);
            }
        }
    }

    // The text with its pen starting at x on the baseline; each glyph's coverage paints the colour.
    void Text(const Face &face, const std::string &text, int x, int baseline, Rgba colour);
    // The same, centred on cx by the text's advance.
    void CentredText(const Face &face, const std::string &text, int cx, int baseline, Rgba colour);

private:
    // The coverage of a shape at each pixel from its signed distance (negative inside) at the pixel's centre.
    template <typename Distance> void Shape(int x0, int y0, int x1, int y1, Rgba colour, Distance distance);

    Image image_;
};

// A colour with its alpha replaced.
inline Rgba WithAlpha(Rgba colour, uint8_t alpha) {
    return {colour.r, colour.g, colour.b, alpha};
}

} // namespace uitextures

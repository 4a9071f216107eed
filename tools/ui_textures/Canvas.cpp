/*
 * Paints shapes and text into one in-memory RGBA picture, and every mark reaches the pixels
 * through Blend, which clips to the picture and mixes by alpha and coverage. The smooth-edged
 * shapes and lines hand Shape a bounding box and a signed-distance function, polygons count
 * samples inside their outline, and text takes its coverage from baked glyph bitmaps. Fonts bakes
 * and keeps the faces that text drawing borrows by pointer, so it has to outlive their use. Calls
 * take effect in order, later paint over earlier.
 */
#include "tools/ui_textures/Canvas.h"

#include <algorithm>
#include <cmath>

namespace uitextures {

namespace {

constexpr float kPi = 3.14159265f;

// The subtraction happens in int, so a falling channel works too: from 200 to 100 at t 0.25 gives
// 175.
uint8_t Mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}

// The signed distance from a point to a rounded rectangle: negative inside, in pixels.
float RoundedRectDistance(float px, float py, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    // Half extents of the inner rectangle that holds the corner centres; they stay at or above 0
    // only while the radius is at most half the shorter side.
    const float hx = (x1 - x0) * 0.5f - radius;
    const float hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(px - cx) - hx;
    const float qy = std::fabs(py - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term counts beyond the inner rectangle, the second within it. For a 10 by 10
    // square at the origin with radius 2, the point (5, 9.5) gives 1.5 + 0 - 2 = -0.5 and the
    // centre gives 0 - 3 - 2 = -5.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

} // namespace

const fontbaker::Glyph &Face::Glyph(char c) const {
    // The list starts at character 32, so 'A' (65) is entry 33. Text is read byte by byte, so each
    // byte of a multi-byte character is looked up by itself. The fallback to the first entry needs
    // a list that is not empty.
    const int index = static_cast<unsigned char>(c) - 32;
    if (index < 0 || index >= static_cast<int>(glyphs.size())) {
        return glyphs.front();
    }
    return glyphs[static_cast<size_t>(index)];
}

int Face::Advance(const std::string &text) const {
    int pen = 0;
    for (char c : text) {
        pen += static_cast<int>(Glyph(c).advance);
    }
    return pen;
}

int Face::Width(const std::string &text) const {
    int pen = 0;
    int reach = 0;
    for (char c : text) {
        const fontbaker::Glyph &glyph = Glyph(c);
        // The last glyph's ink may pass its advance: offset 1, width 9 and advance 8 reach 10
        // while the pen stands at 8.
        reach = std::max(reach, pen + static_cast<int>(glyph.offsetX + glyph.width));
        pen += static_cast<int>(glyph.advance);
    }
    return std::max(reach, pen);
}

const Face *Fonts::Get(const std::string &family, float pixelHeight, std::string &error) {
    // Heights are keyed in sixteenths of a pixel, since floats make poor keys: 12.0 and 12.02 both
    // become 192 and share the face baked first.
    const std::pair<std::string, int> key{family, static_cast<int>(std::lround(pixelHeight * 16.0f))};
    const auto found = faces_.find(key);
    if (found != faces_.end()) {
        return &found->second;
    }
    Face face;
    face.pixelHeight = pixelHeight;
    // A failed bake is not stored, so the next request for the same face tries the file again.
    if (!fontbaker::BakeTrueType(folder_ + "/" + family + ".ttf", pixelHeight, face.glyphs, error)) {
        return nullptr;
    }
    // Map entries don't move when others are added, so pointers handed out earlier stay valid as
    // long as this object lives.
    return &faces_.emplace(key, std::move(face)).first->second;
}

Canvas::Canvas(uint32_t width, uint32_t height, Rgba fill) : image_(ddswriter::Solid(width, height, fill)) {}

void Canvas::Blend(int x, int y, Rgba colour, float coverage) {
    if (x < 0 || y < 0 || x >= static_cast<int>(image_.width) || y >= static_cast<int>(image_.height)) {
        return;
    }
    // Coverage is clamped here, which lets Shape pass 0.5 - d without limiting it first.
    const float source = colour.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    if (source <= 0.0f) {
        return;
    }
    uint8_t *pixel = &image_.rgba[(static_cast<size_t>(y) * image_.width + static_cast<size_t>(x)) * 4];
    if (source >= 1.0f) {
        pixel[0] = colour.r;
        pixel[1] = colour.g;
        pixel[2] = colour.b;
        pixel[3] = 255;
        return;
    }
    const float below = pixel[3] / 255.0f;
    // Half-opaque paint over a half-opaque pixel gives alpha 0.5 + 0.5 * 0.5 = 0.75 and t = 2/3.
    // Over a fully clear pixel t is 1, so the colour hidden there never bleeds in.
    const float alpha = source + below * (1.0f - source);
    // Straight alpha: the colour is the covered mix of the two, weighted by how much each shows.
    const float t = alpha > 0.0f ? source / alpha : 1.0f;
    pixel[0] = Mix(pixel[0], colour.r, t);
    pixel[1] = Mix(pixel[1], colour.g, t);
    pixel[2] = Mix(pixel[2], colour.b, t);
    pixel[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
}

void Canvas::FillRect(int x0, int y0, int x1, int y1, Rgba colour) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Blend(x, y, colour, 1.0f);
        }
    }
}

template <typename Distance> void Canvas::Shape(int x0, int y0, int x1, int y1, Rgba colour, Distance distance) {
    // Clipping the box first keeps the loops short for shapes that lie mostly outside; pixels
    // beyond the box are never tested, so callers must pass one that holds the whole soft edge.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, static_cast<int>(image_.width));
    y1 = std::min(y1, static_cast<int>(image_.height));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Coverage falls from 1 to 0 across one pixel: d = -0.5 is full, 0 is half, 0.5 is
            // nothing.
            Blend(x, y, colour, 0.5f - d);
        }
    }
}

void Canvas::FillRoundedRect(float x0, float y0, float x1, float y1, float radius, Rgba colour) {
    // The casts cut toward zero, so the low side steps back one pixel for negative coordinates,
    // and the high side adds two because the end is exclusive.
    Shape(static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 2, static_cast<int>(y1) + 2,
          colour, [=](float px, float py) { return RoundedRectDistance(px, py, x0, y0, x1, y1, radius); });
}

void Canvas::StrokeRoundedRect(float x0, float y0, float x1, float y1, float radius, float width, Rgba colour) {
    Shape(static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 2, static_cast<int>(y1) + 2,
          colour, [=](float px, float py) {
              // With width 2, d = -1 is mid-band and gives -1, while d = -2.5 is past the inner
              // edge and gives 0.5, which paints nothing.
              const float d = RoundedRectDistance(px, py, x0, y0, x1, y1, radius);
              // Inside the outline's band: from the edge inward by the width.
              return std::max(d, -d - width);
          });
}

void Canvas::FillCircle(float cx, float cy, float radius, Rgba colour) {
    Shape(static_cast<int>(cx - radius) - 1, static_cast<int>(cy - radius) - 1, static_cast<int>(cx + radius) + 2,
          static_cast<int>(cy + radius) + 2, colour,
          [=](float px, float py) { return std::hypot(px - cx, py - cy) - radius; });
}

void Canvas::Ring(float cx, float cy, float inner, float outer, float fraction, Rgba colour) {
    Shape(static_cast<int>(cx - outer) - 1, static_cast<int>(cy - outer) - 1, static_cast<int>(cx + outer) + 2,
          static_cast<int>(cy + outer) + 2, colour, [=](float px, float py) {
              const float r = std::hypot(px - cx, py - cy);
              const float band = std::max(r - outer, inner - r);
              // Angle from twelve o'clock, clockwise, as a fraction of a turn.
              float turn = std::atan2(px - cx, cy - py) / (2.0f * kPi);
              // atan2 yields half a turn either way, so the left half comes out negative: nine
              // o'clock is -0.25 and becomes 0.75.
              if (turn < 0.0f) {
                  turn += 1.0f;
              }
              // Outside the arc the distance is the way round to its nearer end, in pixels along the ring.
              const float beyond = turn <= fraction ? 0.0f : std::min(turn - fraction, 1.0f - turn) * 2.0f * kPi * r;
              return std::max(band, beyond);
          });
}

void Canvas::FillPolygon(const std::vector<std::pair<float, float>> &points, Rgba colour) {
    // The list must hold at least one point.
    float minX = points.front().first;
    float maxX = minX;
    float minY = points.front().second;
    float maxY = minY;
    for (const auto &[x, y] : points) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const int left = std::max(0, static_cast<int>(std::floor(minX)));
    const int right = std::min(static_cast<int>(image_.width), static_cast<int>(std::ceil(maxX)) + 1);
    const int top = std::max(0, static_cast<int>(std::floor(minY)));
    const int bottom = std::min(static_cast<int>(image_.height), static_cast<int>(std::ceil(maxY)) + 1);
    // A polygon wholly left or right of the picture ends here; a negative width would otherwise
    // turn into a huge buffer size below.
    if (left >= right) {
        return;
    }
    // Four rows of four samples per pixel; a sample is inside between the first and second, third and fourth ...
    // crossings of its row with the outline (the even-odd rule).
    std::vector<float> coverage(static_cast<size_t>(right - left));
    std::vector<float> crossings;
    for (int y = top; y < bottom; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        for (int row = 0; row < 4; ++row) {
            const float py = static_cast<float>(y) + (static_cast<float>(row) + 0.5f) / 4.0f;
            crossings.clear();
            // j trails i by one and starts at the last point, which closes the outline.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const auto [xi, yi] = points[i];
                const auto [xj, yj] = points[j];
                // Counting an end that lies exactly on the row as not below it makes a shared
                // corner count consistently, so crossings come in pairs. Level edges never pass,
                // so the division has no zero.
                if ((yi > py) != (yj > py)) {
                    crossings.push_back((xj - xi) * (py - yi) / (yj - yi) + xi);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const int from = std::max(left, static_cast<int>(std::floor(crossings[k])));
                const int to = std::min(right - 1, static_cast<int>(std::floor(crossings[k + 1])));
                for (int x = from; x <= to; ++x) {
                    for (int column = 0; column < 4; ++column) {
                        const float px = static_cast<float>(x) + (static_cast<float>(column) + 0.5f) / 4.0f;
                        // Crossings at 2.3 and 4.6 take three samples of pixel 2, four of pixel 3
                        // and two of pixel 4. The half-open test keeps touching spans from
                        // counting a sample twice.
                        if (px >= crossings[k] && px < crossings[k + 1]) {
                            coverage[static_cast<size_t>(x - left)] += 1.0f / 16.0f;
                        }
                    }
                }
            }
        }
        for (int x = left; x < right; ++x) {
            // Samples are summed before one blend per pixel, because sixteen separate blends of
            // 1/16 would not add up to full cover.
            Blend(x, y, colour, coverage[static_cast<size_t>(x - left)]);
        }
    }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgba colour) {
    const float half = width * 0.5f;
    Shape(static_cast<int>(std::min(x0, x1) - half) - 1, static_cast<int>(std::min(y0, y1) - half) - 1,
          static_cast<int>(std::max(x0, x1) + half) + 2, static_cast<int>(std::max(y0, y1) + half) + 2, colour,
          [=](float px, float py) {
              const float dx = x1 - x0;
              const float dy = y1 - y0;
              const float length = dx * dx + dy * dy;
              // Here length is the squared length, which the projection needs. Clamping t to the
              // segment makes the round ends, and a line of no length becomes a dot.
              const float t = length > 0.0f ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length, 0.0f, 1.0f) : 0.0f;
              return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - half;
          });
}

void Canvas::Text(const Face &face, const std::string &text, int x, int baseline, Rgba colour) {
    int pen = x;
    for (char c : text) {
        const fontbaker::Glyph &glyph = face.Glyph(c);
        const int width = static_cast<int>(glyph.width);
        const int height = static_cast<int>(glyph.height);
        const int left = pen + static_cast<int>(glyph.offsetX);
        // offsetY counts upward from the baseline to the bitmap's top row: baseline 20 and offsetY
        // 9 start at row 11.
        const int top = baseline - static_cast<int>(glyph.offsetY);
        for (int gy = 0; gy < height; ++gy) {
            for (int gx = 0; gx < width; ++gx) {
                const uint8_t coverage = glyph.alpha[static_cast<size_t>(gy) * static_cast<size_t>(width) + gx];
                Blend(left + gx, top + gy, colour, coverage / 255.0f);
            }
        }
        // The pen moves by the same whole-pixel steps that Advance sums, so measured and drawn
        // text agree.
        pen += static_cast<int>(glyph.advance);
    }
}

void Canvas::CentredText(const Face &face, const std::string &text, int cx, int baseline, Rgba colour) {
    // An odd advance rounds down when halved: 35 around cx 100 starts the pen at 83.
    Text(face, text, cx - face.Advance(text) / 2, baseline, colour);
}

} // namespace uitextures

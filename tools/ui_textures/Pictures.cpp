/*
 * Draws the textures of the menus, HUD, maps, reports, pages and cutscenes in code. The functions
 * named Entries return lists of records; a record made here paints nothing until its make callback
 * is called, which then fills a fresh canvas and hands over the finished image. Picture wraps
 * drawings that cannot fail, TextPicture those that need fonts and may refuse with a reason.
 * Drawings are built in layers, so whatever covers the whole canvas comes first and details last.
 * Slots are fixed numbers, and a new record must not take one already in use.
 */
#include "tools/ui_textures/Pictures.h"

#include "tools/ui_textures/HowToPlay.h"

#include <algorithm>
#include <cmath>

namespace uitextures {

namespace {

using ddswriter::Compression;

// Clamping comes first so that values outside 0 to 1 cannot wrap, and the added half turns
// truncation into rounding: 0.5 becomes 128 and 1.4 becomes 255.
uint8_t Byte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A small hash of a position: paper grain, stars and speckle.
uint8_t Noise(uint32_t x, uint32_t y, uint32_t seed = 0) {
    // Unsigned arithmetic wraps by definition, so a position and seed give the same value on each
    // run and a picture comes out the same each time. The shifts fold high bits into the low byte
    // that is returned.
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>((h ^ (h >> 16)) & 0xFF);
}

Rgba Lerp(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The bytes are promoted to int before the subtraction, so a falling channel gets a negative
    // step instead of wrapping. Halfway from 14 to 90 gives 14 + 76 * 0.5 = 52. Alpha is mixed in
    // the same way as the colours.
    auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

Rgba Shade(Rgba colour, int delta) {
    // Each channel stops at 0 or 255, so 250 lightened by 40 gives 255 rather than wrapping to 34.
    // Alpha is passed through, which lets a translucent colour be shaded without changing its
    // cover.
    auto channel = [delta](uint8_t c) { return static_cast<uint8_t>(std::clamp(c + delta, 0, 255)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

// A colour of a hue (degrees), saturation and value.
Rgba Hsv(float hue, float saturation, float value) {
    // The hue must not be negative, since fmod keeps the sign. The whole part of h picks one of
    // six sectors. Hue 47, saturation 0.55 and value 0.85 give h = 0.78, sector 0, c = 0.4675 and
    // x = 0.366; with m = 0.3825 added the colour is (217, 191, 98).
    const float h = std::fmod(hue, 360.0f) / 60.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    switch (static_cast<int>(h)) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    // Raising all three channels by the same amount brings the largest up to the asked value and
    // leaves the smallest at value * (1 - saturation).
    const float m = value - c;
    return {Byte(r + m), Byte(g + m), Byte(b + m), 255};
}

// A vertical gradient from the top colour to the bottom one.
void Sky(Canvas &canvas, Rgba top, Rgba bottom) {
    // The row is divided by the height, not by the last row's index, so the bottom row stops just
    // short of the bottom colour: 255/256 of the way on a 256-pixel picture.
    const float height = static_cast<float>(canvas.Height());
    canvas.Each([&](uint32_t, uint32_t y) { return Lerp(top, bottom, static_cast<float>(y) / height); });
}

void Stars(Canvas &canvas, uint32_t below, uint32_t seed) {
    canvas.Each([&](uint32_t x, uint32_t y) {
        // Three of the 256 noise values pass, so a little over one pixel in a hundred becomes a
        // star. The others return alpha 0, which keeps the sky visible only as long as Each blends
        // over the picture instead of replacing it.
        const bool star = y < below && Noise(x, y, seed) > 252;
        return Rgba{255, 250, 230, static_cast<uint8_t>(star ? 220 : 0)};
    });
}

// A soft round glow: full at the centre, gone at the radius.
void Glow(Canvas &canvas, float cx, float cy, float radius, Rgba colour) {
    // Walks the square around the circle without clipping it to the canvas. Callers do reach past
    // the edge: radius 200 about y = 120 starts at row -80, so Blend has to cope with positions
    // outside the picture. The radius must be above zero because the distance is divided by it.
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y) {
        for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / radius;
            // Pixels in the square's corners lie beyond the radius and are held at 0; without
            // that, squaring a negative value would light them again. Halfway out the strength is
            // 0.5 * 0.5 = 0.25.
            const float near = std::max(0.0f, 1.0f - d);
            canvas.Blend(x, y, colour, near * near);
        }
    }
}

// The hall of the first level: a long house with a gabled roof, lit windows and two lanterns by its door.
void Hall(Canvas &canvas, float left, float ground, float width, float height, Rgba wall, Rgba window) {
    // The ground is the y of the building's foot and y grows downward, so heights are subtracted
    // from it. With ground 210 and height 70 the wall starts at 140 and the roof's ridge, at 1.7
    // heights, sits at 91.
    canvas.FillRect(static_cast<int>(left), static_cast<int>(ground - height), static_cast<int>(left + width),
                    static_cast<int>(ground), wall);
    canvas.FillPolygon({{left - 10.0f, ground - height},
                        {left + width * 0.5f, ground - height * 1.7f},
                        {left + width + 10.0f, ground - height}},
                       Shade(wall, -10));
    for (int i = 0; i < 5; ++i) {
        // Windows start at 12, 30, 48, 66 and 84 percent of the width and are 8 percent wide, so
        // the last ends at 92 percent, inside the wall.
        const float x = left + width * (0.12f + 0.18f * static_cast<float>(i));
        canvas.FillRoundedRect(x, ground - height * 0.75f, x + width * 0.08f, ground - height * 0.35f, 4.0f, window);
        Glow(canvas, x + width * 0.04f, ground - height * 0.55f, width * 0.12f, WithAlpha(window, 90));
    }
    const float door = left + width * 0.5f;
    // The door is drawn after the windows because the middle one, from 48 percent of the width,
    // overlaps it; the door has to cover that window's lower part.
    canvas.FillRoundedRect(door - 12.0f, ground - height * 0.45f, door + 12.0f, ground, 6.0f, Shade(wall, -30));
    for (const float side : {-24.0f, 24.0f}) {
        canvas.FillCircle(door + side, ground - height * 0.5f, 5.0f, {255, 214, 120, 255});
        Glow(canvas, door + side, ground - height * 0.5f, 28.0f, {255, 190, 90, 150});
    }
}

// The player: a small upright figure, head and body, facing the viewer.
void Player(Canvas &canvas, float x, float ground, float size, Rgba colour) {
    // The body's top is at 0.75 of the size and the head's lower edge at 0.74, so the two overlap
    // and leave no gap. The head's top is at 1.02, slightly above the nominal size.
    canvas.FillRoundedRect(x - size * 0.18f, ground - size * 0.75f, x + size * 0.18f, ground, size * 0.12f, colour);
    canvas.FillCircle(x, ground - size * 0.88f, size * 0.14f, colour);
}

// The puppet: a broad body on short legs, a small head and two long arms ending in claws.
void PuppetFigure(Canvas &canvas, float x, float ground, float size, Rgba colour) {
    // Parts overlap on purpose so that one colour reads as one shape: the legs reach up to 0.3 of
    // the size while the body ends at 0.25, and the head's lower edge at 0.78 dips into the body's
    // top at 0.8.
    canvas.FillRoundedRect(x - size * 0.3f, ground - size * 0.8f, x + size * 0.3f, ground - size * 0.25f, size * 0.2f,
                           colour);
    canvas.FillRoundedRect(x - size * 0.22f, ground - size * 0.3f, x - size * 0.1f, ground, size * 0.05f, colour);
    canvas.FillRoundedRect(x + size * 0.1f, ground - size * 0.3f, x + size * 0.22f, ground, size * 0.05f, colour);
    canvas.FillCircle(x, ground - size * 0.92f, size * 0.14f, colour);
    // The side mirrors each arm about x. The thick upper stroke and the thin claw share the point
    // at 0.5 across and 0.35 up, so changing one end means changing the other.
    for (const float side : {-1.0f, 1.0f}) {
        canvas.Line(x + side * size * 0.28f, ground - size * 0.7f, x + side * size * 0.5f, ground - size * 0.35f,
                    size * 0.08f, colour);
        canvas.Line(x + side * size * 0.5f, ground - size * 0.35f, x + side * size * 0.58f, ground - size * 0.25f,
                    size * 0.04f, colour);
    }
    // The eyes come last, since the head would otherwise paint over them.
    canvas.FillCircle(x - size * 0.06f, ground - size * 0.94f, size * 0.025f, {255, 230, 140, 255});
    canvas.FillCircle(x + size * 0.06f, ground - size * 0.94f, size * 0.025f, {255, 230, 140, 255});
}

// A picture drawn without text on a canvas of the fill colour.
Entry Picture(int slot, const std::string &file, uint32_t width, uint32_t height, Compression compression, Rgba fill,
              std::function<void(Canvas &)> draw) {
    Entry entry{slot, file, compression, 1, nullptr};
    // The callback holds copies of the size, fill and drawing, because it can run after this
    // function and its caller have returned. Fonts and error go unused: a drawing of this kind has
    // no way to fail.
    entry.make = [width, height, fill, draw](Fonts &, Image &image, std::string &) {
        Canvas canvas(width, height, fill);
        draw(canvas);
        image = canvas.Take();
        return true;
    };
    return entry;
}

// A picture with text: the drawing gets the fonts and may fail with a reason.
Entry TextPicture(int slot, const std::string &file, uint32_t width, uint32_t height, Compression compression,
                  Rgba fill, std::function<bool(Canvas &, Fonts &, const std::string &name, std::string &)> draw) {
    Entry entry{slot, file, compression, 1, nullptr};
    // The name is taken from the finished entry once and kept in the callback, so that the drawing
    // can say which texture a label did not fit.
    const std::string name = NameOf(entry);
    entry.make = [width, height, fill, draw, name](Fonts &fonts, Image &image, std::string &error) {
        Canvas canvas(width, height, fill);
        // On failure the half-drawn canvas is dropped and image is left untouched; the reason is
        // whatever the drawing put in error.
        if (!draw(canvas, fonts, name, error)) {
            return false;
        }
        image = canvas.Take();
        return true;
    };
    return entry;
}

// The usual starting fills: the clear one goes with DXT5 pictures, which store graded alpha, and
// the opaque one with DXT1 pictures, which cannot. Hills also returns the clear one for pixels
// above the slope.
const Rgba kClear{0, 0, 0, 0};
const Rgba kOpaque{0, 0, 0, 255};

// --- Menus -----------------------------------------------------------------------------------------------------

// The arrow of a selector, pointing left or right, gold with a dark edge.
void Arrow(Canvas &canvas, bool left) {
    // Coordinates are written for the left arrow and mirrored across the 64-pixel width for the
    // right one, so the tip at 8 moves to 56 and both arrows keep the same shape.
    const auto flip = [left](float x) { return left ? x : 64.0f - x; };
    canvas.FillPolygon({{flip(8.0f), 32.0f}, {flip(54.0f), 6.0f}, {flip(54.0f), 58.0f}}, {40, 30, 10, 255});
    canvas.FillPolygon({{flip(15.0f), 32.0f}, {flip(50.0f), 12.5f}, {flip(50.0f), 51.5f}}, {255, 200, 70, 255});
    // The third shape spans only y 20 to 32, the upper half, and gives the gold a lit side.
    canvas.FillPolygon({{flip(24.0f), 32.0f}, {flip(46.0f), 20.0f}, {flip(46.0f), 32.0f}}, {255, 236, 160, 255});
}

// The pointer: an arrow whose tip is the picture's centre, since a screen sprite is centred on its object and the
// cursor's object sits where the pointer is.
void Pointer(Canvas &canvas) {
    // The corners go round the shape in order, as a polygon needs. The light shape drawn second
    // has the same seven corners pulled inward, and the dark rim is what stays uncovered; moving a
    // corner in one list means moving it in the other.
    const std::vector<std::pair<float, float>> outline = {
        {32.0f, 32.0f}, {32.0f, 60.0f}, {39.0f, 53.0f}, {45.0f, 63.0f}, {50.5f, 60.0f}, {45.0f, 50.5f}, {55.0f, 50.5f}};
    canvas.FillPolygon(outline, {16, 16, 20, 255});
    const std::vector<std::pair<float, float>> inside = {{34.0f, 37.0f}, {34.0f, 55.0f}, {39.5f, 49.5f}, {45.5f, 59.5f},
                                                         {47.5f, 58.5f}, {41.5f, 48.5f}, {50.0f, 48.5f}};
    canvas.FillPolygon(inside, {250, 250, 250, 255});
}

// --- HUD -------------------------------------------------------------------------------------------------------

// A bar's fill: the whole picture in the colour, lighter along its top, so that the cut-off shows the fraction.
Image BarFill(Rgba colour) {
    Canvas canvas(256, 32, colour);
    canvas.Each([colour](uint32_t, uint32_t y) {
        // Brightness falls from +40 on row 0 to +13 on row 9, then runs from 0 on row 10 to -21 on
        // row 31. It depends on the row alone, so all columns look alike and the bar can be cut at
        // any width.
        const int shine = y < 10 ? 40 - static_cast<int>(y) * 3 : -static_cast<int>(y - 10);
        return Shade(colour, shine);
    });
    return canvas.Take();
}

// A full-screen overlay: clear in the middle, the colour deepening toward the edges.
void Vignette(Canvas &canvas, Rgba colour, float start, bool hatched) {
    canvas.Each([&](uint32_t x, uint32_t y) {
        // Pixel centres are mapped to the range -1 to 1 on both axes, so the shading follows the
        // picture's proportions instead of forming a true circle.
        const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(canvas.Width()) * 2.0f - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(canvas.Height()) * 2.0f - 1.0f;
        // The distance is about 0.89 at the middle of an edge and 1.26 in a corner.
        const float d = std::sqrt(dx * dx * 0.8f + dy * dy * 0.8f);
        // The start must stay below 1.15, where the colour is full, or the divisor reaches zero.
        // With start 0.45 the middle of an edge gives 0.44 / 0.7 = 0.63, squared 0.40, an alpha of
        // about 103; the corners are clamped to 255.
        float a = std::clamp((d - start) / (1.15f - start), 0.0f, 1.0f);
        a = a * a;
        // Marks diagonal lines two pixels wide, one every twelve pixels. They multiply the
        // strength instead of adding to it, so the clear middle stays clear.
        if (hatched && (x + y) % 12 < 2) {
            a = std::min(1.0f, a * 1.4f);
        }
        return WithAlpha(colour, Byte(a));
    });
}

// --- Reports and maps --------------------------------------------------------------------------------------------

// The eighteen reports' backgrounds: six patterns, each in three colourings, so that no two reports look alike.
Rgba ReportPattern(int index, uint32_t x, uint32_t y) {
    // Reports sharing a pattern are 6 or 12 indices apart, which turns the hue by 282 or 204
    // degrees, so their colours differ. Indices 0 and 6 are both upright stripes, at hues 0 and
    // 282. A step that divides evenly into full turns over six indices would make them repeat.
    const Rgba a = Hsv(static_cast<float>(index) * 47.0f, 0.55f, 0.85f);
    const Rgba b = Hsv(static_cast<float>(index) * 47.0f + 30.0f, 0.7f, 0.45f);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    bool first = false;
    switch (index % 6) {
    case 0:
        first = (x / 16) % 2 == 0; // upright stripes
        break;
    case 1:
        first = ((x / 32) + (y / 32)) % 2 == 0; // checks
        break;
    case 2:
        first = static_cast<int>(std::hypot(fx - 128.0f, fy - 128.0f) / 14.0f) % 2 == 0; // rings
        break;
    case 3:
        first = std::hypot(std::fmod(fx, 32.0f) - 16.0f, std::fmod(fy, 32.0f) - 16.0f) < 8.0f; // dots
        break;
    case 4:
        // The inner sine shifts the phase by up to 2 as y changes, which bends the upright bands
        // sideways by up to 2 * 12 = 24 pixels.
        first = std::sin(fx / 12.0f + std::sin(fy / 20.0f) * 2.0f) > 0.0f; // waves
        break;
    default:
        first = ((x + y) / 20) % 2 == 0; // slanted stripes
        break;
    }
    return first ? a : b;
}

// --- Cutscenes -----------------------------------------------------------------------------------------------------

void Hills(Canvas &canvas, float horizon, Rgba colour, uint32_t seed) {
    canvas.Each([&](uint32_t x, uint32_t y) {
        const float fx = static_cast<float>(x);
        // The two waves move the edge by at most 10 + 6 pixels, so a horizon of 200 puts it
        // between 184 and 216. The seed shifts both waves and the speckle, giving each picture its
        // own skyline.
        const float top = horizon + 10.0f * std::sin(fx / 47.0f + static_cast<float>(seed)) +
                          6.0f * std::sin(fx / 19.0f + static_cast<float>(seed) * 2.0f);
        // Dividing the position by 3 gives blocks of 3 by 3 pixels the same shade, between -6 and
        // +5. The remainder is turned into an int before 6 is taken off, so the change can be
        // negative.
        return static_cast<float>(y) >= top ? Shade(colour, static_cast<int>(Noise(x / 3, y / 3, seed) % 12) - 6)
                                            : kClear;
    });
}

// A path from the bottom middle winding toward the horizon.
void GardenPath(Canvas &canvas, float horizon, Rgba colour) {
    const float w = static_cast<float>(canvas.Width());
    const float h = static_cast<float>(canvas.Height());
    std::vector<std::pair<float, float>> left;
    std::vector<std::pair<float, float>> right;
    // Here t runs from 0 at the bottom edge to 1 at the horizon. Both the sway and the width
    // shrink with 1 - t, which gives depth. On a 512 by 256 picture with horizon 132, the step t =
    // 0.5 lands at y = 194 with centre 274 and half width 33.
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        const float y = h - (h - horizon) * t;
        const float centre = w * 0.5f + std::sin(t * 5.0f) * w * 0.12f * (1.0f - t);
        // The added 3 keeps the far end six pixels wide, where the path would otherwise close to a
        // point.
        const float half = 60.0f * (1.0f - t) + 3.0f;
        left.push_back({centre - half, y});
        right.push_back({centre + half, y});
    }
    std::vector<std::pair<float, float>> outline = left;
    // The right side is appended backwards, so the outline climbs one edge and comes down the
    // other. In forward order it would cross itself.
    outline.insert(outline.end(), right.rbegin(), right.rend());
    canvas.FillPolygon(outline, colour);
}

void Tower(Canvas &canvas, float x, float ground, float height, Rgba colour) {
    // The ground is the y of the foot. The roof adds 30 pixels above the given height and
    // overhangs the 24-pixel shaft by 6 on each side.
    canvas.FillRect(static_cast<int>(x - 12.0f), static_cast<int>(ground - height), static_cast<int>(x + 12.0f),
                    static_cast<int>(ground), colour);
    canvas.FillPolygon({{x - 18.0f, ground - height}, {x, ground - height - 30.0f}, {x + 18.0f, ground - height}},
                       colour);
    canvas.FillRect(static_cast<int>(x - 3.0f), static_cast<int>(ground - height * 0.8f), static_cast<int>(x + 3.0f),
                    static_cast<int>(ground - height * 0.7f), {255, 120, 200, 255});
}

// The strings between the player's hands and the puppet's back.
void Strings(Canvas &canvas, float x0, float y0, float x1, float y1) {
    for (int i = 0; i < 3; ++i) {
        // The three strings leave one point and end at -6, 0 and +6 across. The outer two also end
        // 6 pixels lower, so the ends follow a rounded back instead of a flat line.
        const float spread = static_cast<float>(i - 1) * 6.0f;
        canvas.Line(x0, y0, x1 + spread, y1 + std::fabs(spread), 1.5f, {255, 236, 170, 220});
    }
}

} // namespace

void PageBackdrop(Canvas &canvas, const Face &title, const std::string &text) {
    const Rgba top{18, 22, 40, 255};
    const Rgba bottom{8, 8, 16, 255};
    const float height = static_cast<float>(canvas.Height());
    // Each pixel gets an opaque colour, so this has to run before anything else is drawn on the
    // page. The heading's baseline at 52 and the rule at 64 to 66 leave the space below for the
    // caller.
    canvas.Each([&](uint32_t, uint32_t y) { return Lerp(top, bottom, static_cast<float>(y) / height); });
    const int width = static_cast<int>(canvas.Width());
    canvas.CentredText(title, text, width / 2, 52, {255, 214, 120, 255});
    canvas.FillRect(width / 2 - 120, 64, width / 2 + 120, 66, {255, 214, 120, 160});
}

bool Fits(const Face &face, const std::string &text, int room, const std::string &texture, std::string &error) {
    // A text exactly as wide as the room passes. The error is written only on failure and gives
    // both widths, so the label or the texture can be adjusted from the message alone; callers
    // return false straight after.
    const int used = face.Width(text);
    if (used <= room) {
        return true;
    }
    error = "label \"" + text + "\" is too wide for texture \"" + texture + "\" (" + std::to_string(used) +
            " px, room for " + std::to_string(room) + ")";
    return false;
}

int KeyCap(Canvas &canvas, const Face &face, const std::string &name, int x, int y) {
    // The name gets 9 pixels on each side, but a cap is never narrower than 30: an advance of 12
    // gives 30 and one of 40 gives 58. The width is returned so that the caller can place the next
    // cap.
    const int width = std::max(30, face.Advance(name) + 18);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // The dark shape goes first and reaches 3 pixels below the light one, which leaves a lip like
    // a raised key. Together they span y - 13 to y + 14, 27 pixels, so rows need at least that
    // spacing.
    canvas.FillRoundedRect(fx, fy - 11.0f, fx + static_cast<float>(width), fy + 14.0f, 6.0f, {70, 74, 92, 255});
    canvas.FillRoundedRect(fx, fy - 13.0f, fx + static_cast<float>(width), fy + 11.0f, 6.0f, {232, 232, 238, 255});
    canvas.CentredText(face, name, x + width / 2, y + 5, {30, 32, 44, 255});
    return width;
}

void Pad(Canvas &canvas, float cx, float cy, float scale, bool litB) {
    // Measurements are written for a scale of 100 and multiplied by s, so the pad keeps its
    // proportions: at scale 80 a grip's 20-pixel radius becomes 16.
    const float s = scale / 100.0f;
    const Rgba body{60, 64, 84, 255};
    const Rgba edge{30, 32, 44, 255};
    // Two grips and the bridge between them.
    for (const float side : {-1.0f, 1.0f}) {
        canvas.FillCircle(cx + side * 30.0f * s, cy + 8.0f * s, 20.0f * s, edge);
        canvas.FillCircle(cx + side * 30.0f * s, cy + 8.0f * s, 17.5f * s, body);
    }
    // The bridge comes after the grips so that it hides their inner edges and the three parts read
    // as one body. Its dark shape is 2 units larger all round, which leaves the outline.
    canvas.FillRoundedRect(cx - 36.0f * s, cy - 16.0f * s, cx + 36.0f * s, cy + 14.0f * s, 12.0f * s, edge);
    canvas.FillRoundedRect(cx - 34.0f * s, cy - 14.0f * s, cx + 34.0f * s, cy + 12.0f * s, 10.0f * s, body);
    // The d-pad on the left, the four face buttons on the right.
    canvas.FillRect(static_cast<int>(cx - 34.0f * s), static_cast<int>(cy - 4.0f * s), static_cast<int>(cx - 18.0f * s),
                    static_cast<int>(cy + 1.0f * s), {200, 200, 210, 255});
    canvas.FillRect(static_cast<int>(cx - 28.5f * s), static_cast<int>(cy - 10.0f * s),
                    static_cast<int>(cx - 23.5f * s), static_cast<int>(cy + 7.0f * s), {200, 200, 210, 255});
    const struct {
        float dx, dy;
        Rgba colour;
    } buttons[] = {{26.0f, 4.0f, {90, 200, 90, 255}},     // A, below
                   {33.0f, -3.0f, {220, 70, 60, 255}},    // B, right
                   {19.0f, -3.0f, {70, 130, 230, 255}},   // X, left
                   {26.0f, -10.0f, {230, 200, 60, 255}}}; // Y, above
    // The second table row is picked out by its index, so the order of the table matters: moving B
    // means changing the test below.
    for (int i = 0; i < 4; ++i) {
        const bool b = i == 1;
        const float radius = (b && litB ? 6.0f : 3.6f) * s;
        // The glow is laid down before the button's own disc, which then stays at full colour. At
        // scale 96 the lit disc has radius 5.76 inside a glow of 15.36.
        if (b && litB) {
            Glow(canvas, cx + buttons[i].dx * s, cy + buttons[i].dy * s, 16.0f * s, {255, 120, 100, 200});
        }
        canvas.FillCircle(cx + buttons[i].dx * s, cy + buttons[i].dy * s, radius, buttons[i].colour);
    }
}

std::vector<Entry> LabelEntries() {
    struct Button {
        int slot;
        const char *name;
        const char *text;
        bool wide;
    };
    const Button buttons[] = {
        {200, "Button_Play", "Play", false},
        {201, "Button_LevelSelect", "Level Select", true},
        {202, "Button_Options", "Options", false},
        {203, "Button_Gallery", "Gallery", false},
        {204, "Button_Quit", "Quit", false},
        {205, "Button_Resume", "Resume", false},
        {206, "Button_MainMenu", "Main Menu", false},
        {207, "Button_Yes", "Yes", false},
        {208, "Button_No", "No", false},
        {209, "Button_Back", "Back", false},
        {210, "Button_Next", "Next", false},
        {211, "Button_Prev", "Prev", false},
        {212, "Button_ResetProgress", "Reset Progress", true},
        {213, "Button_Controls", "Controls", false},
        {214, "Button_Reports", "Reports", false},
        {215, "Button_Credits", "Credits", false},
        {216, "Button_NextLevel", "Next Level", true},
        {217, "Button_Level1", "Level 1", false},
        {218, "Button_Level2", "Level 2", false},
        {219, "Button_Boss", "Boss", false},
    };
    std::vector<Entry> entries;
    // The wide flag picks the texture's width, not the text's size, and is set for the captions
    // that need more room. Slots are written out here, so reordering this table changes nothing
    // but the order of the list.
    for (const Button &button : buttons) {
        entries.push_back(Label(button.slot, std::string("UI/Labels/") + button.name + ".dds", button.text,
                                button.wide ? kWideLabelWidth : kLabelWidth));
    }
    // The sliders' captions: the text alone, beside the track.
    entries.push_back(Label(220, "UI/Labels/Caption_Gamma.dds", "Gamma", kLabelWidth, true));
    entries.push_back(Label(221, "UI/Labels/Caption_Volume.dds", "Volume", kLabelWidth, true));
    // The screens' titles, larger and bold, gold on nothing.
    const std::pair<const char *, const char *> titles[] = {
        {"Title_Paused", "Paused"},
        {"Title_Settings", "Settings"},
        {"Title_LevelSelect", "Select a Level"},
        {"Title_Gallery", "Gallery"},
        {"Title_Reports", "Reports"},
        {"Title_HowToPlay", "How to Play"},
        {"Title_Credits", "Credits"},
        {"Title_LevelComplete", "Level Complete"},
        {"Title_QuitGame", "Quit the game?"},
        {"Title_QuitLevel", "Leave this level?"},
        {"Title_ResetProgress", "Reset all progress?"},
    };
    int slot = 230;
    // Unlike the buttons, titles take their slots from their position, here 230 to 240. Inserting
    // one in the middle would shift the slots of those after it, and the next list begins at 245.
    for (const auto &[name, text] : titles) {
        // The callback captures this string by value, so it owns its text when it runs later.
        const std::string label = text;
        entries.push_back(
            TextPicture(slot++, std::string("UI/Labels/") + name + ".dds", 512, 64, Compression::DXT5, kClear,
                        [label](Canvas &canvas, Fonts &fonts, const std::string &texture, std::string &error) {
                            const Face *face = fonts.Get(kSansBold, kLargeText, error);
                            if (face == nullptr || !Fits(*face, label, 512 - 2 * kLabelMargin, texture, error)) {
                                return false;
                            }
                            // Three translucent copies make a soft shadow. The halving is
                            // whole-number division, so the copies sit at (0, 1), (1, 2) and (1,
                            // 3); the gold text is drawn last, on top of them.
                            for (int dy = 1; dy <= 3; ++dy) {
                                canvas.CentredText(*face, label, 256 + dy / 2, 48 + dy, {20, 12, 4, 120});
                            }
                            canvas.CentredText(*face, label, 256, 48, {255, 214, 120, 255});
                            return true;
                        }));
    }
    return entries;
}

std::vector<Entry> MenuEntries() {
    return {
        Picture(245, "UI/Menu/UI_White.dds", 16, 16, Compression::DXT5, {255, 255, 255, 255}, [](Canvas &) {}),
        Picture(246, "UI/Menu/SliderTrack.dds", 256, 32, Compression::DXT5, kClear,
                [](Canvas &canvas) {
                    canvas.FillRoundedRect(6.0f, 11.0f, 250.0f, 21.0f, 5.0f, {20, 22, 32, 240});
                    canvas.StrokeRoundedRect(6.0f, 11.0f, 250.0f, 21.0f, 5.0f, 2.0f, {120, 130, 160, 255});
                    // The marks fall at x = 12, 70, 128, 186 and 244, evenly spaced with the third
                    // at the texture's centre, once above and once below the track.
                    for (int i = 0; i <= 4; ++i) {
                        const float x = 12.0f + 58.0f * static_cast<float>(i);
                        canvas.Line(x, 4.0f, x, 9.0f, 2.0f, {150, 160, 190, 255});
                        canvas.Line(x, 23.0f, x, 28.0f, 2.0f, {150, 160, 190, 255});
                    }
                }),
        Picture(247, "UI/Menu/SliderKnob.dds", 64, 64, Compression::DXT5, kClear,
                [](Canvas &canvas) {
                    // The shadow is one pixel larger and two lower than the knob, so it shows
                    // mainly below. The ring comes last and covers the knob's outer two pixels,
                    // which gives it an even edge.
                    canvas.FillCircle(32.0f, 34.0f, 22.0f, {20, 16, 8, 160});
                    canvas.FillCircle(32.0f, 32.0f, 21.0f, {255, 200, 70, 255});
                    canvas.FillCircle(32.0f, 32.0f, 15.0f, {255, 228, 150, 255});
                    canvas.Ring(32.0f, 32.0f, 19.0f, 21.0f, 1.0f, {120, 80, 20, 255});
                }),
        Picture(248, "UI/Menu/SelectorLeft.dds", 64, 64, Compression::DXT5, kClear,
                [](Canvas &canvas) { Arrow(canvas, true); }),
        Picture(249, "UI/Menu/SelectorRight.dds", 64, 64, Compression::DXT5, kClear,
                [](Canvas &canvas) { Arrow(canvas, false); }),
        Picture(250, "UI/Menu/Cursor.dds", 64, 64, Compression::DXT5, kClear, Pointer),
    };
}

std::vector<Entry> HudEntries() {
    // BarFill returns a whole image instead of drawing on a given canvas, so the two fills are
    // built as entries by hand and not through Picture.
    Entry sub{252, "UI/HUD/BarSub.dds", Compression::DXT5, 1, [](Fonts &, Image &image, std::string &) {
                  image = BarFill({250, 214, 140, 255});
                  return true;
              }};
    Entry inner{253, "UI/HUD/BarInner.dds", Compression::DXT5, 1, [](Fonts &, Image &image, std::string &) {
                    image = BarFill({206, 36, 48, 255});
                    return true;
                }};
    return {
        Picture(251, "UI/HUD/BarOuter.dds", 256, 32, Compression::DXT5, kClear,
                [](Canvas &canvas) {
                    // The frame has the same 256 by 32 size as the fills, so the three textures
                    // line up when drawn to the same rectangle.
                    canvas.FillRoundedRect(0.0f, 0.0f, 256.0f, 32.0f, 8.0f, {18, 16, 24, 235});
                    canvas.StrokeRoundedRect(0.0f, 0.0f, 256.0f, 32.0f, 8.0f, 3.0f, {210, 184, 120, 255});
                }),
        sub,
        inner,
        Picture(254, "UI/HUD/Overlay_LowHealth.dds", 256, 144, Compression::DXT5, kClear,
                [](Canvas &canvas) {
                    Vignette(canvas, {200, 0, 0, 255}, 0.45f, false);
                }),
        Picture(255, "UI/HUD/Overlay_DeadPuppet.dds", 256, 144, Compression::DXT5, kClear,
                [](Canvas &canvas) {
                    // The lower start brings this tint further in than the low health one, and the
                    // hatching tells the two apart by more than colour.
                    Vignette(canvas, {80, 50, 130, 255}, 0.35f, true);
                }),
    };
}

std::vector<Entry> ReportEntries() {
    const Rgba paper{226, 206, 160, 255};
    const Rgba ink{86, 56, 30, 255};
    const auto parchment = [paper](Canvas &canvas) {
        // The grain shifts the paper by -10 to +9. Each pixel is set to an opaque colour, so the
        // maps call this before they draw their ink. The lambda is copied into each map's
        // callback, as the original ends with this function.
        canvas.Each([paper](uint32_t x, uint32_t y) { return Shade(paper, static_cast<int>(Noise(x, y) % 20) - 10); });
        canvas.StrokeRoundedRect(4.0f, 4.0f, 252.0f, 252.0f, 6.0f, 3.0f, {150, 110, 60, 255});
    };
    std::vector<Entry> entries;
    // The level select's maps: the plan of each level in ink on parchment.
    entries.push_back(Picture(
        260, "UI/Maps/MapBG_Level1.dds", 256, 256, Compression::DXT1, kOpaque, [parchment, ink](Canvas &canvas) {
            parchment(canvas);
            // The hall's walls, its two pillars, the crates and the ramp to the east.
            canvas.StrokeRoundedRect(30.0f, 40.0f, 226.0f, 216.0f, 4.0f, 4.0f, ink);
            canvas.FillCircle(100.0f, 110.0f, 10.0f, ink);
            canvas.FillCircle(156.0f, 110.0f, 10.0f, ink);
            for (const auto &[x, y] : {std::pair{70.0f, 170.0f}, std::pair{86.0f, 170.0f}, std::pair{78.0f, 156.0f}}) {
                canvas.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + 12.0f),
                                static_cast<int>(y + 12.0f), ink);
            }
            // Five upright strokes, 6 pixels apart from x = 180 to 204, stand for the ramp.
            for (int i = 0; i < 5; ++i) {
                const float x = 180.0f + 6.0f * static_cast<float>(i);
                canvas.Line(x, 150.0f, x, 190.0f, 2.0f, ink);
            }
            canvas.Line(200.0f, 60.0f, 214.0f, 74.0f, 3.0f, {170, 30, 20, 255});
            canvas.Line(214.0f, 60.0f, 200.0f, 74.0f, 3.0f, {170, 30, 20, 255});
        }));
    entries.push_back(Picture(
        261, "UI/Maps/MapBG_Level2.dds", 256, 256, Compression::DXT1, kOpaque, [parchment, ink](Canvas &canvas) {
            parchment(canvas);
            // Three rooms in a row, joined through gaps in their walls.
            for (int room = 0; room < 3; ++room) {
                // Rooms start at x = 20, 94 and 168 and are 66 wide, which leaves 8 pixels between
                // neighbours. The remainder sets the middle room 20 pixels lower, so it spans y 90
                // to 200 beside 70 to 180.
                const float x0 = 20.0f + 74.0f * static_cast<float>(room);
                canvas.StrokeRoundedRect(x0, 70.0f + 20.0f * static_cast<float>(room % 2), x0 + 66.0f,
                                         180.0f + 20.0f * static_cast<float>(room % 2), 3.0f, 4.0f, ink);
            }
            // The gaps are made by painting paper over ink, so they must follow the walls. The
            // first covers x 82 to 98, across the walls at 86 and 94; the second covers 156 to
            // 172, across those at 160 and 168. Both lie in the heights that the rooms share.
            canvas.FillRect(82, 110, 98, 140, {226, 206, 160, 255});
            canvas.FillRect(156, 120, 172, 150, {226, 206, 160, 255});
            for (const auto &[x, y] :
                 {std::pair{50.0f, 120.0f}, std::pair{125.0f, 150.0f}, std::pair{200.0f, 130.0f}}) {
                canvas.Line(x - 6.0f, y - 6.0f, x + 6.0f, y + 6.0f, 3.0f, {170, 30, 20, 255});
                canvas.Line(x + 6.0f, y - 6.0f, x - 6.0f, y + 6.0f, 3.0f, {170, 30, 20, 255});
            }
        }));
    entries.push_back(Picture(262, "UI/Maps/MapBG_LevelBoss.dds", 256, 256, Compression::DXT1, kOpaque,
                              [parchment, ink, paper](Canvas &canvas) {
                                  parchment(canvas);
                                  // The round arena, its four pillars and the boss at its heart.
                                  canvas.Ring(128.0f, 128.0f, 92.0f, 97.0f, 1.0f, ink);
                                  for (int i = 0; i < 4; ++i) {
                                      // The angle starts at an eighth of a turn and grows by a
                                      // quarter, which puts the pillars on the diagonals; the
                                      // first is at about (172, 172).
                                      const float a = 0.785398f + 1.570796f * static_cast<float>(i);
                                      canvas.FillCircle(128.0f + 62.0f * std::cos(a), 128.0f + 62.0f * std::sin(a),
                                                        9.0f, ink);
                                  }
                                  // A paper disc over the red one leaves a red ring, so the order
                                  // of these two matters.
                                  canvas.FillCircle(128.0f, 128.0f, 18.0f, {170, 30, 20, 255});
                                  canvas.FillCircle(128.0f, 128.0f, 9.0f, paper);
                              }));
    entries.push_back(
        Picture(263, "UI/Reports/ReportTint.dds", 64, 64, Compression::DXT5, {6, 6, 12, 200}, [](Canvas &) {}));
    // The index from 0 picks slot and pattern, while the printed number and the file name count
    // from 1: index 17 is slot 281 and Report18.
    for (int i = 0; i < 18; ++i) {
        const int number = i + 1;
        entries.push_back(TextPicture(
            264 + i, "UI/Reports/Report" + std::to_string(number) + ".dds", 256, 256, Compression::DXT1, kOpaque,
            [i, number, paper, ink](Canvas &canvas, Fonts &fonts, const std::string &texture, std::string &error) {
                const Face *big = fonts.Get(kSansBold, kHugeText, error);
                const Face *head = big == nullptr ? nullptr : fonts.Get(kSansBold, kMediumText, error);
                if (head == nullptr) {
                    return false;
                }
                const std::string title = "Report " + std::to_string(number);
                // The heading is measured before anything is drawn. Its room of 180 stays just
                // inside the sheet, which is 184 wide from x = 32 to 216 and centred on 124.
                if (!Fits(*head, title, 180, texture, error)) {
                    return false;
                }
                // The pattern fills the whole canvas and would erase anything drawn earlier, so
                // the sheet and its text come after it.
                canvas.Each([i](uint32_t x, uint32_t y) { return ReportPattern(i, x, y); });
                // The report itself: a sheet of paper with its heading, its number and a few lines of writing.
                canvas.FillRoundedRect(36.0f, 28.0f, 220.0f, 232.0f, 6.0f, {20, 14, 8, 140});
                canvas.FillRoundedRect(32.0f, 24.0f, 216.0f, 228.0f, 6.0f, paper);
                canvas.CentredText(*head, title, 124, 58, ink);
                canvas.CentredText(*big, std::to_string(number), 124, 166, Shade(ink, 20));
                for (int line = 0; line < 3; ++line) {
                    const float y = 186.0f + 12.0f * static_cast<float>(line);
                    // The remainder makes the line ends ragged but repeatable, between x = 147 and
                    // 196. For report 1 the offsets are 13, 42 and 71 % 50 = 21, so the lines end
                    // at 183, 154 and 175.
                    const float end = 196.0f - static_cast<float>((number * 13 + line * 29) % 50);
                    canvas.Line(52.0f, y, end, y, 3.0f, WithAlpha(ink, 150));
                }
                return true;
            }));
    }
    return entries;
}

std::vector<Entry> PageEntries() {
    // The credits: our own words and the libraries the game is built with, nothing else named.
    const std::vector<std::vector<std::string>> screens = {
        {"Lumenwick", "A puppet on strings and a lantern in the dark.", "", "Thank you for playing.", "",
         "Next: the libraries this game is built with."},
        {"Built With", "SDL2 - the window, the keyboard, the mouse and the pad", "Vulkan - every frame",
         "OpenAL Soft - the sound, in 3D", "libogg and libvorbis - the Ogg Vorbis sounds"},
        {"Also Built With", "Dear ImGui - the debug overlay", "stb_truetype - the fonts, baked for the game",
         "stb_dxt - the compressed textures", "", "Thank you for playing."},
    };
    std::vector<Entry> entries;
    // Screens take slots from 285, so three of them fill 285 to 287. A fourth would land on 288,
    // which the keyboard page uses.
    for (size_t page = 0; page < screens.size(); ++page) {
        // The callback needs its own copy because screens is gone once this function returns. The
        // first string is the heading, so a screen must have at least one.
        const std::vector<std::string> lines = screens[page];
        entries.push_back(
            TextPicture(285 + static_cast<int>(page), "UI/Pages/CreditScreen_" + std::to_string(page) + ".dds",
                        kPageWidth, kPageHeight, Compression::DXT1, kOpaque,
                        [lines](Canvas &canvas, Fonts &fonts, const std::string &texture, std::string &error) {
                            const Face *title = fonts.Get(kSansBold, kLargeText, error);
                            const Face *body = title == nullptr ? nullptr : fonts.Get(kSans, kBodyText, error);
                            if (body == nullptr ||
                                !Fits(*title, lines.front(), static_cast<int>(kPageWidth) - 40, texture, error)) {
                                return false;
                            }
                            PageBackdrop(canvas, *title, lines.front());
                            int baseline = 130;
                            // Lines are 38 pixels apart, and an empty string still moves the
                            // baseline, which makes a gap. The five lines of the first screen sit
                            // at 130, 168, 206, 244 and 282.
                            for (size_t i = 1; i < lines.size(); ++i) {
                                if (!Fits(*body, lines[i], static_cast<int>(kPageWidth) - 40, texture, error)) {
                                    return false;
                                }
                                canvas.CentredText(*body, lines[i], static_cast<int>(kPageWidth) / 2, baseline,
                                                   {235, 235, 240, 255});
                                baseline += 38;
                            }
                            return true;
                        }));
    }
    // The returned list lives until the loop ends and nobody else holds it, so its entries can be
    // moved out instead of copied.
    for (Entry &entry : HowToPlayEntries()) {
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Entry> CutsceneEntries() {
    const Rgba night{14, 16, 40, 255};
    const Rgba dusk{90, 50, 90, 255};
    std::vector<Entry> entries = {
        // The intro: the hall at night, the player and his puppet on their strings, the garden path to the tower.
        Picture(290, "UI/Cutscenes/IntroPage1.dds", 512, 256, Compression::DXT1, kOpaque,
                [night, dusk](Canvas &canvas) {
                    // The layers go from far to near. The sky is opaque and must come first, the
                    // moon covers the stars behind it, and the hall is drawn after the hills so
                    // that it stands on them.
                    Sky(canvas, night, dusk);
                    Stars(canvas, 150, 1);
                    canvas.FillCircle(420.0f, 50.0f, 18.0f, {240, 236, 210, 255});
                    Hills(canvas, 200.0f, {24, 30, 36, 255}, 3);
                    Hall(canvas, 130.0f, 210.0f, 250.0f, 70.0f, {40, 36, 50, 255}, {255, 200, 110, 255});
                }),
        Picture(291, "UI/Cutscenes/IntroPage2.dds", 512, 256, Compression::DXT1, kOpaque,
                [](Canvas &canvas) {
                    Sky(canvas, {60, 40, 50, 255}, {120, 80, 60, 255});
                    canvas.FillRect(0, 200, 512, 256, {70, 50, 40, 255});
                    // The glow goes down before the figures, which keeps them dark against the
                    // light.
                    Glow(canvas, 256.0f, 120.0f, 200.0f, {255, 190, 110, 90});
                    PuppetFigure(canvas, 320.0f, 210.0f, 150.0f, {36, 28, 40, 255});
                    Player(canvas, 170.0f, 210.0f, 70.0f, {28, 22, 30, 255});
                    // The ends are worked out from the two figures: the player's body has its
                    // upper right corner near (182, 158), and (310, 100) lies in the upper part of
                    // the puppet's. Moving or resizing either figure means changing these numbers
                    // too.
                    Strings(canvas, 182.0f, 160.0f, 310.0f, 100.0f);
                }),
        Picture(292, "UI/Cutscenes/IntroPage3.dds", 512, 256, Compression::DXT1, kOpaque,
                [night](Canvas &canvas) {
                    Sky(canvas, night, {40, 60, 90, 255});
                    Stars(canvas, 110, 2);
                    canvas.FillCircle(90.0f, 60.0f, 22.0f, {230, 230, 250, 255});
                    // The tower comes before the hills, unlike the hall in the first picture, so
                    // that the slope hides its foot: at x = 300 the hill's edge is near y = 122,
                    // above the tower's ground at 130.
                    Tower(canvas, 300.0f, 130.0f, 70.0f, {20, 20, 34, 255});
                    Hills(canvas, 128.0f, {30, 60, 40, 255}, 5);
                    GardenPath(canvas, 132.0f, {120, 110, 90, 255});
                }),
        // The logo, gold on nothing, with a flame over its middle.
        TextPicture(
            293, "UI/Cutscenes/lwkLogo.dds", 512, 128, Compression::DXT5, kClear,
            [](Canvas &canvas, Fonts &fonts, const std::string &texture, std::string &error) {
                const Face *face = fonts.Get(kSansBold, kHugeText, error);
                // A room of 480 on a 512-pixel texture leaves 16 pixels on each side, enough for
                // the outline's 2-pixel shift.
                if (face == nullptr || !Fits(*face, "Lumenwick", 480, texture, error)) {
                    return false;
                }
                Glow(canvas, 256.0f, 70.0f, 240.0f, {255, 170, 60, 60});
                // Four dark copies, moved two pixels along each axis, form an outline once the
                // gold text is laid over them.
                for (const auto &[dx, dy] : {std::pair{-2, 0}, std::pair{2, 0}, std::pair{0, -2}, std::pair{0, 2}}) {
                    canvas.CentredText(*face, "Lumenwick", 256 + dx, 100 + dy, {90, 40, 10, 200});
                }
                canvas.CentredText(*face, "Lumenwick", 256, 100, {255, 206, 100, 255});
                canvas.FillPolygon({{256.0f, 4.0f}, {266.0f, 22.0f}, {256.0f, 30.0f}, {246.0f, 22.0f}},
                                   {255, 150, 40, 255});
                return true;
            }),
        // The skip gauge's key: the "F" that is held to skip, on a round plate the gauge fades.
        TextPicture(294, "UI/Cutscenes/SkipGauge.dds", 128, 128, Compression::DXT5, kClear,
                    [](Canvas &canvas, Fonts &fonts, const std::string &, std::string &error) {
                        const Face *face = fonts.Get(kSansBold, kLargeText, error);
                        if (face == nullptr) {
                            return false;
                        }
                        // The plate and ring have the same measurements as in the controller icon
                        // below, so one can replace the other without a jump. Change them
                        // together.
                        canvas.FillCircle(64.0f, 64.0f, 58.0f, {20, 20, 30, 200});
                        canvas.Ring(64.0f, 64.0f, 52.0f, 58.0f, 1.0f, {255, 214, 120, 255});
                        // The dark shape reaches 6 pixels below the light one and looks like the
                        // side of a key, as in KeyCap but larger.
                        canvas.FillRoundedRect(36.0f, 34.0f, 92.0f, 92.0f, 10.0f, {70, 74, 92, 255});
                        canvas.FillRoundedRect(36.0f, 30.0f, 92.0f, 86.0f, 10.0f, {232, 232, 238, 255});
                        canvas.CentredText(*face, "F", 64, 76, {30, 32, 44, 255});
                        return true;
                    }),
        // The credits: the puppet resting by a lantern, the hall at dawn, the two walking into the garden.
        Picture(295, "UI/Cutscenes/CreditsPicture1.dds", 512, 256, Compression::DXT1, kOpaque,
                [](Canvas &canvas) {
                    Sky(canvas, {20, 18, 30, 255}, {50, 36, 40, 255});
                    canvas.FillRect(0, 196, 512, 256, {44, 34, 30, 255});
                    // The glow is drawn before the lantern's post and lamp, so both stay crisp in
                    // front of their own light.
                    Glow(canvas, 330.0f, 150.0f, 140.0f, {255, 180, 90, 120});
                    canvas.FillRect(326, 140, 334, 196, {30, 24, 20, 255});
                    canvas.FillCircle(330.0f, 136.0f, 10.0f, {255, 214, 120, 255});
                    PuppetFigure(canvas, 220.0f, 200.0f, 120.0f, {32, 26, 36, 255});
                }),
        Picture(296, "UI/Cutscenes/CreditsPicture2.dds", 512, 256, Compression::DXT1, kOpaque,
                [](Canvas &canvas) {
                    Sky(canvas, {110, 130, 190, 255}, {250, 190, 140, 255});
                    // The sun's centre is at y = 200 and the hills' edge varies around 205, so the
                    // hills drawn later cover its lower part and it seems to rise behind them.
                    canvas.FillCircle(256.0f, 200.0f, 40.0f, {255, 230, 170, 255});
                    Glow(canvas, 256.0f, 200.0f, 180.0f, {255, 210, 150, 110});
                    Hills(canvas, 205.0f, {60, 70, 60, 255}, 7);
                    Hall(canvas, 130.0f, 214.0f, 250.0f, 70.0f, {70, 60, 70, 255}, {255, 220, 160, 255});
                }),
        Picture(297, "UI/Cutscenes/CreditsPicture3.dds", 512, 256, Compression::DXT1, kOpaque,
                [](Canvas &canvas) {
                    Sky(canvas, {120, 180, 240, 255}, {200, 230, 250, 255});
                    Tower(canvas, 380.0f, 130.0f, 70.0f, {110, 120, 150, 255});
                    Hills(canvas, 128.0f, {70, 150, 70, 255}, 9);
                    GardenPath(canvas, 132.0f, {190, 170, 130, 255});
                    // The figures stand lower in the picture than the tower's foot and come after
                    // the path, so they appear in front of both. The strings again use ends worked
                    // out from the two positions.
                    PuppetFigure(canvas, 280.0f, 214.0f, 70.0f, {50, 40, 50, 255});
                    Player(canvas, 232.0f, 220.0f, 40.0f, {40, 34, 44, 255});
                    Strings(canvas, 236.0f, 196.0f, 276.0f, 170.0f);
                }),
        // The controller icon: the pad with its B button lit, shown in place of the skip key with a pad connected.
        Picture(kControllerIconSlot, "UI/Cutscenes/ControllerIcon.dds", 128, 128, Compression::DXT5, kClear,
                [](Canvas &canvas) {
                    canvas.FillCircle(64.0f, 64.0f, 58.0f, {20, 20, 30, 200});
                    canvas.Ring(64.0f, 64.0f, 52.0f, 58.0f, 1.0f, {255, 214, 120, 255});
                    // At this scale the grips reach 48 pixels to either side of the centre, which
                    // keeps the pad inside the ring's inner radius of 52.
                    Pad(canvas, 64.0f, 60.0f, 96.0f, true);
                }),
    };
    return entries;
}

} // namespace uitextures

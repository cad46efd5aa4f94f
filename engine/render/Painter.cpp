/*
 * Turns drawing requests in bottom-left pixels into calls on the installed device, whose origin is
 * at the top-left, and keeps the frame state that decides whether they reach it. A frame has to be
 * opened by PaintTarget before anything draws; shapes, sprites and text then pass through
 * Active(), which drops them when no frame is open or the clip is empty. The clip stack at the top
 * is shared by both classes: Painter pushes and pops it, while PaintTarget empties it at both ends
 * of a frame. Text is first laid out into pen positions, then turned into quads batched by glyph
 * page.
 */
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Font.h"
#include "engine/render/PaintTarget.h"
#include "engine/render/RichText.h"
#include "engine/render/Texture.h"
#include "engine/render/TextAnchor.h"

namespace engine {

namespace {

// Each entry was already intersected with the one below it when pushed, so the back alone is the
// clip in force.
std::vector<Rect> clipStack;  // device pixels
bool clippedOut = false;      // the clip in force is empty, so nothing shows

// PushClip and PopClip do not go through here: they must keep working while the clip is empty, or
// pushes and pops would fall out of step.
PaintDevice* Active() {
    PaintDevice* d = PaintTarget::device();
    return (PaintTarget::open() && d && !clippedOut) ? d : nullptr;
}

// Painter's pixels have the origin at the bottom-left; the device's at the top-left.
float FlipY(const PaintDevice& d, float y) { return static_cast<float>(d.height()) - y; }
// A rect's top edge becomes its device y: on a 600 pixel high device, y 100 with height 50 has its
// top at 150 and lands at device y 450.
Rect ToDevice(const PaintDevice& d, Rect r) { return {r.x, FlipY(d, r.yMax()), r.width, r.height}; }

// Rects that do not meet give zero size, never a negative one: x 0..10 with 20..30 gives x0 20, x1
// 10 and width 0.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Has to follow each change of the stack, so that the device's clip and clippedOut agree with its
// back. The pointer handed over is into the vector and can go stale at the next push.
void ApplyClip(PaintDevice& d) {
    clippedOut = !clipStack.empty() && (clipStack.back().width <= 0 || clipStack.back().height <= 0);
    d.SetClip(clipStack.empty() ? nullptr : &clipStack.back());
}

// Corners must go round the quad in order, since both triangles share the diagonal from 0 to 2.
// With 4 vertices already present, the indices added are 4, 5, 6, 4, 6, 7.
void AddQuad(std::vector<PaintVertex>& v, std::vector<int>& idx, const PaintVertex (&q)[4]) {
    int base = static_cast<int>(v.size());
    v.insert(v.end(), std::begin(q), std::end(q));
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
}

// --- text layout ---

struct PlacedGlyph {
    // Points into Font's cache and is valid only until a glyph of another pixel size is asked for,
    // so a layout must be drawn before text of another size is laid out.
    const Font::Glyph* glyph;
    float x;  // pen position on the line
    int line;
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    // Starts with one line, so size() has an element to find and back() is valid from the first
    // character.
    std::vector<float> lineWidths{0};
    Font::Metrics metrics;
    Vector2 size() const {
        return {*std::max_element(lineWidths.begin(), lineWidths.end()),
                metrics.lineHeight * static_cast<float>(lineWidths.size())};
    }
};

// Walks the runs with one pen, which carries on across run borders, so a colour change affects
// neither spacing nor kerning. Without the font only widths are filled in and no glyph is placed.
TextLayout LayOut(const std::string& text, int px, bool rich, Color color) {
    TextLayout out;
    out.metrics = Font::LineMetrics(px);
    std::vector<TextRun> runs = rich ? ParseRichText(text, color) : std::vector<TextRun>{{text, color}};
    const bool haveFont = Font::Ready();
    const float roughAdvance = 0.55f * static_cast<float>(px);  // a measure that keeps layouts sane without the font
    const Font::Glyph* previous = nullptr;
    float pen = 0;
    for (const TextRun& run : runs) {
        for (char32_t cp : DecodeUtf8(run.text)) {
            // Dropped so that "\r\n" breaks the line once.
            if (cp == U'\r') continue;
            if (cp == U'\n') {
                // The finished line's width is stored before the next line opens. A trailing '\n'
                // therefore leaves an empty last line, which counts in the height.
                out.lineWidths.back() = pen;
                out.lineWidths.push_back(0);
                pen = 0;
                previous = nullptr;
                continue;
            }
            if (cp == U'\t') cp = U' ';
            if (!haveFont) {
                pen += roughAdvance;
                continue;
            }
            const Font::Glyph& g = Font::GetGlyph(cp, px);
            // Kerning moves the pen before the glyph is placed, so it shifts this glyph and is
            // part of the line's width.
            if (previous) pen += Font::Kerning(*previous, g, px);
            out.glyphs.push_back({&g, pen, static_cast<int>(out.lineWidths.size()) - 1, run.color});
            pen += g.advance;
            previous = &g;
        }
    }
    // The last line has no '\n' to store its width.
    out.lineWidths.back() = pen;
    return out;
}

struct GlyphBatch {
    std::shared_ptr<Texture> page;
    std::vector<PaintVertex> vertices;
    std::vector<int> indices;
};
// Reused by every text pass, so drawing text allocates no batches once they have grown. Pages are
// let go after each pass, so a dropped glyph page is not kept alive here.
std::vector<GlyphBatch> glyphBatches;

}  // namespace

// --- PaintTarget ---

void PaintTarget::SetDevice(PaintDevice* device, bool everyFrame) {
    // A new device starts with no open frame, clip or pending release, so nothing from the
    // previous device's frame carries over.
    device_ = device;
    everyFrame_ = everyFrame;
    open_ = false;
    framesDrawn_ = 0;
    releaseUnused_ = false;
    clipStack.clear();
    clippedOut = false;
}

void PaintTarget::BeginFrame(Color clear) {
    if (!device_) return;
    clipStack.clear();
    clippedOut = false;
    device_->BeginFrame();
    device_->SetClip(nullptr);
    device_->Clear(clear);
    open_ = true;
    ++framesDrawn_;
}

// The flag lasts until the next EndFrame. The early hint goes out only if a frame is open at the
// time of the call.
void PaintTarget::ReleaseUnusedAfterThisFrame() {
    releaseUnused_ = true;
    if (device_ && open_) device_->ReleaseUnusedSoon();
}

void PaintTarget::EndFrame() {
    // Clips still pushed when the frame ends must not stay set on the device.
    if (device_ && !clipStack.empty()) device_->SetClip(nullptr);
    clipStack.clear();
    clippedOut = false;
    // Runs before open_ is cleared, because only a frame that was really open tells the device
    // which images are unused.
    if (device_ && open_ && releaseUnused_) device_->ReleaseUnused();
    releaseUnused_ = false;
    open_ = false;
}

// --- Painter ---

bool Painter::drawing() { return PaintTarget::open() && PaintTarget::device(); }

void Painter::FillRect(Rect px, Color color) {
    PaintDevice* d = Active();
    if (!d || color.a <= 0 || px.width <= 0 || px.height <= 0) return;
    d->FillRect(ToDevice(*d, px), color);
}

void Painter::FillTriangles(const std::vector<Vector2>& px, Color color) {
    PaintDevice* d = Active();
    if (!d || color.a <= 0 || px.size() < 3) return;
    std::vector<PaintVertex> v;
    std::vector<int> idx;
    // Points left over after the last full triangle are ignored: 8 points draw two triangles.
    const std::size_t n = px.size() - px.size() % 3;
    v.reserve(n);
    idx.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back({px[i].x, FlipY(*d, px[i].y), color, 0, 0});
        idx.push_back(static_cast<int>(i));
    }
    d->Geometry(nullptr, v, idx);
}

void Painter::DrawSprite(const Sprite& sprite, Rect px, Color tint, bool flipX, bool flipY, float rotationDegrees,
                         Rect source) {
    PaintDevice* d = Active();
    if (!d || tint.a <= 0 || px.width <= 0 || px.height <= 0) return;
    const Texture* tex = sprite.texture.get();
    if (!tex || tex->width <= 0 || tex->height <= 0) {
        if (rotationDegrees == 0) {
            d->FillRect(ToDevice(*d, px), tint);
            return;
        }
        // A turned plain rectangle: its corners about the centre.
        float rad = rotationDegrees * std::numbers::pi_v<float> / 180.f;
        // With y pointing up this turns counter-clockwise, so the corners are turned here and
        // flipped to device pixels in FillTriangles.
        float cs = std::cos(rad), sn = std::sin(rad);
        Vector2 c{px.x + px.width / 2, px.y + px.height / 2};
        Vector2 corner[4];
        const float hx = px.width / 2, hy = px.height / 2;
        const float lx[4] = {-hx, hx, hx, -hx}, ly[4] = {-hy, -hy, hy, hy};
        for (int i = 0; i < 4; ++i) corner[i] = {c.x + lx[i] * cs - ly[i] * sn, c.y + lx[i] * sn + ly[i] * cs};
        FillTriangles({corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]}, tint);
        return;
    }
    // The origin is clamped first, so that the room left for the size is not negative: x 0.75 with
    // width 0.5 keeps width 0.25. The part that remains is still stretched over the whole of `px`.
    source.x = std::clamp(source.x, 0.f, 1.f);
    source.y = std::clamp(source.y, 0.f, 1.f);
    source.width = std::clamp(source.width, 0.f, 1.f - source.x);
    source.height = std::clamp(source.height, 0.f, 1.f - source.y);
    if (source.width <= 0 || source.height <= 0) return;
    // For a region at y 32 with height 64, the bottom quarter (y 0, height 0.25) starts at 32 +
    // 0.75 * 64 = 80 and is 16 pixels high.
    const Rect& reg = sprite.region;
    // The region is in atlas pixels from the top-left; `source` counts from the region's bottom-left.
    Rect src{reg.x + source.x * reg.width, reg.y + (1 - source.y - source.height) * reg.height,
             source.width * reg.width, source.height * reg.height};
    // The device turns clockwise and Painter counter-clockwise, hence the minus sign.
    d->Copy(sprite.texture, src, ToDevice(*d, px), -rotationDegrees, flipX, flipY, tint);
}

void Painter::DrawSpriteTriangles(const Sprite& sprite, const std::vector<Vector2>& px, const std::vector<Vector2>& uv,
                                  Color tint) {
    PaintDevice* d = Active();
    if (!d || tint.a <= 0) return;
    // The surplus of the longer list is ignored, so no point is read without its pair.
    const std::size_t n = std::min(px.size(), uv.size());
    if (n < 3) return;
    const Texture* tex = sprite.texture.get();
    if (!tex || tex->width <= 0 || tex->height <= 0) {
        FillTriangles(std::vector<Vector2>(px.begin(), px.begin() + static_cast<std::ptrdiff_t>(n)), tint);
        return;
    }
    const Rect& reg = sprite.region;
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    std::vector<PaintVertex> v;
    std::vector<int> idx;
    const std::size_t m = n - n % 3;
    for (std::size_t i = 0; i < m; ++i) {
        // From region fraction to texture fraction: for a region at x 64, 32 wide, in a 256 wide
        // texture, 0.5 gives (64 + 16) / 256 = 0.3125.
        float u = (reg.x + std::clamp(uv[i].x, 0.f, 1.f) * reg.width) / tw;
        float w = (reg.y + (1 - std::clamp(uv[i].y, 0.f, 1.f)) * reg.height) / th;
        v.push_back({px[i].x, FlipY(*d, px[i].y), tint, u, w});
        idx.push_back(static_cast<int>(i));
    }
    d->Geometry(sprite.texture, v, idx);
}

void Painter::DrawPolyline(const std::vector<Vector2>& px, const std::vector<float>& widths,
                           const std::vector<Color>& colors) {
    PaintDevice* d = Active();
    const std::size_t n = std::min({px.size(), widths.size(), colors.size()});
    if (!d || n < 2) return;
    // Each point's offset runs along the mean of its segments' normals, lengthened so both
    // segments keep their width; a sharp turn is capped so its corner does not shoot far out.
    auto normal = [&](std::size_t a, std::size_t b) {
        // The segment's direction turned a quarter left; coincident points give zero instead of a
        // division by zero.
        Vector2 dir = px[b] - px[a];
        float len = dir.magnitude();
        return len > 0 ? Vector2{-dir.y / len, dir.x / len} : Vector2{0, 0};
    };
    std::vector<PaintVertex> v;
    std::vector<int> idx;
    v.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // An end point has a single segment, whose normal serves as both `before` and `after`.
        Vector2 before = i > 0 ? normal(i - 1, i) : normal(i, i + 1);
        Vector2 after = i + 1 < n ? normal(i, i + 1) : before;
        Vector2 mean = before + after;
        float len = mean.magnitude();
        // When the line doubles back on itself the two normals cancel out, leaving no mean to
        // normalise.
        Vector2 offset = len > 1e-4f ? mean / len : before;
        float cosHalf = offset.x * after.x + offset.y * after.y;
        // At a right-angle turn with width 10, cosHalf is about 0.707 and the reach about 7.07
        // instead of 5. The floor of 0.5 limits the reach to the full width, here 10.
        float reach = std::max(0.f, widths[i]) / 2 / std::max(0.5f, cosHalf);
        Vector2 a = px[i] - offset * reach, b = px[i] + offset * reach;
        v.push_back({a.x, FlipY(*d, a.y), colors[i], 0, 0});
        v.push_back({b.x, FlipY(*d, b.y), colors[i], 0, 0});
        if (i == 0) continue;
        // Point i owns vertices 2i and 2i + 1, so the segment ending at point 1 is made of
        // triangles 0, 2, 3 and 0, 3, 1.
        int k = static_cast<int>(2 * i);
        for (int j : {k - 2, k, k + 1, k - 2, k + 1, k - 1}) idx.push_back(j);
    }
    d->Geometry(nullptr, v, idx);
}

void Painter::PushClip(Rect px) {
    PaintDevice* d = PaintTarget::open() ? PaintTarget::device() : nullptr;
    if (!d) return;
    Rect r = ToDevice(*d, px);
    if (!clipStack.empty()) r = Intersect(r, clipStack.back());
    clipStack.push_back(r);
    ApplyClip(*d);
}

void Painter::PopClip() {
    PaintDevice* d = PaintTarget::open() ? PaintTarget::device() : nullptr;
    if (!d || clipStack.empty()) return;
    clipStack.pop_back();
    // Also works out clippedOut again, so drawing resumes once an empty clip is popped.
    ApplyClip(*d);
}

// Needs no device or open frame. It rounds the size and lays out as DrawText does, so both agree;
// the white is a placeholder that does not affect the size.
Vector2 Painter::MeasureText(const std::string& text, float pixelSize, bool rich) {
    if (text.empty()) return {0, 0};
    return LayOut(text, Font::PixelSizeFor(pixelSize), rich, Color::White()).size();
}

void Painter::DrawText(const std::string& text, Rect box, float pixelSize, Color color, TextAnchor anchor, bool rich,
                       Color outline) {
    PaintDevice* d = Active();
    if (!d || text.empty() || !Font::Ready()) return;
    const int px = Font::PixelSizeFor(pixelSize);
    TextLayout layout = LayOut(text, px, rich, color);
    if (layout.glyphs.empty()) return;

    const int a = static_cast<int>(anchor);  // UpperLeft .. LowerRight, three to a row
    // The value 5, for example, gives column 2 and row 1: right-aligned and vertically centred.
    const int column = a % 3, row = a / 3;
    const float blockHeight = layout.size().y;
    // The block's top edge with y still pointing up. A 20 high block centred in a box at y 100
    // with height 50 gets 100 + 35 = 135 and covers 115 to 135.
    float top = row == 0 ? box.yMax() : row == 1 ? box.y + (box.height + blockHeight) / 2 : box.y + blockHeight;
    std::vector<float> lineX(layout.lineWidths.size());
    for (std::size_t i = 0; i < lineX.size(); ++i) {
        float w = layout.lineWidths[i];
        // A line wider than the box is not shrunk: centred, it sticks out equally on both sides.
        lineX[i] = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) / 2 : box.xMax() - w;
    }

    // Draws the whole layout once, shifted by whole device pixels (dy down). `only` replaces the
    // run colours, which is how the outline ignores rich text colours.
    auto drawPass = [&](float dx, float dy, const Color* only) {
        std::size_t used = 0;
        for (const PlacedGlyph& pg : layout.glyphs) {
            const Font::Glyph& g = *pg.glyph;
            // Blank glyphs have no bitmap; their advance is already in the pen positions.
            if (!g.page) continue;
            Color c = only ? *only : pg.color;
            if (c.a <= 0) continue;
            const auto end = glyphBatches.begin() + static_cast<std::ptrdiff_t>(used);
            // Only the first `used` batches belong to this pass; those beyond are spares kept for
            // their capacity.
            auto it = std::find_if(glyphBatches.begin(), end, [&](auto& b) { return b.page == g.page; });
            if (it == end) {
                if (used == glyphBatches.size()) glyphBatches.emplace_back();
                // Taken afresh from begin(), since emplace_back may have moved the batches and
                // made the old iterators invalid.
                it = glyphBatches.begin() + static_cast<std::ptrdiff_t>(used++);
                it->page = g.page;
                it->vertices.clear();
                it->indices.clear();
            }
            // Whole pixels keep the glyphs crisp.
            float baseline = std::round(FlipY(*d, top - layout.metrics.ascent - layout.metrics.lineHeight * static_cast<float>(pg.line)));
            float x0 = std::round(lineX[static_cast<std::size_t>(pg.line)] + pg.x) + g.offsetX + dx;
            float y0 = baseline + g.offsetY + dy;
            float x1 = x0 + g.width, y1 = y0 + g.height;
            const float pw = static_cast<float>(g.page->width), ph = static_cast<float>(g.page->height);
            float u0 = g.source.x / pw, v0 = g.source.y / ph;
            float u1 = g.source.xMax() / pw, v1 = g.source.yMax() / ph;
            PaintVertex q[4] = {{x0, y0, c, u0, v0}, {x1, y0, c, u1, v0}, {x1, y1, c, u1, v1}, {x0, y1, c, u0, v1}};
            AddQuad(it->vertices, it->indices, q);
        }
        // One device call per page, so glyphs are drawn grouped by page and not strictly in text
        // order.
        for (std::size_t i = 0; i < used; ++i) {
            GlyphBatch& b = glyphBatches[i];
            d->Geometry(b.page, b.vertices, b.indices);
            b.page.reset();
        }
    };

    if (outline.a > 0) {
        // About a sixteenth of the text size but at least one pixel: size 20 gives 1 and size 40
        // gives 3.
        const float o = std::max(1.f, std::round(static_cast<float>(px) / 16.f));
        Color oc = outline;
        // Fading the text fades its outline too: an outline alpha of 0.8 on text at 0.5 is drawn
        // at 0.4.
        oc.a *= color.a;
        for (auto [dx, dy] : {std::pair{-o, 0.f}, {o, 0.f}, {0.f, -o}, {0.f, o}, {-o, -o}, {o, -o}, {-o, o}, {o, o}})
            drawPass(dx, dy, &oc);
    }
    // Comes last so the glyphs cover the eight shifted outline copies.
    drawPass(0, 0, nullptr);
}

}  // namespace engine

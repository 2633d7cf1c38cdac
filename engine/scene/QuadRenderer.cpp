/*
 * Turns textures, labels, rectangles and overlay text into pixel-space quads and fans that a
 * backend paints. startFrame() fixes the design-to-pixel mapping in toPixels_, and the draws and
 * clips that follow multiply by it, so it has to run before them. Text goes through two caches,
 * one keyed by label and one by string and layout; both share rasteriseEntry() and
 * drawTextEntry(), stamp entries with the current frame, and are swept by finishFrame().
 */
#include "engine/scene/QuadRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GLView.h"
#include "engine/scene/Label.h"
#include "engine/services/Texture.h"

namespace engine {

namespace {
constexpr uint64_t kTextKeepFrames = 120;
}

QuadRenderer::~QuadRenderer() = default;

Affine QuadRenderer::designToPixels() const {
    // Without a view only the y axis is flipped: on a surface 600 pixels high, design y 100 lands
    // on pixel row 500.
    if (!view_) return Affine{1, 0, 0, -1, 0, outputPixels().height};
    // Three probes are enough for an affine mapping: the image of the origin is the translation,
    // and the images of the two unit steps, less that origin, are the matrix columns.
    const Vec2 o = view_->designToWindow({0, 0});
    const Vec2 ex = view_->designToWindow({1, 0}) - o;
    const Vec2 ey = view_->designToWindow({0, 1}) - o;
    return Affine{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}

// One scale serves both axes, the larger, so text is never rasterised coarser than either axis
// shows it. The floor of 0.05 keeps the divisions by entry.scale away from zero.
float QuadRenderer::textScale() const {
    if (!view_) return 1;
    return std::max({view_->scaleX(), view_->scaleY(), 0.05f});
}

Size QuadRenderer::designSize() const {
    if (view_ && !view_->designResolutionSize().isZero()) return view_->designResolutionSize();
    return outputPixels();
}

void QuadRenderer::startFrame() {
    ++frame_;
    toPixels_ = designToPixels();
    clips_.clear();
    // Lifts a clip that an unmatched pushClip may have left set in the backend.
    applyClip(nullptr);
}

void QuadRenderer::finishFrame() {
    // The sweep runs on every 60th frame, so an entry goes between 121 and 180 frames after it was
    // last drawn.
    if (frame_ % 60 != 0) return;
    // Labels that were not drawn for a while are gone or hidden: drop their rasterisation.
    std::erase_if(labels_, [&](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame_; });
    std::erase_if(overlayTexts_,
                  [&](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame_; });
}

void QuadRenderer::clearTextCache() {
    labels_.clear();
    overlayTexts_.clear();
}

void QuadRenderer::drawTexture(Texture& texture, const Affine& transform, Size size, Color4B tint) {
    ++drawCalls_;
    // Counted in drawCalls_ even when fully transparent, but neither uploaded nor painted.
    if (tint.a == 0) return;
    const Handle t = upload(texture);
    // No pixels to show: still make the spot visible.
    quad(t, toPixels_ * transform, size, t ? tint : Color4B{255, 0, 255, tint.a},
         t && tint.a == 255 ? solidPart(texture, size) : Rect{});
}

Affine QuadRenderer::beginPicture(const void* /*key*/, const Affine& transform) {
    const Affine& p = toPixels_;
    // Snapping works on each axis alone, which needs a mapping without rotation or shear, and it
    // divides by both scales.
    if (p.b != 0 || p.c != 0 || p.a == 0 || p.d == 0) return transform;
    const Affine m = p * transform;
    Affine snapped = transform;
    // The pixel error is turned back into design units: at scale 2 an origin on pixel 10.6 is 0.4
    // short of 11, so tx grows by 0.2.
    snapped.tx += (std::round(m.tx) - m.tx) / p.a;
    snapped.ty += (std::round(m.ty) - m.ty) / p.d;
    return snapped;
}

Rect QuadRenderer::solidPart(const Texture& texture, Size size) {
    const Rect texels = texture.solidTexels();
    const Size whole = texture.size();
    if (texels.size.width <= 0 || texels.size.height <= 0 || whole.width <= 0 || whole.height <= 0) return {};
    // Filtering mixes in the neighbours of edge texels; at the picture's own edges there are none.
    const float x0 = texels.minX() > 0 ? texels.minX() + 1 : 0;
    const float y0 = texels.minY() > 0 ? texels.minY() + 1 : 0;
    const float x1 = texels.maxX() < whole.width ? texels.maxX() - 1 : whole.width;
    const float y1 = texels.maxY() < whole.height ? texels.maxY() - 1 : whole.height;
    // A solid area away from the picture's edges loses a texel on each side, so one two texels
    // wide leaves nothing.
    if (x1 <= x0 || y1 <= y0) return {};
    // Texels are scaled to the drawn size. In a 100 texel wide picture drawn 200 wide, solid
    // texels 10 to 90 shrink to 11 to 89 and give x 22 and width 156.
    const float sx = size.width / whole.width, sy = size.height / whole.height;
    // Content y grows upwards from the texture's last row.
    return {x0 * sx, (whole.height - y1) * sy, (x1 - x0) * sx, (y1 - y0) * sy};
}

void QuadRenderer::rasteriseEntry(TextEntry& entry, float scale) {
    entry.texture = {};
    entry.scale = scale;
    // Rasterised at the final pixel size, so a style size of 24 at scale 1.5 asks for 36 pixels;
    // tiny text still asks for at least one.
    const int px = std::max(1, toPixel(std::round(entry.style.size * scale)));
    const int wrap = entry.style.dimensions.width > 0
                         ? std::max(0, toPixel(std::round(entry.style.dimensions.width * scale)))
                         : 0;
    entry.texture = rasterise(entry.text, entry.style, px, wrap);
    // Lets drawLabel() tell a text that gave nothing from an entry that was never tried.
    entry.failed = !entry.texture.handle;
    ++rasterisations_;
}

void QuadRenderer::drawTextEntry(const TextEntry& entry, const Affine& transform, Size box, TextHAlign hAlign,
                                 TextVAlign vAlign, Color4B tint) {
    if (!entry.texture.handle || entry.scale <= 0) return;
    // Back from pixels to design units: a texture 300 pixels wide made at scale 1.5 covers 200
    // units, and centred in a box of 260 it starts at x 30. Text larger than its box gets a
    // negative offset when centred and overhangs both sides equally.
    const Size q{static_cast<float>(entry.texture.width) / entry.scale,
                 static_cast<float>(entry.texture.height) / entry.scale};
    const float x = hAlign == TextHAlign::Left     ? 0
                    : hAlign == TextHAlign::Center ? (box.width - q.width) / 2
                                                   : box.width - q.width;
    const float y = vAlign == TextVAlign::Bottom   ? 0
                    : vAlign == TextVAlign::Center ? (box.height - q.height) / 2
                                                   : box.height - q.height;
    const Affine offset{1, 0, 0, 1, x, y};
    Affine m = toPixels_ * transform * offset;
    // Text drawn at the size it was rasterised at sits on whole pixels: filtering it between two
    // would blur every glyph. A place half way between two pixels (an odd-sized text centred) goes
    // the same way whatever float error a moved parent brought, or it would hop by a pixel as its
    // row scrolls by whole pixels.
    if (atOwnSize(m, q, entry.texture.width, entry.texture.height)) {
        constexpr float kTie = 1e-3f;
        // The nudge points away from zero, as std::round does for halves, so 10.4995 and 10.5 both
        // end on 11.
        m.tx = std::round(m.tx + std::copysign(kTie, m.tx));
        m.ty = std::round(m.ty + std::copysign(kTie, m.ty));
    }
    quad(entry.texture.handle, m, q, tint, Rect{});
}

void QuadRenderer::drawLabel(Label& label, const Affine& transform, Color4B tint) {
    ++drawCalls_;
    if (tint.a == 0 || label.string().empty()) return;
    const float scale = textScale();
    // A first lookup creates a blank entry with no handle and failed unset, which makes the test
    // below rasterise it.
    TextEntry& entry = labels_[&label];
    // The revision catches every change; text and style are compared too because a new label may
    // reuse the address of a dead one. A text that could not be drawn is not tried again until it
    // changes.
    if ((!entry.texture.handle && !entry.failed) || entry.revision != label.revision() ||
        entry.scale != scale || entry.text != label.string() || !(entry.style == label.style())) {
        entry.text = label.string();
        entry.style = label.style();
        entry.revision = label.revision();
        rasteriseEntry(entry, scale);
    }
    entry.lastFrame = frame_;
    drawTextEntry(entry, transform, label.contentSize(), label.style().hAlign, label.style().vAlign, tint);
}

void QuadRenderer::pushClip(const Rect& worldRect) {
    // Two opposite corners are enough for an upright mapping. The y flip swaps top and bottom,
    // hence the min and max, and rounding outwards keeps partly covered pixels: 10.2 to 20.4
    // becomes x 10, width 11.
    const Vec2 a = toPixels_.apply(worldRect.origin);
    const Vec2 b = toPixels_.apply({worldRect.maxX(), worldRect.maxY()});
    PixelRect r;
    r.x = pixelFloor(std::min(a.x, b.x));
    r.y = pixelFloor(std::min(a.y, b.y));
    r.w = pixelCeil(std::max(a.x, b.x)) - r.x;
    r.h = pixelCeil(std::max(a.y, b.y)) - r.y;
    if (!clips_.empty()) {
        // The top of the stack is already cut to everything below it, so intersecting with it
        // alone is enough. Rectangles that do not meet give a zero size, never a negative one.
        const PixelRect& o = clips_.back();
        const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        r = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clips_.push_back(r);
    // The pointer leads into clips_ and may dangle after the next push or pop.
    applyClip(&clips_.back());
}

void QuadRenderer::popClip() {
    // A pop without a push is ignored.
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip(clips_.empty() ? nullptr : &clips_.back());
}

void QuadRenderer::fillRect(const Rect& rect, Color4B color) {
    quad(0, toPixels_ * Affine{1, 0, 0, 1, rect.origin.x, rect.origin.y}, rect.size, color,
         color.a == 255 ? Rect{{0, 0}, rect.size} : Rect{});
}

void QuadRenderer::fillRoundedRect(const Rect& rect, float radius, Color4B color) {
    // At most half the shorter side, so that neighbouring corners do not overlap: a 100 x 40
    // rectangle asked for radius 50 gets 20 and round ends.
    radius = std::clamp(radius, 0.0f, std::min(rect.size.width, rect.size.height) / 2);
    if (radius <= 0) {
        fillRect(rect, color);
        return;
    }
    // Corner k must match the quarter turn that starts at k times 90 degrees: top right, top left,
    // bottom left, bottom right. In another order the ring would cross itself.
    const Vec2 corners[4] = {{rect.maxX() - radius, rect.maxY() - radius},
                             {rect.minX() + radius, rect.maxY() - radius},
                             {rect.minX() + radius, rect.minY() + radius},
                             {rect.maxX() - radius, rect.minY() + radius}};
    constexpr int kSegments = 8;
    std::vector<Vec2> ring;
    ring.reserve(4 * (kSegments + 1));
    for (int k = 0; k < 4; ++k) {
        // Both ends of each arc are included, 9 points a corner and 36 in all; the straight sides
        // are the joins between one arc's last point and the next one's first.
        for (int i = 0; i <= kSegments; ++i) {
            const float angle = float(M_PI) / 2 * (float(k) + float(i) / kSegments);
            ring.push_back(toPixels_.apply(corners[k] + Vec2{std::cos(angle), std::sin(angle)} * radius));
        }
    }
    const Vec2 centre{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
    fan(toPixels_.apply(centre), ring, color);
}

void QuadRenderer::drawText(std::string_view text, float size, const Rect& box, Color4B color,
                            TextHAlign hAlign, TextVAlign vAlign) {
    if (text.empty()) return;
    const float scale = textScale();
    TextStyle style;
    style.size = size;
    style.dimensions = Size{box.size.width, 0};
    style.hAlign = hAlign;
    // The key holds what changes the rasterised pixels, with a separator so that neighbouring
    // fields cannot run together. Colour, vertical alignment and box height only affect how the
    // quad is drawn, so they share one entry. Scale is compared below instead, so a new scale
    // replaces the entry rather than adding another.
    std::string key(text);
    key += '\x1f' + std::to_string(size) + '\x1f' + std::to_string(box.size.width) + '\x1f' +
           std::to_string(int(hAlign));
    TextEntry& entry = overlayTexts_[key];
    if (!entry.texture.handle || entry.scale != scale) {
        entry.text = std::string(text);
        entry.style = style;
        rasteriseEntry(entry, scale);
    }
    entry.lastFrame = frame_;
    drawTextEntry(entry, Affine{1, 0, 0, 1, box.origin.x, box.origin.y}, box.size, hAlign, vAlign, color);
}

}  // namespace engine

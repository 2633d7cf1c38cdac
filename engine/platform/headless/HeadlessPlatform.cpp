/*
 * Draw and audio calls become list entries that a caller can read back, while picture sizes and
 * text extents come from arithmetic on the bytes given. The renderer's draw list lasts one frame,
 * since beginFrame() empties it, but the clip and audio lists grow until they are cleared. Two
 * helpers split UTF-8 and pick out wide characters for the text estimate. createView() ties in the
 * window side by handing out a view with the frame size set at that moment.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/services/Texture.h"

namespace engine {
namespace {

class HeadlessView : public GLView {
public:
    HeadlessView(std::string_view title, Size frame) : GLView(title, frame) {}
};

// Decodes one UTF-8 sequence at `i`, advancing it; malformed bytes count as one Latin character each.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto c = uint8_t(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    ++i;
    for (; extra > 0 && i < s.size() && (uint8_t(s[i]) & 0xC0) == 0x80; --extra, ++i)
        cp = (cp << 6) | (uint8_t(s[i]) & 0x3F);
    return cp;
}

// Ranges that measure() counts as a full 1.0 × size, among them Hangul, the CJK ideographs and the
// full-width forms; other code points count 0.6.
bool isWide(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace

void HeadlessRenderer::drawTexture(Texture& texture, const Affine& transform, Size size, Color4B tint) {
    ++drawCalls_;
    frame_.push_back({texture.path(), transform, size, tint});
}

void HeadlessRenderer::drawLabel(Label& label, const Affine& transform, Color4B tint) {
    ++drawCalls_;
    frame_.push_back({"text:" + label.string(), transform, label.contentSize(), tint});
}

void HeadlessRenderer::pushClip(const Rect& worldRect) {
    clips_.push_back(worldRect);
    ++clipDepth_;
}

// An unmatched pop is logged and leaves the depth at 0, so the depth never goes negative. The
// rectangle stays in clips_, which is a history and not a stack.
void HeadlessRenderer::popClip() {
    if (clipDepth_ == 0) {
        logError("popClip without pushClip");
        return;
    }
    --clipDepth_;
}

void RecordingAudio::playMusic(std::string_view path, bool loop) {
    records_.push_back({Call::PlayMusic, std::string(path), loop});
    // Asking for the track that is already playing, even a paused one, is no new start: play, play
    // counts 1, while play, stop, play counts 2.
    if (!(playing_ && music_ == path)) ++musicStarts_;
    music_ = path;
    playing_ = true;
    paused_ = false;
}

void RecordingAudio::stopMusic() {
    records_.push_back({Call::StopMusic, {}});
    playing_ = false;
    paused_ = false;
}

void RecordingAudio::pauseMusic() {
    records_.push_back({Call::PauseMusic, {}});
    // With no music playing a pause is recorded but changes nothing, so paused_ implies playing_.
    if (playing_) paused_ = true;
}

void RecordingAudio::resumeMusic() {
    records_.push_back({Call::ResumeMusic, {}});
    paused_ = false;
}

void RecordingAudio::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // The clamped volume is recorded, not the one asked for: 1.5 shows up as 1.
    records_.push_back({Call::SetMusicVolume, {}, false, musicVolume_});
}

unsigned RecordingAudio::playEffect(std::string_view path, bool loop, float pitch, float pan, float gain) {
    records_.push_back({Call::PlayEffect, std::string(path), loop, gain, pitch, pan});
    return nextEffect_++;
}

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    records_.push_back({Call::SetEffectsVolume, {}, false, effectsVolume_});
}

std::vector<std::string> RecordingAudio::effects() const {
    std::vector<std::string> paths;
    for (const Record& r : records_) {
        if (r.call == Call::PlayEffect) paths.push_back(r.path);
    }
    return paths;
}

std::optional<DecodedImage> PngHeaderDecoder::decodePixels(const std::vector<uint8_t>& bytes,
                                                           std::string_view path) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes are just enough for the signature (8), the chunk length and type (8), and width and
    // height (4 each), so be32(16) and be32(20) stay in bounds.
    const bool png = bytes.size() >= 24 && std::equal(kSignature, kSignature + 8, bytes.begin()) &&
                     bytes[12] == 'I' && bytes[13] == 'H' && bytes[14] == 'D' && bytes[15] == 'R';
    if (!png) {
        logError("not a PNG image: \"%.*s\"", int(path.size()), path.data());
        return std::nullopt;
    }
    auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               bytes[at + 3];
    };
    const uint32_t width = be32(16), height = be32(20);
    if (width == 0 || height == 0) {
        logError("PNG with an impossible size %ux%u: \"%.*s\"", width, height, int(path.size()), path.data());
        return std::nullopt;
    }
    // Grey or RGB without a transparency chunk before the pixel data: fully opaque.
    bool opaque = bytes.size() > 25 && (bytes[25] == 0 || bytes[25] == 2);
    // The first chunk after IHDR starts at 8 + 8 + 13 + 4 = 33. Each step skips length, type and
    // checksum (12 bytes) plus the data: a 4-byte chunk at 33 leads to 49.
    for (size_t at = 33; opaque && at + 8 <= bytes.size();) {
        const uint32_t length = be32(at);
        const std::string_view type(reinterpret_cast<const char*>(bytes.data()) + at + 4, 4);
        if (type == "tRNS") opaque = false;
        if (type == "IDAT" || type == "IEND") break;
        at += 12 + size_t(length);
    }
    DecodedImage image{int(width), int(height), nullptr};
    image.opaque = opaque;
    return image;
}

Size EstimatingTextMeasurer::measure(std::string_view text, const TextStyle& style) {
    float widest = 0, line = 0;
    int lines = 1;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += (isWide(cp) ? 1.0f : 0.6f) * style.size;
    }
    widest = std::max(widest, line);
    if (style.dimensions.width > 0 && widest > style.dimensions.width) {
        // Wrapping is estimated from the widest line alone: 250 wide in a width of 100 gives
        // ceil(2.5) - 1 = 2 extra lines.
        lines += int(std::ceil(widest / style.dimensions.width)) - 1;
        widest = style.dimensions.width;
    }
    return {widest, float(lines) * 1.25f * style.size};
}

GLView* HeadlessPlatform::createView(std::string_view title) {
    ++viewsCreated_;
    lastViewAttrs_ = GLView::glContextAttrs();
    auto* view = new HeadlessView(title, frameSize_);
    view->autorelease();
    return view;
}

}  // namespace engine

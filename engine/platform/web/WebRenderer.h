#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/CoverBands.h"
#include "engine/scene/QuadRenderer.h"

namespace engine {

class WebText;

// Draws the node tree with WebGL (OpenGL ES 2) by the desktop renderer's rules (QuadRenderer): one
// shader, scroll-view clips as scissor rectangles. A frame is recorded and sent when it is flushed, with
// less work for a browser whose GPU is a CPU rasteriser (SwiftShader) and the same pixels: what a later
// draw paints fully opaque is left undrawn (what is left drawn in bands, CoverBands), a picture's large
// opaque inside goes out without blending, and a picture whose texels land one to one on whole pixels
// is sampled without filtering. A subtree drawn as one picture whose draws stayed the same (moved by
// whole pixels) two frames running is kept in a texture and drawn from it, one quad, until they change
// (its half-transparent edges may then be a colour level off); a large opaque picture drawn at another
// scale on whole pixels (a screen's background) is kept at its drawn size the same way. Draws go out
// in as few draw calls as their texture, blend, filter and scissor allow.
// Engine textures are uploaded lazily and kept in Texture::gpu, their decoded pixels then freed; labels
// are rasterised by WebText. Needs a current GL context. Main thread.
class WebRenderer : public QuadRenderer {
public:
    explicit WebRenderer(WebText& text);
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    // The drawing buffer's size in pixels.
    void setPixelSize(int width, int height);
    void setClearColor(Color4B color) { clear_ = color; }

    void beginFrame() override;
    void endFrame() override;
    Affine beginPicture(const void* key, const Affine& transform) override;
    void endPicture() override;
    // Sends the frame recorded so far to GL. Drawing after it in the same frame goes out at once.
    void flush();

    // Of the last flushed frame: the draw calls sent for it (kept pictures made aside), the share of
    // the surface its draws left undrawn under later opaque ones, and the draws shown from a kept
    // picture.
    struct FrameCounts {
        int drawCalls = 0;
        double hiddenShare = 0;
        int picturesShown = 0;
    };
    [[nodiscard]] const FrameCounts& lastFrame() const { return last_; }
    // Every draw as recorded, each pixel drawn as often as the tree asks, nothing kept (for comparing
    // what the savings draw).
    void setDrawsEverything(bool everything) { everything_ = everything; }
    // Keeps the pixels of the next frame flushed: RGBA, rows top down, of the drawing buffer's size.
    void captureNextFrame() { capture_ = true; }
    [[nodiscard]] const std::vector<uint8_t>& capturedPixels() const { return captured_; }

protected:
    [[nodiscard]] Size outputPixels() const override { return {float(pixelWidth_), float(pixelHeight_)}; }
    [[nodiscard]] Handle upload(Texture& texture) override;
    [[nodiscard]] TextTexture rasterise(const std::string& text, const TextStyle& style, int pixelSize,
                                        int wrapPixels) override;
    void quad(Handle texture, const Affine& m, Size size, Color4B tint, const Rect& solid) override;
    void fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) override;
    void applyClip(const PixelRect* clip) override;

private:
    struct Vertex {
        float x, y, u, v;
        uint32_t rgba;
    };
    enum class Blend : uint8_t { None, Straight, Premultiplied };
    // A recorded draw: its triangles in frameVertices_[first, first + count).
    struct Recorded {
        unsigned texture = 0;  // 0: untextured
        int first = 0, count = 0;
        bool clipped = false;
        bool opaque = false;         // an opaque picture at full tint: drawn without blending
        bool exact = false;          // its texels land one to one on whole pixels: sampled unfiltered
        bool premultiplied = false;  // a kept picture: its colours already carry their alpha
        PixelBox clip;               // the clip it is drawn under (the surface when none)
        PixelBox bounds;             // the pixels it may touch, inside its clip
        PixelBox reach;              // the pixels it may touch, clip aside
        PixelBox cover;              // pixels it paints fully opaque, inside its clip
        PixelBox ownCover;           // the same, clip aside
        // An upright quad: its extent in pixels, and the texture coordinates at its corners (x0, y0)
        // and (x1, y1), for cutting it to a part of it.
        bool upright = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    // A subtree drawn as one picture, kept in a texture once its draws were the same two frames.
    struct Picture {
        uint64_t hash = 0;  // of its draws relative to its origin
        int width = 0, height = 0;
        unsigned texture = 0;
        unsigned framebuffer = 0;
        bool ready = false;  // texture holds the draws of `hash`
        PixelBox cover;      // relative to its origin
        uint64_t lastFrame = 0;
    };
    // What a texture we made is: its size and its filter as last set.
    struct TextureInfo {
        int width = 0, height = 0;
        bool nearest = false;
    };
    // One draw call: sentVertices_[first, first + count).
    struct Batch {
        unsigned texture = 0;
        Blend blend = Blend::Straight;
        bool nearest = false;
        bool scissored = false;
        PixelBox scissor;
        int first = 0, count = 0;
    };
    class GlTexture;

    [[nodiscard]] unsigned makeTexture(int width, int height, const uint8_t* rgba);
    void forgetTexture(unsigned id);
    void deleteUnused();
    bool makeProgram();
    // Adds `r` (its texture, flags, own cover and shape filled in), drawn with the vertices from its
    // `first` on; sent at once when the frame already went out.
    void record(Recorded r);
    // An upright quad from (x0, y0) to (x1, y1) in pixels, (u0, v0) to (u1, v1) of its texture.
    void recordUpright(Recorded r, const float (&xy)[4], const float (&uv)[4], uint32_t rgba);
    void sendRecorded();
    // The `pieces` of `command` that show (disjoint, inside its bounds; `whole`: its bounds alone, as
    // recorded), split where its opaque inside may go out unblended.
    void sendPieces(size_t command, const std::vector<PixelBox>& pieces, bool whole);
    // The draw call that `r` joins: the last one when it has the same state, else a new one.
    Batch& batchFor(const Recorded& r, Blend blend, const PixelBox* scissor);
    // `part` of `r` (all of it when `asRecorded`) into the draw calls.
    void addPart(const Recorded& r, Blend blend, const PixelBox& part, bool asRecorded);
    void drawBatches();
    void useBlend(Blend blend);
    void useScissor(const PixelBox* box);
    void useFilter(unsigned texture, bool nearest);
    // Shows the recorded draws from `start` on (the frame's last, under one clip) from `picture`,
    // whose pixels are `box`, once they were the same two frames running.
    void showFromPicture(Picture& picture, size_t start, const PixelBox& box);
    bool renderPicture(Picture& picture, size_t start, size_t end, int ox, int oy);
    template <typename Key>
    void dropUnseen(std::unordered_map<Key, Picture>& pictures);
    void dropPicture(Picture& picture);

    WebText& text_;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    Color4B clear_{0, 0, 0, 255};
    unsigned program_ = 0;
    unsigned buffer_ = 0;
    unsigned white_ = 0;
    int viewportUniform_ = -1;
    int maxTextureSide_ = 0;
    std::shared_ptr<int> alive_;  // textures we made check it before deleting themselves
    std::unordered_map<unsigned, TextureInfo> textures_;
    std::unordered_set<unsigned> fresh_;  // made since the last frame went out: a name may be reused
    std::vector<unsigned> unused_;        // let go while a frame is recorded: deleted once it is sent
    PixelBox surface_;
    // The frame being recorded.
    std::vector<Vertex> frameVertices_;
    std::vector<Recorded> recorded_;
    std::vector<size_t> covering_;  // recorded draws with a cover, in drawing order
    PixelBox clip_;
    bool clipped_ = false;
    bool sent_ = true;  // the recorded frame went out (or none began): later draws go at once
    bool everything_ = false;
    bool capture_ = false;
    std::vector<uint8_t> captured_;
    // The draw calls being gathered, and the GL state as last set.
    std::vector<Vertex> sentVertices_;
    std::vector<Batch> batches_;
    std::vector<PixelBox> pieces_, parts_, opaqueParts_, covers_;
    bool blending_ = true;
    Blend blendFunction_ = Blend::Straight;  // as last set, also while blending is off
    bool scissored_ = false;
    PixelBox scissor_;
    unsigned bound_ = 0;
    // Pictures kept by their node; the one being recorded.
    std::unordered_map<const void*, Picture> pictures_;
    std::unordered_map<unsigned, Picture> copies_;  // large pictures kept at their drawn size, by texture
    const void* pictureKey_ = nullptr;
    size_t pictureStart_ = 0;
    int pictureDepth_ = 0;
    bool picturesWork_ = true;  // render-to-texture works here
    uint64_t frames_ = 0;
    int64_t hiddenPixels_ = 0;
    int picturesShown_ = 0;
    FrameCounts last_;
};

}  // namespace engine

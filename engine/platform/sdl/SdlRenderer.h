#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/scene/DamageTracker.h"
#include "engine/scene/QuadRenderer.h"

namespace engine {

class SdlText;

// Draws the node tree with an SDL_Renderer, by QuadRenderer's rules: quads are SDL_RenderGeometry
// triangles, consecutive quads of one texture under one clip go out as one geometry call. A frame is
// recorded and sent when it is flushed; on a surface that keeps its pixels between presents only the
// boxes where this frame's commands differ from the last one's are drawn again (DamageTracker). Pixels
// that a later command paints fully opaque are left undrawn (what is left drawn in bands, as few
// rectangles as the covers allow), a picture's large opaque inside is drawn without blending, and a
// picture whose texels land one to one on whole pixels is sampled without filtering: the same pixels,
// for less work on a CPU rasteriser.
// A subtree drawn as one picture whose draws stayed the same (moved by whole pixels) two frames running
// is kept in a render target and drawn from it, one quad, until they change.
// Engine textures are uploaded lazily (main thread) and kept in Texture::gpu, their decoded pixels
// then freed; labels are rasterised by SDL_ttf. Main thread only.
class SdlRenderer : public QuadRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlText& text);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void setClearColor(Color4B color) { clear_ = color; }

    void beginFrame() override;
    void endFrame() override;
    Affine beginPicture(const void* key, const Affine& transform) override;
    void endPicture() override;

    // Draws once, out of sight, with every blend mode, filter and target the frames use, so that a
    // GL driver that compiles its pipelines on first use (Mesa's llvmpipe does, for several
    // milliseconds each) does it at start rather than on the frame a screen first shows.
    void warmUp();

    // Sends the frame recorded so far to SDL (before reading pixels or presenting). Drawing after it
    // in the same frame goes out at once, and the next frame is drawn whole.
    void flush();
    // Whether the surface still holds the last presented frame when the next one starts (software GL
    // does; most GPU drivers hand out another buffer). Off until the platform has checked.
    void setKeepsFrames(bool keeps);
    [[nodiscard]] bool keepsFrames() const { return keepsFrames_; }
    // The kept pixels are lost (a window exposed or resized): the next frame is drawn whole.
    void invalidateFrame() { damage_.invalidate(); }
    // Share of the surface the last flushed frame drew (1 for a whole frame).
    [[nodiscard]] double lastRedrawShare() const { return lastRedrawShare_; }
    // Pixels of the last frame's commands left undrawn under a later opaque picture, over the surface.
    [[nodiscard]] double lastHiddenShare() const {
        return surface_.area() > 0 ? double(hiddenPixels_) / double(surface_.area()) : 0;
    }
    // Subtrees of the frame being drawn that are shown from a kept picture.
    [[nodiscard]] int picturesShown() const { return picturesShown_; }
    // The frame as drawn so far, ARGB8888; the caller frees it. Null on failure (logged).
    [[nodiscard]] SDL_Surface* readPixels();

protected:
    [[nodiscard]] Size outputPixels() const override;
    [[nodiscard]] Handle upload(Texture& texture) override;
    [[nodiscard]] TextTexture rasterise(const std::string& text, const TextStyle& style, int pixelSize,
                                        int wrapPixels) override;
    void quad(Handle texture, const Affine& m, Size size, Color4B tint, const Rect& solid) override;
    void fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) override;
    void applyClip(const PixelRect* clip) override;

private:
    // A recorded draw: its triangles in frameVertices_/frameIndices_ (indices from its first vertex).
    struct Recorded {
        SDL_Texture* texture = nullptr;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool clipped = false;
        bool opaque = false;          // an opaque picture at full tint: drawn without blending
        bool exact = false;           // its texels land one to one on whole pixels: sampled without filtering
        bool premultiplied = false;   // a kept picture: its colours already carry their alpha
        DamageTracker::Box cover;     // pixels it paints fully opaque: what is under them is not drawn
        DamageTracker::Box reach;     // the pixels it may touch, clip aside
        DamageTracker::Box ownCover;  // cover, clip aside
        DamageTracker::Command command;
    };
    // A subtree drawn as one picture, kept in a texture once its draws were the same two frames.
    struct Picture {
        uint64_t hash = 0;  // of its draws relative to its origin
        int width = 0, height = 0;
        std::shared_ptr<SDL_Texture> texture;
        bool ready = false;        // texture holds the draws of `hash`
        DamageTracker::Box cover;  // relative to its origin
        uint64_t lastFrame = 0;
        uint64_t texturesMade = 0;  // textures made before it was last drawn
    };
    // Draws recorded_[start, end) into `picture`'s texture, moved by -origin; false if it cannot.
    bool renderPicture(Picture& picture, size_t start, size_t end, int ox, int oy);
    // A texture made: its name may be a freed one's.
    void madeTexture(SDL_Texture* texture);
    void record(SDL_Texture* texture, int firstVertex, int firstIndex, bool opaque, bool exact = false,
                DamageTracker::Box cover = {});
    void drawRecorded(const DamageTracker::Box* within);
    void clearBox(const DamageTracker::Box* box);
    void send(size_t command, const DamageTracker::Box* clip);
    // `pieces` of the command (disjoint, inside its bounds) under `outer` (null for none).
    void sendPieces(size_t command, std::span<const DamageTracker::Box> pieces,
                    const DamageTracker::Box* outer);
    // The command under `clip`, drawn unblended when `opaque`.
    void sendPart(size_t command, const DamageTracker::Box* clip, bool opaque);
    // Whether the command is a rectangle on whole pixels drawn texel for texel, whose parts can be
    // cut out of its triangles rather than scissored: the same pixels, and parts of one picture
    // (a page around the cards over it) go out in one call.
    [[nodiscard]] bool cuttable(const Recorded& r) const;
    void sendCut(const Recorded& r, const DamageTracker::Box& part, bool opaque);
    void appendToBatch(const Recorded& r, const DamageTracker::Box* clip, bool opaque,
                       const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    // Sends `command` under `clip` less the covers of the commands drawn after it (covering_ from
    // `firstCover` on).
    void sendUncovered(size_t command, size_t firstCover, const DamageTracker::Box& clip);
    void sendBatch();

    SDL_Renderer* renderer_;
    SdlText& text_;
    Color4B clear_{0, 0, 0, 255};
    std::shared_ptr<int> alive_;  // textures we made check it before destroying themselves
    DamageTracker damage_;
    DamageTracker::Box surface_;  // the drawing surface in pixels, taken when a frame begins
    std::vector<Recorded> recorded_;
    std::vector<size_t> covering_;  // recorded commands with a cover, in drawing order
    std::vector<DamageTracker::Box> pieces_, split_, parts_, opaqueParts_;
    std::vector<SDL_Vertex> frameVertices_;
    std::vector<int> frameIndices_;
    DamageTracker::Box clip_;  // the clip new commands are drawn under
    bool clipped_ = false;
    bool sent_ = true;  // the recorded frame went out (or none began): later draws go at once
    bool keepsFrames_ = false;
    double lastRedrawShare_ = 1;
    int64_t hiddenPixels_ = 0;
    // The geometry call being gathered: one texture, one clip.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    DamageTracker::Box batchClip_;
    bool batchClipped_ = false;
    bool batchOpaque_ = false;
    bool batchExact_ = false;
    bool batchPremultiplied_ = false;
    // Pictures kept by their node; the one being recorded.
    std::unordered_map<const void*, Picture> pictures_;
    const void* pictureKey_ = nullptr;
    size_t pictureStart_ = 0;
    int pictureDepth_ = 0;
    bool picturesWork_ = true;  // render targets and the blend modes they need
    bool cutsQuads_ = false;    // see cuttable()
    uint64_t frames_ = 0;
    uint64_t texturesMade_ = 0;
    int picturesShown_ = 0;
    // glFinish, on a CPU rasteriser's GL (see renderPicture); null elsewhere.
    void (*finish_)() = nullptr;
};

}  // namespace engine

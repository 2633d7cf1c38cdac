#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/DesignSize.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Platform.h"
#include "engine/scene/Renderer.h"
#include "engine/services/Audio.h"
#include "engine/services/ImageDecoder.h"
#include "engine/services/MessageBox.h"

namespace engine {

// Counts what the node tree draws and keeps the draws of the last frame; draws nothing.
class HeadlessRenderer : public Renderer {
public:
    // One picture or text as it was put on screen.
    struct Draw {
        std::string what;  // the texture's path, or "text:" and the label's string
        Affine transform;
        Size size;
        Color4B tint;
        bool operator==(const Draw& o) const {
            const Affine& a = transform;
            const Affine& b = o.transform;
            return what == o.what && size == o.size && tint == o.tint && a.a == b.a && a.b == b.b &&
                   a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
        }
    };

    void beginFrame() override {
        clipDepth_ = 0;
        frame_.clear();
    }
    void drawTexture(Texture& texture, const Affine& transform, Size size, Color4B tint) override;
    void drawLabel(Label& label, const Affine& transform, Color4B tint) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // Every clip pushed since the last clearClips(), in order.
    [[nodiscard]] const std::vector<Rect>& clips() const { return clips_; }
    void clearClips() { clips_.clear(); }
    [[nodiscard]] int clipDepth() const { return clipDepth_; }
    // The draws of the last frame, in drawing order.
    [[nodiscard]] const std::vector<Draw>& lastFrame() const { return frame_; }

private:
    std::vector<Draw> frame_;
    std::vector<Rect> clips_;
    int clipDepth_ = 0;
};

// Records every audio call for tests; keeps the music state a real player would have.
class RecordingAudio : public Audio {
public:
    enum class Call {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PlayEffect,
        SetEffectsVolume
    };
    struct Record {
        Call call;
        std::string path;  // music or effect path, else empty
        bool loop = false;
        float value = 0;  // volume for the volume calls, gain for effects
        float pitch = 1;
        float pan = 0;
    };

    void playMusic(std::string_view path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return playing_ && !paused_; }
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    unsigned playEffect(std::string_view path, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    [[nodiscard]] const std::vector<Record>& records() const { return records_; }
    // Paths of the effects played, in order.
    [[nodiscard]] std::vector<std::string> effects() const;
    [[nodiscard]] const std::string& currentMusic() const { return music_; }
    [[nodiscard]] bool isMusicPaused() const { return paused_; }
    // How often a track started from its beginning (a request for the playing track continues it).
    [[nodiscard]] int musicStarts() const { return musicStarts_; }
    void clear() { records_.clear(); }

private:
    std::vector<Record> records_;
    std::string music_;
    bool playing_ = false;
    bool paused_ = false;
    int musicStarts_ = 0;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned nextEffect_ = 1;
};

class RecordingMessageBoxPresenter : public MessageBoxPresenter {
public:
    struct Record {
        std::string text;
        std::string title;
        bool operator==(const Record&) const = default;
    };
    void present(const std::string& text, const std::string& title) override {
        records_.push_back({text, title});
    }
    [[nodiscard]] const std::vector<Record>& records() const { return records_; }
    void clear() { records_.clear(); }

private:
    std::vector<Record> records_;
};

// Reads the size of a PNG from its IHDR chunk; no pixels. Anything else is refused (logged).
class PngHeaderDecoder : public ImageDecoder {
public:
    DecodedImage placeholder() override { return {64, 64, nullptr}; }

protected:
    std::optional<DecodedImage> decodePixels(const std::vector<uint8_t>& bytes,
                                             std::string_view path) override;
};

// Estimates text size: 0.6 × size a Latin character, 1.0 × size a CJK or Hangul one, 1.25 × size a line.
class EstimatingTextMeasurer : public TextMeasurer {
public:
    Size measure(std::string_view text, const TextStyle& style) override;
};

// The platform for tests and scripted runs: no window, no sound, nothing drawn.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(Size frameSize = kDesignSize) : frameSize_(frameSize) {}

    // The frame size of views made from now on.
    void setFrameSize(Size size) { frameSize_ = size; }
    [[nodiscard]] Size frameSize() const { return frameSize_; }
    // Views made so far (a launch must make exactly one).
    [[nodiscard]] int viewsCreated() const { return viewsCreated_; }
    // The GL context attributes in effect when the last view was made.
    [[nodiscard]] const GLContextAttrs& lastViewAttrs() const { return lastViewAttrs_; }

    GLView* createView(std::string_view title) override;
    bool pollEvents(Director&) override { return true; }
    Renderer& renderer() override { return renderer_; }
    void present() override { ++presented_; }
    Audio& audio() override { return audio_; }
    MessageBoxPresenter& messageBoxPresenter() override { return messageBoxes_; }
    ImageDecoder& imageDecoder() override { return decoder_; }
    TextMeasurer& textMeasurer() override { return measurer_; }

    HeadlessRenderer& headlessRenderer() { return renderer_; }
    RecordingAudio& recordingAudio() { return audio_; }
    RecordingMessageBoxPresenter& recordingMessageBoxes() { return messageBoxes_; }
    [[nodiscard]] uint64_t framesPresented() const { return presented_; }

private:
    Size frameSize_;
    int viewsCreated_ = 0;
    GLContextAttrs lastViewAttrs_;
    uint64_t presented_ = 0;
    HeadlessRenderer renderer_;
    RecordingAudio audio_;
    RecordingMessageBoxPresenter messageBoxes_;
    PngHeaderDecoder decoder_;
    EstimatingTextMeasurer measurer_;
};

}  // namespace engine

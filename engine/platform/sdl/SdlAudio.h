#pragma once

#include <map>
#include <string>

#include "engine/services/Audio.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

class Files;

// SDL_mixer: one music track (MP3, usually looping) and WAV effects cached by path. Paths are asset
// paths resolved through Files. Without a sound card the audio device falls back to SDL's dummy
// driver, so everything behaves the same but silently. Main thread.
class SdlAudio : public Audio {
public:
    // `files` is not owned and must outlive this object.
    explicit SdlAudio(Files* files);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playMusic(std::string_view path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }

    unsigned playEffect(std::string_view path, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

private:
    [[nodiscard]] std::string resolve(std::string_view path) const;
    Files* files_;
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    bool paused_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/services/Audio.h"

namespace engine {

class Files;

// Web Audio: sounds decoded by the browser (MP3 music, WAV effects) from the packed asset files, cached
// by path. Browsers start audio only after a gesture, so until the player's first touch or key the
// music that should play is remembered and starts then. Pitch is the playback rate, pan a stereo
// panner, gain and the volumes gain nodes. Main thread.
class WebAudio : public Audio {
public:
    // `files` resolves asset paths; not owned, must outlive this object.
    explicit WebAudio(Files* files);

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

private:
    [[nodiscard]] std::string resolve(std::string_view path) const;
    Files* files_;
    std::string musicPath_;
    bool playing_ = false;
    bool paused_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned nextEffect_ = 1;
};

}  // namespace engine

#pragma once

#include <string_view>

namespace engine {

// Background music (one track, looping or not) and sound effects. Main thread.
class Audio {
public:
    virtual ~Audio() = default;

    // A track that is already playing (or paused) keeps going from where it is, so screens that all
    // ask for the same music do not restart it; another track, or one that has stopped, starts anew.
    virtual void playMusic(std::string_view path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    [[nodiscard]] virtual bool isMusicPlaying() const = 0;
    // 0.0 to 1.0; music keeps playing at 0.
    virtual void setMusicVolume(float volume) = 0;
    [[nodiscard]] virtual float musicVolume() const = 0;

    // Plays `path` once (or looping); returns an id, 0 when it could not be played.
    virtual unsigned playEffect(std::string_view path, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    [[nodiscard]] virtual float effectsVolume() const = 0;
};

}  // namespace engine

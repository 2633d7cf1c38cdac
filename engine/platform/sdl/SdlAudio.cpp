/*
 * Opens one SDL_mixer device in the constructor and turns music and effect requests into mixer
 * calls on it. Asset paths become file names through resolve(); the current track stays loaded in
 * music_, and effects are decoded once into chunks_. Without an open device, playback requests
 * return at once while the volume setters still store their values. The destructor halts playback
 * before freeing the sounds, and frees them before closing the device.
 */
#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace engine {

namespace {

// Leaves the audio subsystem shut down on failure, so a second call starts SDL's driver choice
// afresh.
bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Scales 0..1 to SDL_mixer's 0..128, clamping first: 0.5 gives 64 and 1.5 gives 128.
int toMixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudio::SdlAudio(Files* files) : files_(files) {
    Mix_Init(MIX_INIT_MP3);
    open_ = openDevice();
    if (!open_) {
        // SDL does not fall back by itself when the first driver (ALSA without a card) fails.
        const std::string reason = SDL_GetError();
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        open_ = openDevice();
        if (open_) {
            logTagged(LogLevel::Info, "lumo",
                      "audio: no sound device (%s); playing silently with the dummy driver", reason.c_str());
        } else {
            logError("audio: cannot open any audio device: %s", SDL_GetError());
        }
    }
    // At most 16 effects sound at once; one more gets a negative channel and playEffect() returns
    // 0.
    if (open_) Mix_AllocateChannels(16);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
}

std::string SdlAudio::resolve(std::string_view path) const {
    if (!files_) return {};
    return files_->fullPath(path).value_or(std::string{});
}

void SdlAudio::playMusic(std::string_view path, bool loop) {
    if (!open_) return;
    // A paused track still counts as playing for SDL_mixer, so asking for the same track resumes
    // it at its position instead of restarting it.
    if (path == musicPath_ && music_ && Mix_PlayingMusic()) {
        if (paused_) Mix_ResumeMusic();
        paused_ = false;
        return;
    }
    if (path != musicPath_ || !music_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_ = std::string(path);
        const std::string full = resolve(path);
        if (full.empty()) return;  // Files logged the missing file
        music_ = Mix_LoadMUS(full.c_str());
        if (!music_) {
            logError("%s: cannot load music: %s", musicPath_.c_str(), Mix_GetError());
            return;
        }
    }
    paused_ = false;
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    // For music 1 means play once, while Mix_PlayChannel() counts repeats, so there once is 0.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        logError("%s: cannot play music: %s", musicPath_.c_str(), Mix_GetError());
}

// music_ stays loaded, so playing the same path again skips the load.
void SdlAudio::stopMusic() {
    paused_ = false;
    if (open_) Mix_HaltMusic();
}

void SdlAudio::pauseMusic() {
    if (open_ && Mix_PlayingMusic()) {
        Mix_PauseMusic();
        paused_ = true;
    }
}

void SdlAudio::resumeMusic() {
    if (open_ && paused_) {
        Mix_ResumeMusic();
        paused_ = false;
    }
}

bool SdlAudio::isMusicPlaying() const {
    return open_ && Mix_PlayingMusic() != 0 && !paused_;
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(toMixVolume(musicVolume_));
}

unsigned SdlAudio::playEffect(std::string_view path, bool loop, float /*pitch*/, float pan, float gain) {
    if (!open_) return 0;
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        const std::string full = resolve(path);
        Mix_Chunk* chunk = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
        if (!chunk && !full.empty())
            logError("%.*s: cannot load sound: %s", int(path.size()), path.data(), Mix_GetError());
        // A failed load is remembered as null so it is not retried (and logged) on every tap.
        it = chunks_.emplace(std::string(path), chunk).first;
    }
    if (!it->second) return 0;
    const int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0) return 0;
    // A reused channel keeps its last volume, so it is set on each play.
    Mix_Volume(channel, toMixVolume(effectsVolume_ * std::clamp(gain, 0.0f, 1.0f)));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Only the far side is lowered: pan 0.5 gives left 128 and right 255.
    const auto left = uint8_t(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    const auto right = uint8_t(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the effect from a reused channel
    // The shift by one keeps 0 free to mean that nothing was played.
    return unsigned(channel) + 1;
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_Volume(-1, toMixVolume(effectsVolume_));
}

}  // namespace engine

/*
 * Plays music and effects through the browser's Web Audio. The C++ methods turn asset paths into
 * full paths and keep the flags and volumes that the getters answer from; the sounding state lives
 * in the page, in Module.lumoAudio. There `wanted` describes the music that should play and
 * `music` is the source now sounding, if one has started. Decoding is asynchronous, so a request
 * can be replaced or stopped before its buffer is ready.
 */
#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/services/AssetArrival.h"
#include "engine/services/Files.h"

namespace engine {

namespace {

// The sound side in the page: one AudioContext made at the first gesture, decoded buffers by path.
// clang-format off
EM_JS(void, lumoAudioInit, (), {
    if (Module.lumoAudio) return;
    const a = Module.lumoAudio = { ctx: null, buffers: new Map(), music: null, musicGain: null,
                                   effectsVolume: 1, wanted: null };
    // A sound still on its way (the page's loader) is decoded once it has come.
    const arrived = (path) => Module.lumoAssets ? Module.lumoAssets.arrive(path) : Promise.resolve();
    a.decode = (path) => {
        if (a.buffers.has(path)) return a.buffers.get(path);
        const p = arrived(path).then(() => {
            let bytes;
            try { bytes = FS.readFile(path); } catch (e) { return null; }
            return a.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
                .catch(() => { console.warn("audio: cannot decode " + path); return null; });
        });
        a.buffers.set(path, p);
        return p;
    };
    a.startMusic = () => {
        const w = a.wanted;
        if (!a.ctx || !w || w.started) return;
        w.started = true;
        a.decode(w.path).then((buffer) => {
            if (a.wanted !== w || !buffer) return;
            const source = a.ctx.createBufferSource();
            source.buffer = buffer;
            source.loop = w.loop;
            source.connect(a.musicGain);
            source.start();
            a.music = source;
            if (w.paused) source.playbackRate.value = 0;
        });
    };
    const unlock = () => {
        if (!a.ctx) {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) return;
            a.ctx = new Context();
            a.musicGain = a.ctx.createGain();
            // Takes up a music volume set before the first gesture, when there was no gain node to
            // apply it to.
            a.musicGain.gain.value = a.musicVolume === undefined ? 1 : a.musicVolume;
            a.musicGain.connect(a.ctx.destination);
        }
        if (a.ctx.state === "suspended") a.ctx.resume();
        a.startMusic();
    };
    for (const type of ["pointerdown", "touchstart", "keydown"])
        window.addEventListener(type, unlock, { capture: true });
    // A hidden tab is silent (music and effects alike) and sounds on where it was once shown again.
    document.addEventListener("visibilitychange", () => {
        if (!a.ctx) return;
        if (document.hidden) {
            // Remembers whether the context was running, so that showing the tab again does not
            // resume one that was already suspended.
            a.soundedWhenHidden = a.ctx.state === "running";
            a.ctx.suspend();
        } else if (a.soundedWhenHidden) {
            a.ctx.resume();
        }
    });
});

// Each call makes a new `wanted` object. startMusic compares it by identity once decoding is done,
// so if track A is still decoding when B is asked for, A's buffer is dropped and only B starts.
EM_JS(void, lumoMusicPlay, (const char* path, int loop), {
    const a = Module.lumoAudio;
    if (a.music) { try { a.music.stop(); } catch (e) {} a.music = null; }
    a.wanted = { path: UTF8ToString(path), loop: !!loop, started: false, paused: false };
    if (a.ctx && a.ctx.state === "suspended") a.ctx.resume();
    a.startMusic();
});

// Clearing `wanted` also cancels a track that is still decoding: its completion finds a different
// value and starts nothing.
EM_JS(void, lumoMusicStop, (), {
    const a = Module.lumoAudio;
    if (a.music) { try { a.music.stop(); } catch (e) {} a.music = null; }
    a.wanted = null;
});

// The flag is kept in `wanted` as well, so a track paused while still decoding starts at rate 0
// instead of being heard.
EM_JS(void, lumoMusicPause, (int paused), {
    const a = Module.lumoAudio;
    if (a.wanted) a.wanted.paused = !!paused;
    // A rate of 0 holds the track where it is; effects go on playing.
    if (a.music) a.music.playbackRate.value = paused ? 0 : 1;
});

EM_JS(void, lumoMusicVolume, (float volume), {
    const a = Module.lumoAudio;
    a.musicVolume = volume;
    if (a.musicGain) a.musicGain.gain.value = volume;
});

// Read when an effect starts; effects already sounding keep the gain they began with.
EM_JS(void, lumoEffectsVolume, (float volume), {
    Module.lumoAudio.effectsVolume = volume;
});

// Before the first gesture there is no context and the effect is dropped, not remembered as music
// is. The gain is clamped before the effects volume scales it: gain 1.5 at volume 0.5 plays at
// 0.5. A pitch of zero or less falls back to normal speed.
EM_JS(void, lumoEffectPlay, (const char* path, int loop, float pitch, float pan, float gain), {
    const a = Module.lumoAudio;
    if (!a.ctx) return;
    a.decode(UTF8ToString(path)).then((buffer) => {
        if (!buffer) return;
        const source = a.ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = !!loop;
        source.playbackRate.value = pitch > 0 ? pitch : 1;
        const g = a.ctx.createGain();
        g.gain.value = Math.max(0, Math.min(1, gain)) * a.effectsVolume;
        let out = g;
        if (pan !== 0 && a.ctx.createStereoPanner) {
            // The panner goes between gain and destination. Where the browser has none, the effect
            // plays unpanned.
            const p = a.ctx.createStereoPanner();
            p.pan.value = Math.max(-1, Math.min(1, pan));
            g.connect(p);
            out = p;
        }
        source.connect(g);
        out.connect(a.ctx.destination);
        source.start();
    });
});
// clang-format on

}  // namespace

// The page object must exist before other calls here, since the music and effect functions use it
// without checking.
WebAudio::WebAudio(Files* files) : files_(files) {
    lumoAudioInit();
}

// Empty means the file was not found. A file still on its way cannot be looked up yet, so its path
// is built from the first search path: with "/assets" in front, "sfx/a.wav" becomes
// "/assets/sfx/a.wav".
std::string WebAudio::resolve(std::string_view path) const {
    if (!files_) return {};
    // Not waited for here: the sound side decodes it once it has come, and the frames go on.
    if (AssetArrival* arrival = files_->arrival();
        arrival && arrival->isComing(path) && !files_->searchPaths().empty())
        return files_->searchPaths().front() + "/" + std::string(path);
    return files_->fullPath(path).value_or(std::string{});
}

void WebAudio::playMusic(std::string_view path, bool loop) {
    musicPath_ = std::string(path);
    paused_ = false;
    const std::string full = resolve(path);
    if (full.empty()) {
        files_->reportMissing(path);
        playing_ = false;
        return;
    }
    playing_ = true;
    lumoMusicPlay(full.c_str(), loop ? 1 : 0);
}

void WebAudio::stopMusic() {
    playing_ = false;
    paused_ = false;
    lumoMusicStop();
}

// Does nothing unless music is playing unpaused, so paused_ is set only while playing_ is.
void WebAudio::pauseMusic() {
    if (!playing_ || paused_) return;
    paused_ = true;
    lumoMusicPause(1);
}

void WebAudio::resumeMusic() {
    if (!paused_) return;
    paused_ = false;
    lumoMusicPause(0);
}

void WebAudio::setMusicVolume(float volume) {
    // Stored after clamping, so musicVolume() reports what is applied: 1.4 reads back as 1.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    lumoMusicVolume(musicVolume_);
}

unsigned WebAudio::playEffect(std::string_view path, bool loop, float pitch, float pan, float gain) {
    const std::string full = resolve(path);
    if (full.empty()) {
        if (files_) files_->reportMissing(path);
        return 0;
    }
    lumoEffectPlay(full.c_str(), loop ? 1 : 0, pitch, pan, gain);
    // Numbers start at 1, which leaves 0 to mean that the file was not found.
    return nextEffect_++;
}

void WebAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    lumoEffectsVolume(effectsVolume_);
}

}  // namespace engine

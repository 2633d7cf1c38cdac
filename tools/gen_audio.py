"""Synthesises the sound effects (WAV) and the two looping music tracks (MP3) with sox, from the
recipes in assets/src/audio.json. A file is made again only when its recipe changed."""
import hashlib
import json
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

CHORDS = {"C": (0, 4, 7), "G": (7, 11, 14), "Am": (9, 12, 16), "F": (5, 9, 12), "Dm": (2, 5, 9), "Em": (4, 7, 11)}
ROOT_C3 = 130.81


def _sox(*args):
    subprocess.run(["sox", *map(str, args)], check=True, stderr=subprocess.DEVNULL)


def _freq(semitone, octave=0):
    return ROOT_C3 * 2 ** ((semitone + 12 * octave) / 12)


def _sound(recipe, rate, out, tmp):
    parts = []
    for i, (start, length, wave, freq, gain) in enumerate(recipe["notes"]):
        part = tmp / f"n{i}.wav"
        _sox("-n", "-r", rate, "-c", 1, part, "synth", length, wave, freq, "gain", gain,
             "fade", "q", 0.002, length, min(0.03, length / 3), "pad", start)
        parts.append(part)
    mix = ["-m", *parts] if len(parts) > 1 else parts
    _sox(*mix, "-b", 16, out, *recipe.get("effects", []), "gain", "-n", "-2")


class _Notes:
    """Note files made once each and reused; every one is exactly its length, so bars line up."""

    def __init__(self, tmp, rate):
        self.tmp, self.rate, self.jobs = tmp, rate, {}

    def get(self, kind, *args):
        name = self.tmp / ("_".join([kind] + [f"{a:.2f}" if isinstance(a, float) else str(a) for a in args]) + ".wav")
        self.jobs[name] = (kind, args)
        return name

    def make(self):
        def one(item):
            path, (kind, args) = item
            r = ["-n", "-r", self.rate, "-c", 1, path]
            if kind == "rest":
                _sox(*r, "trim", 0, args[0])
            elif kind == "bass":
                length, f = args
                _sox(*r, "synth", length, "square", f, "lowpass", 500, "gain", -9,
                     "fade", "q", 0.005, length, length * 0.3)
            elif kind == "pad":
                length, fs = args[0], args[1:]
                tones = []
                for f in fs:
                    tones += ["sawtooth", f]
                _sox("-n", "-r", self.rate, "-c", len(fs), path.with_suffix(".c.wav"), "synth", length, *tones)
                _sox(path.with_suffix(".c.wav"), "-c", 1, path, "remix", "-", "lowpass", 1400, "gain", -14,
                     "fade", "q", 0.08, length, 0.25)
            elif kind == "lead":
                length, f = args
                _sox(*r, "synth", length, "pluck", f, "gain", -8, "fade", "q", 0.003, length, length * 0.5)
            elif kind == "hat":
                length, open_ = args
                ring = 0.09 if open_ else 0.025
                _sox(*r, "synth", length, "whitenoise", "highpass", 7000, "gain", -18 if open_ else -20,
                     "fade", "q", 0.001, length, length - ring)
            elif kind == "kick":
                length = args[0]
                _sox(*r, "synth", length, "sine", "150-45", "gain", -3, "fade", "q", 0.002, length, length * 0.8)

        with ThreadPoolExecutor(max_workers=8) as pool:
            list(pool.map(one, self.jobs.items()))


def _music(recipe, rate, out, tmp):
    beat = 60.0 / recipe["bpm"]
    eighth, bar = beat / 2, beat * 4
    notes = _Notes(tmp, rate)
    layers = {"bass": [], "pad": [], "lead": [], "hat": [], "kick": []}
    bars = recipe["chords"] * recipe["repeats"]
    for n, chord in enumerate(bars):
        tones = CHORDS[chord]
        root = tones[0] % 12
        for k in range(8):  # driving octave bass on eighths
            layers["bass"].append(notes.get("bass", eighth, round(_freq(root, -1 + (k % 2)), 2)))
        layers["pad"].append(notes.get("pad", bar, *(round(_freq(t, 1), 2) for t in tones)))
        for k in range(8):
            if n >= recipe["lead_from"]:
                pattern = (0, 1, 2, 1, 2, 0, 1, 2) if n % 2 else (2, 1, 0, 1, 0, 2, 1, 0)
                layers["lead"].append(notes.get("lead", eighth, round(_freq(tones[pattern[k]], 2), 2)))
            else:
                layers["lead"].append(notes.get("rest", eighth))
            layers["hat"].append(notes.get("hat", eighth, int(k % 2 == 1)))
        for k in range(4):
            layers["kick"].append(notes.get("kick", beat))
    notes.make()
    mixed = []
    for name, seq in layers.items():
        track = tmp / f"layer_{name}.wav"
        _sox(*seq, track)
        mixed.append(track)
    wav = tmp / "mix.wav"
    _sox("-m", *mixed, wav, "gain", "-n", "-1")
    _sox(wav, "-C", recipe.get("bitrate", 96), out)


def build(out_dir: Path, repo: Path) -> list[str]:
    recipes = json.loads((repo / "assets" / "src" / "audio.json").read_text(encoding="utf-8"))
    rate = recipes["rate"]
    cache = out_dir / ".audiocache"
    cache.mkdir(parents=True, exist_ok=True)
    work = [(rel, r, _sound) for rel, r in recipes["sounds"].items()]
    work += [(rel, r, _music) for rel, r in recipes["music"].items()]

    def one(item):
        rel, recipe, make = item
        key = hashlib.sha256(json.dumps([rate, recipe, make.__name__], sort_keys=True).encode()).hexdigest()
        stamp = cache / (rel.replace("/", "_") + ".key")
        out = out_dir / rel
        if out.exists() and stamp.exists() and stamp.read_text() == key:
            return rel
        out.parent.mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory() as tmp:
            make(recipe, rate, out, Path(tmp))
        stamp.write_text(key)
        return rel

    with ThreadPoolExecutor(max_workers=len(work)) as pool:
        return list(pool.map(one, work))

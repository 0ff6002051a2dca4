#!/usr/bin/env python3
"""Synthesizes the game's sound effects and music loop from tools/sounds.json into assets/Audio.

Every sample is made here from a few parameters, so the project owns all of its sound. The output is
16-bit mono WAV at the table's rate, each file normalized to the same peak (the mixer relies on it to
keep bursts of effects from clipping).

  tools/make_sounds.py           writes assets/Audio/<name>.wav
  tools/make_sounds.py --check   exits 1 when a committed file no longer matches its parameters
"""
import argparse
import json
import math
import struct
import sys
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLE = ROOT / "tools" / "sounds.json"
OUT = ROOT / "assets" / "Audio"
TOLERANCE = 2  # least significant bits: another maths library may round a sine differently
EDGE = 0.004  # seconds of fade at the end of every note, so none ends with a click


class Noise:
    """A small linear congruential generator: the same noise on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def wave_value(kind, phase, duty):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "square":
        return 1.0 if p < duty else -1.0
    if kind == "triangle":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    if kind == "saw":
        return 2 * p - 1
    raise ValueError(f"unknown wave '{kind}'")


def add_note(buffer, rate, note, seed):
    """Adds one voice: a wave or noise with a pitch glide, an attack ramp and an exponential decay."""
    kind = note["wave"]
    start = int(round(note.get("start", 0.0) * rate))
    count = int(round(note["length"] * rate))
    attack = max(note.get("attack", 0.001), 1.0 / rate)
    decay = note.get("decay", 0.0)
    gain = note.get("gain", 1.0)
    duty = note.get("duty", 0.5)
    f0, f1 = note.get("freq", [0, 0])
    rate_hz, depth = note.get("vibrato", [0, 0])
    smooth = note.get("smooth", 0.0)
    noise = Noise(seed)
    low = 0.0
    phase = 0.0
    length = note["length"]
    for i in range(count):
        t = i / rate
        envelope = min(1.0, t / attack) * math.exp(-decay * t) * min(1.0, (length - t) / EDGE)
        if kind == "noise":
            low += (1.0 - smooth) * (noise.next() - low)
            value = low
        else:
            freq = f0 * (f1 / f0) ** (t / length) if f0 > 0 and f1 > 0 else f0
            if depth:
                freq *= 1.0 + depth * math.sin(2 * math.pi * rate_hz * t)
            value = wave_value(kind, phase, duty)
            phase += freq / rate
        j = start + i
        if j < len(buffer):
            buffer[j] += gain * envelope * value


def effect(rate, notes):
    end = max(n.get("start", 0.0) + n["length"] for n in notes)
    buffer = [0.0] * int(math.ceil(end * rate))
    for index, note in enumerate(notes):
        add_note(buffer, rate, note, seed=index + 1)
    return buffer


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def music(rate, song):
    """The loop: the arrangement's sections one after another, each with its own chords, bass and lead
    patterns (chord-tone indexes, -1 a rest), kicks and hats; the last bar leads back into the first."""
    beat = 60.0 / song["tempo"]
    bar = beat * song["beatsPerBar"]
    eighth = beat / 2
    sections = song["sections"]
    bars = [(name, chord) for name in song["arrangement"] for chord in sections[name]["chords"]]
    buffer = [0.0] * int(round(bar * len(bars) * rate))
    pad, bass, lead = song["pad"], song["bass"], song["lead"]
    kick, hat = song["kick"], song["hat"]
    seed = 1
    for b, (name, chord) in enumerate(bars):
        section = sections[name]
        at = b * bar
        for tone in chord:
            f = midi(tone + pad["octave"])
            add_note(buffer, rate, {"wave": pad["wave"], "freq": [f, f], "start": at, "length": bar,
                                    "attack": pad["attack"], "decay": pad["decay"], "gain": pad["gain"]}, seed)
        for step, offset in enumerate(section["bass"]):
            if offset < 0:
                continue
            f = midi(chord[0] - 12 + offset)
            add_note(buffer, rate, {"wave": bass["wave"], "duty": bass["duty"], "freq": [f, f],
                                    "start": at + step * eighth, "length": eighth * 0.9,
                                    "attack": bass["attack"], "decay": bass["decay"], "gain": bass["gain"]}, seed)
        for step, index in enumerate(section["lead"]):
            if index < 0:
                continue
            f = midi(chord[index] + section["leadOctave"])
            add_note(buffer, rate, {"wave": lead["wave"], "freq": [f, f], "start": at + step * eighth,
                                    "length": eighth * 0.95, "attack": lead["attack"], "decay": lead["decay"],
                                    "gain": lead["gain"]}, seed)
        for when in section["kick"]:
            add_note(buffer, rate, {"wave": "sine", "freq": kick["freq"], "start": at + when * beat,
                                    "length": kick["length"], "attack": 0.001, "decay": kick["decay"],
                                    "gain": kick["gain"]}, seed)
        for when in section["hat"]:
            seed += 1
            add_note(buffer, rate, {"wave": "noise", "start": at + when * beat, "length": hat["length"],
                                    "attack": 0.0005, "decay": hat["decay"], "gain": hat["gain"],
                                    "smooth": hat["smooth"]}, seed)
    return buffer


def to_pcm(buffer, peak):
    loudest = max(abs(v) for v in buffer) or 1.0
    scale = peak * 32767 / loudest
    return [max(-32767, min(32767, int(round(v * scale)))) for v in buffer]


def render_all():
    table = json.loads(TABLE.read_text())
    rate, peak = table["rate"], table["peak"]
    sounds = {name: to_pcm(effect(rate, notes), peak) for name, notes in table["effects"].items()}
    sounds[table["music"]["name"]] = to_pcm(music(rate, table["music"]), peak)
    return rate, sounds


def write(path, rate, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


def read(path):
    with wave.open(str(path), "rb") as stored:
        frames = stored.readframes(stored.getnframes())
        return stored.getframerate(), list(struct.unpack(f"<{len(frames) // 2}h", frames))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files instead")
    args = parser.parse_args()
    rate, sounds = render_all()
    if not args.check:
        OUT.mkdir(parents=True, exist_ok=True)
        for name, samples in sounds.items():
            write(OUT / f"{name}.wav", rate, samples)
            print(f"make_sounds: {name}.wav {len(samples) / rate:.2f} s")
        return 0
    stale = []
    for name, samples in sounds.items():
        path = OUT / f"{name}.wav"
        if not path.exists():
            stale.append(f"{name}.wav is missing")
            continue
        stored_rate, stored = read(path)
        if stored_rate != rate or len(stored) != len(samples):
            stale.append(f"{name}.wav has another rate or length")
        elif any(abs(a - b) > TOLERANCE for a, b in zip(stored, samples)):
            stale.append(f"{name}.wav differs from its parameters")
    for line in stale:
        print(f"make_sounds: {line}; run tools/make_sounds.py", file=sys.stderr)
    if not stale:
        print(f"make_sounds: all {len(sounds)} sounds match tools/sounds.json")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Synthesises the game's sounds and music as 16-bit mono WAV files into content/sounds/.

Every sound is made here from sine waves and filtered noise with a fixed random seed, so the
output is the same on every run. Effects are 22 050 Hz; the two music loops are 11 025 Hz (soft
tones that need no more), which keeps them small. Each sound is scaled to its level in LEVELS (the
loudest 50 ms of it, dBFS), so the mix is set here: the goal cheer is the loudest moment, menu taps
sit under the crowd.
  kick           a low thump with a leather click
  receive        a softer, shorter thump (the ball met by a foot)
  knock          a heavy body hit
  post           the ring of a metal goal frame
  goal           a crowd cheer swelling and fading
  crowd          the crowd's murmur, a seamless loop
  whistle_start  one referee's whistle blast
  whistle_end    three blasts, the last one long
  tap            a short menu click
  retry          a quick rising blip (tap to retry)
  star_1..3      a bell for each star shown, rising
  locked         a dull low double knock (a stage not open yet)
  fanfare        a brass arpeggio and chord (every stage cleared)
  music_menu     the menus' music, a calm seamless loop of four bars
  music_play     the stages' music, a driving seamless loop of four bars

Usage: tools/synth_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def env_exp(n, decay):
    return [math.exp(-i / (decay * RATE)) for i in range(n)]


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y, s = [], 0.0
    for v in x:
        s += a * (v - s)
        y.append(s)
    return y


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def sweep(n, f0, f1, curve=3.0):
    out, phase = [], 0.0
    for i in range(n):
        t = i / max(n - 1, 1)
        f = f1 + (f0 - f1) * math.exp(-curve * t)
        phase += 2.0 * math.pi * f / RATE
        out.append(math.sin(phase))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def scale(x, g):
    return [v * g for v in x]


def mul(x, e):
    return [a * b for a, b in zip(x, e)]


def normalise(x, peak=0.85):
    m = max(abs(v) for v in x) or 1.0
    return [v * peak / m for v in x]


def loudest_db(x, rate=RATE, window=0.05):
    k = max(1, int(window * rate))
    acc = sum(v * v for v in x[:k])
    best = acc
    for i in range(k, len(x)):
        acc += x[i] * x[i] - x[i - k] * x[i - k]
        best = max(best, acc)
    return 10.0 * math.log10(max(best / k, 1e-12))


def to_level(x, db, rate=RATE, ceiling=0.97):
    """Scales x so its loudest 50 ms is at `db` dBFS; peaks above the ceiling are rounded off."""
    y = list(x)
    for _ in range(6):
        g = 10.0 ** ((db - loudest_db(y, rate)) / 20.0)
        y = [v * g for v in y]
        if max(abs(v) for v in y) <= ceiling:
            break
        y = [ceiling * math.tanh(v / ceiling) for v in y]
    return y


def fade_edges(x, ms=4):
    k = int(RATE * ms / 1000)
    y = list(x)
    for i in range(min(k, len(y))):
        g = i / k
        y[i] *= g
        y[-1 - i] *= g
    return y


def kick(rng):
    n = int(0.22 * RATE)
    body = mul(sweep(n, 170.0, 48.0, 6.0), env_exp(n, 0.06))
    click = mul(lowpass(noise(n, rng), 3500.0), env_exp(n, 0.006))
    return normalise(mix(body, scale(click, 0.9)))


def receive(rng):
    n = int(0.14 * RATE)
    body = mul(sweep(n, 210.0, 90.0, 5.0), env_exp(n, 0.035))
    brush = mul(bandpass(noise(n, rng), 300.0, 2000.0), env_exp(n, 0.01))
    return normalise(mix(body, scale(brush, 0.5)), 0.6)


def knock(rng):
    n = int(0.35 * RATE)
    thud = mul(sweep(n, 120.0, 40.0, 4.0), env_exp(n, 0.09))
    crack = mul(lowpass(noise(n, rng), 2500.0), env_exp(n, 0.03))
    return normalise(mix(thud, scale(crack, 1.2)))


def post(rng):
    n = int(0.9 * RATE)
    partials = [(523.0, 1.0, 0.35), (1310.0, 0.6, 0.22), (2170.0, 0.45, 0.15), (3400.0, 0.3, 0.09)]
    tone = mix(*[mul([a * math.sin(2 * math.pi * f * i / RATE) for i in range(n)], env_exp(n, d)) for f, a, d in partials])
    hit = mul(lowpass(noise(n, rng), 5000.0), env_exp(n, 0.004))
    return normalise(mix(tone, scale(hit, 0.6)), 0.75)


def crowd_bed(n, rng, lo=350.0, hi=1800.0):
    bed = bandpass(noise(n, rng), lo, hi)
    # Many voices: a slow, uneven swell of the level.
    mod_points = [rng.uniform(0.6, 1.0) for _ in range(int(n / RATE * 6) + 2)]
    mod = []
    for i in range(n):
        p = i / RATE * 6
        k = int(p)
        f = p - k
        mod.append(mod_points[k] * (1 - f) + mod_points[k + 1] * f)
    return mul(bed, mod)


def goal(rng):
    n = int(2.6 * RATE)
    cheer = crowd_bed(n, rng, 450.0, 2600.0)
    shape = []
    for i in range(n):
        t = i / RATE
        shape.append(min(t / 0.25, 1.0) * (1.0 if t < 1.2 else math.exp(-(t - 1.2) / 0.5)))
    return normalise(fade_edges(mul(cheer, shape)), 0.8)


def crowd(rng):
    n = int(4.0 * RATE)
    x = crowd_bed(n + int(0.5 * RATE), rng, 250.0, 1300.0)
    # Seamless loop: the last half second is cross-faded into the start.
    k = int(0.5 * RATE)
    body = x[:n]
    tail = x[n:n + k]
    for i in range(k):
        g = i / k
        body[i] = body[i] * g + tail[i] * (1 - g)
    return normalise(body, 0.35)


def whistle(seconds, rng):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 2900.0 + 120.0 * math.sin(2 * math.pi * 32.0 * t)  # the pea's trill
        phase += 2 * math.pi * f / RATE
        a = min(t / 0.02, 1.0) * min((seconds - t) / 0.03, 1.0)
        out.append(a * math.sin(phase))
    breath = bandpass(noise(n, rng), 2000.0, 6000.0)
    return mix(out, scale(breath, 0.15))


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def whistle_start(rng):
    return normalise(whistle(0.45, rng), 0.55)


def whistle_end(rng):
    return normalise(whistle(0.22, rng) + silence(0.12) + whistle(0.22, rng) + silence(0.12) + whistle(0.7, rng), 0.55)


def tap(rng):
    n = int(0.05 * RATE)
    tone = mul([math.sin(2 * math.pi * 1250.0 * i / RATE) for i in range(n)], env_exp(n, 0.012))
    return normalise(tone, 0.4)


def retry(rng):
    n = int(0.22 * RATE)
    tone = mul(sweep(n, 900.0, 420.0, 4.0)[::-1], env_exp(n, 0.07))
    click = mul(highpass(noise(n, rng), 2000.0), env_exp(n, 0.003))
    return mix(tone, scale(click, 0.2))


def bell(freq, seconds, decay):
    n = int(seconds * RATE)
    partials = [(1.0, 1.0, 1.0), (2.76, 0.45, 0.5), (5.4, 0.25, 0.3)]
    return mix(*[mul([a * math.sin(2 * math.pi * freq * r * i / RATE) for i in range(n)], env_exp(n, decay * d)) for r, a, d in partials])


def star_1(rng):
    return bell(659.3, 0.6, 0.22)


def star_2(rng):
    return bell(784.0, 0.6, 0.22)


def star_3(rng):
    return mix(bell(1046.5, 0.8, 0.3), scale(bell(1318.5, 0.8, 0.25), 0.5))


def locked(rng):
    def thunk(f, seconds):
        n = int(seconds * RATE)
        square = [1.0 if math.sin(2 * math.pi * f * i / RATE) >= 0 else -1.0 for i in range(n)]
        return mul(lowpass(square, 700.0), env_exp(n, 0.035))
    return thunk(190.0, 0.11) + silence(0.03) + thunk(150.0, 0.16)


def brass(freq, seconds, rate=RATE):
    n = int(seconds * rate)
    saw = [((freq * i / rate) % 1.0) * 2.0 - 1.0 for i in range(n)]
    a = [min(i / (0.03 * rate), 1.0) * math.exp(-i / (seconds * 0.8 * rate)) for i in range(n)]
    return mul(lowpass(saw, 1800.0), a)


def fanfare(rng):
    notes = [(523.3, 0.14), (659.3, 0.14), (784.0, 0.14)]
    out = []
    for f, d in notes:
        out += brass(f, d)
    chord = mix(brass(523.3, 1.3), brass(659.3, 1.3), brass(784.0, 1.3), scale(brass(1046.5, 1.3), 0.6))
    return out + chord


MUSIC_RATE = 11025
NOTE = {name: 440.0 * 2 ** ((i - 9) / 12) for i, name in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def pitch(name, octave):
    return NOTE[name] * 2 ** (octave - 4)


class Loop:
    """A seamless loop: a note's tail that runs past the end is added at the start."""

    def __init__(self, beats, bpm):
        self.beat = 60.0 / bpm
        self.n = int(round(beats * self.beat * MUSIC_RATE))
        self.x = [0.0] * self.n

    def add(self, at_beat, samples, gain=1.0):
        start = int(round(at_beat * self.beat * MUSIC_RATE))
        for i, v in enumerate(samples):
            self.x[(start + i) % self.n] += v * gain


def tone(freq, seconds, attack, decay, harmonics=((1, 1.0),)):
    n = int(seconds * MUSIC_RATE)
    out = []
    for i in range(n):
        t = i / MUSIC_RATE
        a = min(t / attack, 1.0) * math.exp(-t / decay) * min((seconds - t) / 0.02, 1.0)
        out.append(a * sum(g * math.sin(2 * math.pi * freq * h * t) for h, g in harmonics))
    return out


def drum(f0, f1, seconds, decay):
    n = int(seconds * MUSIC_RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / MUSIC_RATE
        phase += 2 * math.pi * (f1 + (f0 - f1) * math.exp(-t / 0.03)) / MUSIC_RATE
        out.append(math.sin(phase) * math.exp(-t / decay))
    return out


def hat(rng, seconds, decay):
    n = int(seconds * MUSIC_RATE)
    return mul(highpass(noise(n, rng), 3000.0), [math.exp(-i / (decay * MUSIC_RATE)) for i in range(n)])


def music_menu(rng):
    # C, A minor, F, G: one bar each, an easy pad, a walking bass and a plucked arpeggio.
    loop = Loop(16, 112)
    chords = [("C", "E", "G"), ("A", "C", "E"), ("F", "A", "C"), ("G", "B", "D")]
    pluck = ((1, 1.0), (2, 0.3), (3, 0.1))
    for bar, chord in enumerate(chords):
        b = bar * 4
        for note in chord:
            loop.add(b, tone(pitch(note, 4), 4 * loop.beat, 0.4, 3.0), 0.16)
        loop.add(b, tone(pitch(chord[0], 2), 1.8 * loop.beat, 0.01, 0.5, ((1, 1.0), (2, 0.4))), 0.5)
        loop.add(b + 2, tone(pitch(chord[2], 2), 1.8 * loop.beat, 0.01, 0.5, ((1, 1.0), (2, 0.4))), 0.45)
        arp = [chord[0], chord[1], chord[2], chord[1]] * 2
        for k, note in enumerate(arp):
            loop.add(b + k * 0.5, tone(pitch(note, 5), 0.45, 0.005, 0.18, pluck), 0.22)
        for k in range(4):
            loop.add(b + k + 0.5, hat(rng, 0.05, 0.015), 0.06)
    return loop.x


def music_play(rng):
    # A minor, F, C, G at a running pace: drums on every beat, an eighth-note bass and chord stabs.
    loop = Loop(16, 138)
    chords = [("A", "C", "E"), ("F", "A", "C"), ("C", "E", "G"), ("G", "B", "D")]
    stab = ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12))
    for bar, chord in enumerate(chords):
        b = bar * 4
        for k in range(4):
            loop.add(b + k, drum(150.0, 50.0, 0.25, 0.08), 0.6)
            loop.add(b + k + 0.5, hat(rng, 0.06, 0.02), 0.12)
        for k in (1, 3):
            loop.add(b + k, mul(bandpass(noise(int(0.15 * MUSIC_RATE), rng), 900.0, 4000.0), [math.exp(-i / (0.04 * MUSIC_RATE)) for i in range(int(0.15 * MUSIC_RATE))]), 0.35)
        for k in range(8):
            octave = 2 if k % 2 == 0 else 3
            loop.add(b + k * 0.5, tone(pitch(chord[0], octave), 0.45 * loop.beat, 0.005, 0.25, ((1, 1.0), (2, 0.5), (3, 0.2))), 0.32)
        for at in (0.0, 1.5, 3.0):
            for note in chord:
                loop.add(b + at, tone(pitch(note, 4), 0.4 * loop.beat, 0.005, 0.12, stab), 0.09)
    return loop.x


# Loudest 50 ms of each sound, dBFS: the mix of the game.
LEVELS = {
    "goal": -5.0,
    "fanfare": -9.0,
    "whistle_start": -11.0,
    "whistle_end": -11.0,
    "knock": -12.0,
    "kick": -13.0,
    "post": -14.0,
    "star_1": -14.0,
    "star_2": -14.0,
    "star_3": -13.0,
    "locked": -15.0,
    "receive": -16.0,
    "retry": -16.0,
    "crowd": -21.0,
    "tap": -25.0,
    "music_menu": -19.0,
    "music_play": -18.0,
}
LOOPS = {"crowd", "music_menu", "music_play"}
SOUNDS = [kick, receive, knock, post, goal, crowd, whistle_start, whistle_end, tap, retry, star_1, star_2, star_3, locked,
          fanfare, music_menu, music_play]


def write(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "sounds")
    os.makedirs(out, exist_ok=True)
    total = 0
    for make in SOUNDS:
        rng = random.Random(make.__name__)
        path = os.path.join(out, make.__name__ + ".wav")
        name = make.__name__
        rate = MUSIC_RATE if name.startswith("music_") else RATE
        samples = make(rng)
        if name not in LOOPS:
            samples = fade_edges(samples)
        write(path, to_level(samples, LEVELS[name], rate), rate)
        total += os.path.getsize(path)
        print(f"{path}: {os.path.getsize(path)} bytes")
    print(f"{total} bytes in all")


if __name__ == "__main__":
    main()

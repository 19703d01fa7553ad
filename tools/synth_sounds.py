#!/usr/bin/env python3
"""Synthesises the game's sounds as 16-bit mono WAV files (22 050 Hz) into content/sounds/.

Every sound is made here from sine waves and filtered noise with a fixed random seed, so the
output is the same on every run:
  kick           a low thump with a leather click
  receive        a softer, shorter thump (the ball met by a foot)
  knock          a heavy body hit
  post           the ring of a metal goal frame
  goal           a crowd cheer swelling and fading
  crowd          the crowd's murmur, a seamless loop
  whistle_start  one referee's whistle blast
  whistle_end    three blasts, the last one long
  tap            a short menu click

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


SOUNDS = [kick, receive, knock, post, goal, crowd, whistle_start, whistle_end, tap]


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "sounds")
    os.makedirs(out, exist_ok=True)
    total = 0
    for make in SOUNDS:
        rng = random.Random(make.__name__)
        path = os.path.join(out, make.__name__ + ".wav")
        write(path, fade_edges(make(rng)) if make is not crowd else make(rng))
        total += os.path.getsize(path)
        print(f"{path}: {os.path.getsize(path)} bytes")
    print(f"{total} bytes in all")


if __name__ == "__main__":
    main()

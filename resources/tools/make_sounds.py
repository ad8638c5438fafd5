#!/usr/bin/env python3
"""Writes Tavinel's built-in sounds as WAV files (PCM, 16-bit, mono, 22050 Hz).

Usage: python3 resources/tools/make_sounds.py

  sounds/alarm-low.wav    low price alarm: a falling two-tone, 0.4 s
  sounds/alarm-high.wav   high price alarm: a rising two-tone, 0.4 s
  sounds/about-chime.wav  played first when the About box opens: a short bell chime, 0.5 s
  sounds/about-echo.wav   played after it: a softer, lower echo of the chime, 0.6 s

Only the standard library is used; the output is the same on every run.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "sounds")


def envelope(i, n, attack, release):
    """Linear attack and release in samples, so no tone starts or ends with a click."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - 1 - i) / release) if release else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, level, attack=0.006, release=0.03):
    """A tone with a little of its second and third harmonic, so it cuts through on small speakers."""
    n = int(RATE * seconds)
    at, rel = int(RATE * attack), int(RATE * release)
    out = []
    for i in range(n):
        t = i / RATE
        v = (math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
             + 0.1 * math.sin(6 * math.pi * freq * t)) / 1.35
        out.append(level * envelope(i, n, at, rel) * v)
    return out


def two_tone(first, second, level=0.6):
    gap = [0.0] * int(RATE * 0.02)
    return tone(first, 0.18, level) + gap + tone(second, 0.2, level)


def bell(partials, seconds, level, decay):
    """Struck bell: inharmonic partials, each dying away at its own rate."""
    n = int(RATE * seconds)
    at, rel = int(RATE * 0.002), int(RATE * 0.05)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for freq, amp, speed in partials:
            v += amp * math.exp(-decay * speed * t) * math.sin(2 * math.pi * freq * t)
        out.append(level * envelope(i, n, at, rel) * v)
    return out


def chime():
    base = 1046.5  # C6
    return bell([(base, 0.55, 1.0), (base * 2.0, 0.2, 1.6), (base * 2.76, 0.15, 2.2), (base * 5.4, 0.06, 3.5)],
                0.5, 0.8, 6.0)


def echo():
    base = 784.0  # G5, under the chime
    return bell([(base, 0.6, 1.0), (base * 1.5, 0.25, 1.4), (base * 2.0, 0.1, 2.0)], 0.6, 0.35, 5.0)


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    if peak > 0.98:
        samples = [s * 0.98 / peak for s in samples]
    data = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    print("%s: %.3f s, %d bytes" % (name, len(samples) / RATE, os.path.getsize(path)))


def main():
    write("alarm-low.wav", two_tone(587.3, 440.0))    # D5 then A4
    write("alarm-high.wav", two_tone(659.3, 987.8))   # E5 then B5
    write("about-chime.wav", chime())
    write("about-echo.wav", echo())
    return 0


if __name__ == "__main__":
    sys.exit(main())

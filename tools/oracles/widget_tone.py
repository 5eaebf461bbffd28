#!/usr/bin/python3
"""A 440 Hz tone for the audio player's sound check (widget/toolwidget/musicplayer).

Run with Debian's interpreter:  /usr/bin/python3 tools/oracles/widget_tone.py
Writes tests/data/widget/sound/tone440.wav (mono, 16-bit, 44.1 kHz, one second at half of full
scale, 10 ms ramps so that the edges do not click) and tone440.json: its duration, pitch and
RMS level, and the level expected from the player at its volume of 0.5 (linear).
"""
import json
import os

import numpy as np
from scipy.io import wavfile

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "widget", "sound")
RATE = 44100
SECONDS = 1.0
FREQ = 440.0
AMPLITUDE = 0.5
RAMP = 0.010


def main():
    n = int(RATE * SECONDS)
    t = np.arange(n) / RATE
    tone = AMPLITUDE * np.sin(2 * np.pi * FREQ * t)
    ramp = int(RATE * RAMP)
    envelope = np.ones(n)
    envelope[:ramp] = np.linspace(0.0, 1.0, ramp)
    envelope[-ramp:] = np.linspace(1.0, 0.0, ramp)
    pcm = np.round(tone * envelope * 32767).astype(np.int16)
    os.makedirs(OUT, exist_ok=True)
    wavfile.write(os.path.join(OUT, "tone440.wav"), RATE, pcm)

    # The level is measured away from the ramps, as the test does.
    steady = pcm[ramp:-ramp].astype(np.float64) / 32768.0
    rms = float(np.sqrt(np.mean(steady**2)))
    spectrum = np.abs(np.fft.rfft(steady * np.hanning(steady.size)))
    pitch = float(np.fft.rfftfreq(steady.size, 1.0 / RATE)[np.argmax(spectrum)])
    ref = {
        "file": "tone440.wav",
        "rate": RATE,
        "duration_ms": int(round(SECONDS * 1000)),
        "frequency": FREQ,
        "fft_peak": pitch,
        "rms": rms,
        "volume": 0.5,
        "played_rms": 0.5 * rms,
        "ramp_ms": int(round(RAMP * 1000)),
    }
    with open(os.path.join(OUT, "tone440.json"), "w") as f:
        json.dump(ref, f, indent=4)
        f.write("\n")


if __name__ == "__main__":
    main()

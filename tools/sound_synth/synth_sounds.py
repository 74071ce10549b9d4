#!/usr/bin/env python3
"""Synthesises every sound of Lumen Drift into assets/sounds/ (16-bit mono WAV) and prints a
level report per file: peak, RMS, loudness, clipped samples and edge values.

    python3 tools/sound_synth/synth_sounds.py [--out DIR] [--only NAME ...] [--check]

--check analyses the files already in the folder without writing anything. Every random choice
uses a fixed seed, so a run reproduces the same files bit for bit."""

import argparse
import math
import pathlib
import random
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import dsp  # noqa: E402
from dsp import TAU, add_into, biquad, biquad_sweep, exp_env, multiply, noise, partials  # noqa: E402

SR = 44100
MUSIC_SR = 44100


def finish(x, sr, peak_db, fade_in=0.0005, fade_out=0.015, trim=True):
    x = dsp.dc_block(x, sr)
    if trim:
        x = dsp.trim_tail(x, sr)
    return dsp.normalise(dsp.fade(x, sr, fade_in, fade_out), peak_db)


def burst(seconds, sr, seed, kind, f, q, tau, attack=0.0002):
    """A short filtered noise hit."""
    n = biquad(noise(seconds, sr, seed), kind, f, q, sr)
    return multiply(n, exp_env(len(n), sr, tau, attack))


def shaped(x, sr, env_at):
    return [v * env_at(i / sr) for i, v in enumerate(x)]


def ep_note(sr, f, dur, vel=1.0, release=0.3, bend=None, brightness=1.0):
    """Electric-piano note: a 1:1 FM pair whose index falls after the strike, a short tine
    'bark' an octave and a fifth up, and a detuned sine beside it for width."""
    n = dsp.samples(dur + release, sr)
    nd = dsp.samples(dur, sr)
    tau = min(2.6, max(0.9, 1.6 * math.sqrt(220.0 / f)))
    k_amp = math.exp(-1.0 / (tau * sr))
    k_idx = math.exp(-1.0 / (0.45 * sr))
    k_tine = math.exp(-1.0 / (0.03 * sr))
    k_rel = math.exp(-1.0 / (release / 5.0 * sr))
    inc = TAU * f / sr
    inc2 = inc * 2 ** (5.0 / 1200)
    inc_t = inc * 3.0
    attack = dsp.samples(0.004, sr)
    idx0 = (0.35 + 0.9 * vel) * brightness
    amp = 1.0
    idx = 1.0
    tine = 0.05 * vel * brightness
    rel = 1.0
    ph = ph2 = pht = 0.0
    sin = math.sin
    out = [0.0] * n
    for i in range(n):
        b = bend[i] if bend is not None and i < len(bend) else 1.0
        y = sin(ph + (0.12 + idx0 * idx) * sin(ph)) + 0.35 * sin(ph2) + tine * sin(pht)
        a = amp * rel * (i / attack if i < attack else 1.0)
        out[i] = y * a * vel
        ph += inc * b
        ph2 += inc2 * b
        pht += inc_t * b
        amp *= k_amp
        idx *= k_idx
        tine *= k_tine
        if i >= nd:
            rel *= k_rel
    return dsp.end_fade(out, sr)


def bell(sr, f, dur, amp=1.0, bright=1.0, seed=0):
    """Soft bell: a slightly detuned fundamental pair (slow beating) over quiet upper partials.
    `dur` sets the decay; the buffer runs on until the ring has died away."""
    parts = [
        (1.0, 0.65 * amp, dur * 0.50, -2.5),
        (1.0, 0.45 * amp, dur * 0.45, 3.0),
        (2.0, 0.28 * amp * bright, dur * 0.22, 1.0),
        (3.0, 0.10 * amp * bright, dur * 0.13),
        (4.16, 0.06 * amp * bright, dur * 0.08),
        (5.43, 0.03 * amp * bright, dur * 0.05),
    ]
    return partials(dur * 2.2, sr, f, parts, attack=0.0025, seed=seed)


# ---- effects --------------------------------------------------------------------------------

def ball_hit(sr):
    # Two resin balls: a very short bright crack and a few high, fast-dying resonances.
    x = partials(0.1, sr, 1.0, [(2950, 1.0, 0.012), (5150, 0.55, 0.007), (7400, 0.30, 0.004),
                                (10300, 0.15, 0.0025), (1250, 0.40, 0.008)], attack=0.0003, seed=11)
    crack = burst(0.01, sr, 12, "bandpass", 4500, 0.9, 0.0012)
    add_into(x, crack, 0, sr, 1.6)
    x = dsp.reverb(x, sr, room=0.2, damp=0.7, wet=0.035, tail=0.12, predelay=0.003)
    return finish(x, sr, -3.0, fade_out=0.01)


def ball_hit_wall(sr):
    # The cushion: a low thump with a quick downward pitch settle, dull noise, a woody knock.
    x = partials(0.25, sr, 1.0, [(150, 1.0, 0.045), (310, 0.45, 0.025), (620, 0.32, 0.014),
                                 (1150, 0.12, 0.006)],
                 bend=lambda t: 1 + 0.5 * math.exp(-t / 0.012), attack=0.001)
    add_into(x, burst(0.05, sr, 21, "lowpass", 1400, 0.7, 0.010, 0.0005), 0, sr, 0.55)
    add_into(x, partials(0.02, sr, 2100, [(1, 0.12, 0.003)], attack=0.0003), 0, sr)
    x = dsp.reverb(x, sr, room=0.4, damp=0.6, wet=0.07, tail=0.25, predelay=0.005)
    return finish(x, sr, -4.0)


def ball_hit_spring(sr):
    # Boing: the pitch drops from high onto the spring's note and wobbles as the coil settles.
    def bend(t):
        return (1 + 1.1 * math.exp(-t / 0.035)) * (1 + 0.07 * math.sin(TAU * 13 * t) * math.exp(-t / 0.3))
    x = partials(0.7, sr, 165, [(1, 1.0, 0.22), (2, 0.32, 0.15), (3, 0.14, 0.09), (4.1, 0.05, 0.05)],
                 bend=bend, attack=0.002)
    add_into(x, partials(0.3, sr, 1.0, [(2350, 0.08, 0.05), (3720, 0.05, 0.035), (5400, 0.03, 0.02)],
                         attack=0.0005, seed=3), 0, sr)
    add_into(x, partials(0.08, sr, 420, [(1, 0.35, 0.012), (2.3, 0.15, 0.006)], attack=0.0005), 0, sr)
    x = dsp.reverb(x, sr, room=0.5, damp=0.4, wet=0.12, tail=0.4)
    return finish(x, sr, -7.5, fade_out=0.04)


def ball_slide(sr):
    # A soft swish rising in pitch as the slide speeds the ball up.
    d = 0.5
    n = noise(d, sr, 41)

    def f(t):
        return 700 + 2600 * (t / d) ** 0.8
    y = biquad_sweep(n, "bandpass", f, 1.1, sr)
    add_into(y, biquad_sweep(n, "bandpass", lambda t: 2 * f(t), 1.6, sr), 0, sr, 0.4)
    add_into(y, biquad(noise(d, sr, 42), "lowpass", 220, 0.7, sr), 0, sr, 0.5)

    def env(t):
        return (t / 0.15) ** 1.5 if t < 0.15 else math.exp(-(t - 0.15) / 0.12)
    y = shaped(y, sr, env)
    y = dsp.reverb(y, sr, room=0.5, damp=0.5, wet=0.10, tail=0.3)
    return finish(y, sr, -8.0, fade_in=0.005, fade_out=0.05)


def ball_in_pocket(sr):
    # A hollow knock as the ball drops, a short roll down the pocket, a soft settle at the end.
    x = partials(0.25, sr, 1.0, [(260, 1.0, 0.07), (610, 0.55, 0.04), (1230, 0.25, 0.02),
                                 (2400, 0.08, 0.008)],
                 bend=lambda t: 1 + 0.08 * math.exp(-t / 0.01), attack=0.0008, seed=5)
    add_into(x, burst(0.012, sr, 51, "lowpass", 2500, 0.7, 0.0025), 0, sr, 0.5)
    rng = random.Random(52)
    t, amp = 0.07, 0.45
    while t < 0.40:
        tick = partials(0.03, sr, 1.0, [(rng.uniform(300, 420), amp, 0.008),
                                        (rng.uniform(800, 1000), amp * 0.4, 0.004)], attack=0.0005)
        add_into(x, tick, t, sr)
        t += rng.uniform(0.012, 0.028) * (1 + (t - 0.07) * 1.5)
        amp *= 0.86
    rumble = biquad(noise(0.35, sr, 53), "lowpass", 350, 0.7, sr)
    rumble = shaped(rumble, sr, lambda u: min(1.0, u / 0.05) * math.exp(-u / 0.12))
    add_into(x, rumble, 0.07, sr, 0.5)
    add_into(x, partials(0.12, sr, 240, [(1, 0.3, 0.04), (2.4, 0.1, 0.015)], attack=0.001), 0.43, sr)
    x = dsp.reverb(x, sr, room=0.55, damp=0.7, wet=0.15, tail=0.4, predelay=0.005)
    return finish(x, sr, -4.0, fade_out=0.03)


def cue_shoot(sr):
    # The stick's short swing, the leather tip's soft tock on the ball, a little air after.
    x = []
    lead = biquad_sweep(noise(0.04, sr, 71), "bandpass", lambda t: 1200 + 45000 * t, 1.0, sr)
    lead = shaped(lead, sr, lambda t: (t / 0.035) ** 2 if t < 0.035 else 0.0)
    add_into(x, lead, 0, sr, 0.25)
    tock = partials(0.1, sr, 1.0, [(1700, 1.0, 0.018), (2950, 0.5, 0.011), (720, 0.6, 0.02),
                                   (4600, 0.2, 0.005)], attack=0.0004)
    add_into(x, tock, 0.035, sr)
    add_into(x, burst(0.004, sr, 72, "highpass", 1500, 0.7, 0.0008), 0.035, sr, 0.4)
    air = burst(0.25, sr, 73, "bandpass", 2500, 0.8, 0.05, 0.01)
    add_into(x, air, 0.04, sr, 0.12)
    x = dsp.reverb(x, sr, room=0.3, damp=0.6, wet=0.04, tail=0.2)
    return finish(x, sr, -3.0, fade_in=0.003, fade_out=0.03)


def woosh(sr):
    # An airy sweep for the celebration: two band-passed noise layers rising and easing off.
    d = 0.8
    n = noise(d, sr, 61)

    def f(t):
        return 400 + 4200 * math.sin(math.pi * min(1.0, t / d) * 0.9) ** 2
    y = biquad_sweep(n, "bandpass", f, 2.2, sr)
    add_into(y, biquad_sweep(n, "bandpass", lambda t: 1.5 * f(t), 3.0, sr), 0, sr, 0.5)

    def env(t):
        return (t / 0.45) ** 2 if t < 0.45 else math.cos(0.5 * math.pi * (t - 0.45) / (d - 0.45)) ** 2
    y = shaped(y, sr, env)
    y = dsp.reverb(y, sr, room=0.6, damp=0.4, wet=0.12, tail=0.5)
    return finish(y, sr, -6.0, fade_in=0.01, fade_out=0.05)


def level_start(sr):
    # Three quick rising bell notes (D5, A5, D6).
    x = []
    for i, (note, amp) in enumerate([(74, 0.7), (81, 0.8), (86, 1.0)]):
        add_into(x, bell(sr, dsp.midi_hz(note), 0.9, amp, seed=80 + i), 0.07 * i, sr)
    x = dsp.reverb(x, sr, room=0.7, damp=0.35, wet=0.30, tail=1.0)
    return finish(x, sr, -6.0, fade_out=0.1)


def level_complete(sr):
    # A D major arpeggio on soft bells, a warm chord under it, a high shimmer and a long tail.
    x = []
    for i, note in enumerate([74, 78, 81, 86]):
        add_into(x, bell(sr, dsp.midi_hz(note), 1.8, 0.6 + 0.12 * i, seed=90 + i), 0.11 * i, sr)
    add_into(x, bell(sr, dsp.midi_hz(90), 1.2, 0.25, bright=0.6, seed=95), 0.33, sr)
    for j, note in enumerate([62, 66, 69]):
        add_into(x, ep_note(sr, dsp.midi_hz(note), 1.3, vel=0.35, release=0.6, brightness=0.6),
                 0.44 + 0.015 * j, sr, 0.35)
    x = dsp.echo(x, sr, delay=0.25, feedback=0.25, mix=0.18, tail=0.6)
    x = dsp.reverb(x, sr, room=0.82, damp=0.3, wet=0.35, tail=2.0)
    return finish(x, sr, -4.0, fade_out=0.2)


def level_failed(sr):
    # Two soft notes falling a minor third (G4 to E4) over a faint E minor shade; the last one
    # sags a little in pitch as it fades.
    x = []
    add_into(x, ep_note(sr, dsp.midi_hz(67), 0.35, vel=0.6, release=0.35, brightness=0.5), 0, sr)
    n = dsp.samples(1.4, sr)
    sag = [2 ** (-0.25 * min(1.0, max(0.0, (i / sr - 0.3) / 0.6)) / 12) for i in range(n)]
    add_into(x, ep_note(sr, dsp.midi_hz(64), 0.9, vel=0.65, release=0.5, bend=sag, brightness=0.5), 0.32, sr)
    for j, note in enumerate([52, 59]):
        add_into(x, ep_note(sr, dsp.midi_hz(note), 0.9, vel=0.3, release=0.5, brightness=0.3),
                 0.32 + 0.02 * j, sr, 0.4)
    x = dsp.reverb(x, sr, room=0.7, damp=0.45, wet=0.25, tail=1.0)
    return finish(x, sr, -7.0, fade_out=0.15)


def coin(sr):
    # Two bright notes (B5 then E6) in a soft square tone, with a scatter of sparkles.
    x = []
    odd = [(1, 1.0, 0.0), (3, 0.22, 0.0), (5, 0.08, 0.0)]
    for note, at, tau, dur in [(83, 0.0, 0.06, 0.09), (88, 0.075, 0.3, 0.6)]:
        parts = [(r, a, tau * (1.0 if r == 1 else 0.5)) for r, a, _ in odd]
        add_into(x, partials(dur, sr, dsp.midi_hz(note), parts, attack=0.002), at, sr, 0.7)
    rng = random.Random(31)
    for _ in range(7):
        ping = partials(0.12, sr, rng.uniform(4000, 8000), [(1, rng.uniform(0.08, 0.15), 0.03)],
                        attack=0.001)
        add_into(x, ping, rng.uniform(0.08, 0.4), sr)
    x = dsp.reverb(x, sr, room=0.5, damp=0.3, wet=0.2, tail=0.6)
    return finish(x, sr, -10.0, fade_out=0.08)


def key(sr):
    # A little jingle of keys: a few metal pings with inharmonic partials.
    x = []
    rng = random.Random(33)
    times = sorted(rng.uniform(0.0, 0.25) for _ in range(7))
    times[0] = 0.0
    for i, t in enumerate(times):
        f = rng.uniform(2300, 3600)
        a = rng.uniform(0.5, 1.0) * (0.9 ** i)
        ping = partials(0.2, sr, f, [(1, a, 0.12), (2.76, a * 0.5, 0.06), (5.40, a * 0.25, 0.03),
                                     (8.93, a * 0.12, 0.015)], attack=0.0005, seed=100 + i)
        add_into(x, ping, t, sr)
        add_into(x, burst(0.003, sr, 200 + i, "highpass", 3000, 0.7, 0.0005), t, sr, 0.2 * a)
    x = dsp.reverb(x, sr, room=0.4, damp=0.4, wet=0.12, tail=0.4)
    return finish(x, sr, -8.0, fade_out=0.06)


def screw_rotation(sr):
    # A ratchet turning: clicks speeding up a little, alternating strong and weak.
    x = []
    t, gap, i = 0.0, 0.045, 0
    while t < 0.45:
        a = 1.0 if i % 2 == 0 else 0.7
        click = burst(0.006, sr, 300 + i, "bandpass", 3200, 3.0, 0.0012, 0.0002)
        add_into(x, click, t, sr, 2.0 * a)
        add_into(x, partials(0.02, sr, 1.0, [(1850, 0.5 * a, 0.005), (4100, 0.25 * a, 0.002)],
                             attack=0.0003), t, sr)
        t += gap
        gap = max(0.028, gap * 0.95)
        i += 1
    x = dsp.reverb(x, sr, room=0.3, damp=0.5, wet=0.08, tail=0.2)
    return finish(x, sr, -5.0, fade_out=0.03)


def ui_click(sr):
    # A rounded pop: a short chirp falling onto 1.1 kHz with an octave below for body.
    x = partials(0.12, sr, 1100, [(1, 1.0, 0.026), (2.0, 0.18, 0.01), (0.5, 0.4, 0.018)],
                 bend=lambda t: 1 + 0.25 * math.exp(-t / 0.004), attack=0.0006)
    add_into(x, burst(0.0015, sr, 401, "highpass", 2500, 0.7, 0.0004), 0, sr, 0.25)
    x = dsp.reverb(x, sr, room=0.2, damp=0.5, wet=0.05, tail=0.12)
    return finish(x, sr, -5.0, fade_out=0.02)


def ui_tick(sr):
    x = partials(0.04, sr, 1.0, [(3300, 1.0, 0.004), (6100, 0.4, 0.0025), (1650, 0.3, 0.003)],
                 attack=0.0003)
    add_into(x, burst(0.0007, sr, 402, "highpass", 3000, 0.7, 0.0002), 0, sr, 0.3)
    return finish(x, sr, -10.0, fade_out=0.008)


def teleport(sr):
    # A shimmer: a cluster of partials gliding up an octave with a fast tremolo and a noise swirl.
    d = 1.0
    bend = [2 ** (((i / sr) / d) ** 0.7) for i in range(dsp.samples(d, sr))]
    x = partials(d, sr, 600, [(1, 0.5, 0.6, -6), (1.5, 0.35, 0.5, 5), (2, 0.3, 0.45), (3, 0.2, 0.35),
                              (4, 0.12, 0.3), (5.04, 0.08, 0.25), (6, 0.05, 0.2)],
                 bend=bend, attack=0.002, seed=7)
    swirl = biquad_sweep(noise(d, sr, 501), "bandpass", lambda t: 2000 + 6000 * t / d, 4.0, sr)
    add_into(x, swirl, 0, sr, 0.6)

    def env(t):
        trem = 1 - 0.5 * (0.5 + 0.5 * math.sin(TAU * 16 * t))
        return min(1.0, t / 0.15) * max(0.0, 1 - t / d) ** 1.5 * trem
    x = shaped(x, sr, env)
    x = dsp.reverb(x, sr, room=0.8, damp=0.3, wet=0.3, tail=1.0)
    return finish(x, sr, -7.0, fade_in=0.005, fade_out=0.1)


# ---- menu music -----------------------------------------------------------------------------

BPM = 90.0
BEAT = 60.0 / BPM
BARS = 8
SWING = 0.08  # off-beat eighths land this many beats late

# Dmaj9 - Bm9 - Gmaj9 - A13, rootless voicings that move by step; bass roots below.
CHORDS = [[54, 57, 61, 64], [54, 57, 59, 62], [55, 59, 62, 66], [55, 61, 64, 66]]
BASS = [38, 35, 31, 33]
# Second half: a vibraphone line over the same changes (bar, beat, note, beats).
MELODY = [
    (4, 0.5, 78, 1.0), (4, 1.5, 76, 0.5), (4, 2.5, 69, 1.5),
    (5, 0.5, 74, 1.0), (5, 1.5, 73, 0.5), (5, 2.5, 71, 1.5),
    (6, 0.5, 71, 0.5), (6, 1.0, 74, 0.5), (6, 1.5, 78, 1.0), (6, 3.0, 76, 1.0),
    (7, 0.5, 73, 1.0), (7, 1.5, 76, 0.5), (7, 2.5, 69, 1.5),
]


def beat_time(bar, beat):
    swung = beat + (SWING if abs(beat * 2 - round(beat * 2)) < 1e-6 and round(beat * 2) % 2 == 1 else 0.0)
    return (bar * 4 + swung) * BEAT


def vibes(sr, f, dur):
    n = dsp.samples(dur + 0.8, sr)
    x = partials(dur + 0.8, sr, f, [(1, 1.0, 1.1, -3), (1, 0.5, 1.0, 4), (4.0, 0.10, 0.12),
                                    (10.0, 0.02, 0.04)], attack=0.003)
    nd = dsp.samples(dur, sr)
    k = math.exp(-1.0 / (0.12 * sr))
    g = 1.0
    for i in range(n):
        if i >= nd:
            g *= k
        x[i] *= g * (1 - 0.22 * (0.5 + 0.5 * math.sin(TAU * 5.2 * i / sr)))
    return dsp.end_fade(x, sr)


def bass_note(sr, f, dur):
    n = dsp.samples(dur + 0.12, sr)
    nd = dsp.samples(dur, sr)
    inc = TAU * f / sr
    k = math.exp(-1.0 / (1.6 * sr))
    kr = math.exp(-1.0 / (0.025 * sr))
    att = dsp.samples(0.01, sr)
    a, r, ph = 1.0, 1.0, 0.0
    sin = math.sin
    out = [0.0] * n
    for i in range(n):
        out[i] = (sin(ph) + 0.35 * sin(2 * ph) + 0.12 * sin(3 * ph)) * a * r * min(1.0, i / att)
        ph += inc
        a *= k
        if i >= nd:
            r *= kr
    return dsp.end_fade(out, sr)


def kick(sr):
    bend = [1 + 1.3 * math.exp(-(i / sr) / 0.03) for i in range(dsp.samples(0.35, sr))]
    x = partials(0.35, sr, 52, [(1, 1.0, 0.12)], bend=bend, attack=0.001)
    add_into(x, burst(0.01, sr, 601, "lowpass", 900, 0.7, 0.003), 0, sr, 0.15)
    return dsp.fade(x, sr, 0.0005, 0.02)


def snare(sr):
    x = biquad(noise(0.25, sr, 602), "bandpass", 2200, 0.7, sr)
    x = multiply(x, exp_env(len(x), sr, 0.07, 0.003))
    add_into(x, partials(0.1, sr, 190, [(1, 0.4, 0.03)], attack=0.001), 0, sr)
    return dsp.fade(x, sr, 0.001, 0.03)


def hat(sr, seed, tau):
    x = biquad(biquad(noise(tau * 6, sr, seed), "highpass", 7000, 0.7, sr), "highpass", 7000, 0.7, sr)
    x = multiply(x, exp_env(len(x), sr, tau, 0.0008))
    return dsp.fade(x, sr, 0.0005, 0.01)


def circular(fn, x):
    """Runs a filter over the loop as if it had been looping already (no seam)."""
    y = fn(x + x)
    return y[len(x):]


def menu_music(sr):
    loop = dsp.samples(BARS * 4 * BEAT, sr)
    total = loop + dsp.samples(5.0, sr)
    dry = [0.0] * total
    send = [0.0] * total

    def place(sig, t, gain, rev):
        add_into(dry, sig, t, sr, gain)
        add_into(send, sig, t, sr, gain * rev)

    cache = {}

    def ep(note, beats, vel):
        k = (note, beats, vel)
        if k not in cache:
            cache[k] = ep_note(sr, dsp.midi_hz(note), beats * BEAT, vel, release=0.35)
        return cache[k]

    for bar in range(BARS):
        chord = CHORDS[bar % 4]
        for beat, beats, vel in [(0.0, 1.5, 0.8), (1.5, 2.5, 0.6)]:
            for j, note in enumerate(chord):
                place(ep(note, beats, vel), beat_time(bar, beat) + 0.014 * j, 0.16, 0.35)
        root = BASS[bar % 4]
        place(bass_note(sr, dsp.midi_hz(root), 2.3 * BEAT), beat_time(bar, 0.0), 0.22, 0.0)
        if bar % 4 == 3:  # walk up into the next bar
            place(bass_note(sr, dsp.midi_hz(root), 0.9 * BEAT), beat_time(bar, 2.5), 0.18, 0.0)
            place(bass_note(sr, dsp.midi_hz(root + 4), 0.45 * BEAT), beat_time(bar, 3.5), 0.16, 0.0)
        else:
            place(bass_note(sr, dsp.midi_hz(root), 1.2 * BEAT), beat_time(bar, 2.5), 0.18, 0.0)

    k, s = kick(sr), snare(sr)
    hats = [hat(sr, 700 + i, 0.022) for i in range(4)]
    open_hat = hat(sr, 710, 0.09)
    rng = random.Random(77)
    for bar in range(BARS):
        place(k, beat_time(bar, 0.0), 0.15, 0.0)
        place(k, beat_time(bar, 2.5), 0.10, 0.0)
        for beat in (1.0, 3.0):
            place(s, beat_time(bar, beat) + 0.01, 0.07, 0.5)
        for e in range(8):
            beat = e * 0.5
            jitter = rng.uniform(-0.004, 0.004)
            if e == 7 and bar % 2 == 1:
                place(open_hat, beat_time(bar, beat) + jitter, 0.06, 0.3)
            else:
                gain = (0.06 if e % 2 else 0.04) * rng.uniform(0.85, 1.1)
                place(hats[(bar * 8 + e) % 4], beat_time(bar, beat) + jitter, gain, 0.2)

    for bar, beat, note, beats in MELODY:
        v = vibes(sr, dsp.midi_hz(note), beats * BEAT)
        v = dsp.echo(v, sr, delay=0.75 * BEAT, feedback=0.3, mix=0.25, tail=1.5)
        place(v, beat_time(bar, beat), 0.12, 0.6)

    wet = dsp.reverb(send[:total], sr, room=0.8, damp=0.45, wet=1.0, tail=0.0, predelay=0.02,
                     combs=6, dry=0.0)
    mix = [a + 0.55 * b for a, b in zip(dry, wet)]
    x = dsp.wrap_loop(mix, loop)
    x = circular(lambda y: dsp.onepole_lowpass(y, 9000, sr), x)
    x = circular(lambda y: dsp.dc_block(y, sr), x)
    return master_loop(x, sr)


def master_loop(x, sr, target_lufs=-14.0, ceiling_db=-3.0):
    """Brings the loop to the target loudness with its peaks held under the ceiling."""
    for _ in range(3):
        level = dsp.loudness(x, sr)
        x = dsp.scale(x, 10 ** ((target_lufs - level) / 20))
        x = dsp.limit(x, sr, ceiling_db, release=0.25, circular=True)
    return x


# ---- catalogue and report -------------------------------------------------------------------

SOUNDS = [
    ("ui_click", ui_click, SR),
    ("ui_tick", ui_tick, SR),
    ("coin", coin, SR),
    ("key", key, SR),
    ("screw_rotation", screw_rotation, SR),
    ("menu_music", menu_music, MUSIC_SR),
    ("level_complete", level_complete, SR),
    ("level_failed", level_failed, SR),
    ("level_start", level_start, SR),
    ("cue_shoot", cue_shoot, SR),
    ("ball_hit", ball_hit, SR),
    ("ball_hit_wall", ball_hit_wall, SR),
    ("ball_hit_spring", ball_hit_spring, SR),
    ("ball_in_pocket", ball_in_pocket, SR),
    ("ball_slide", ball_slide, SR),
    ("woosh", woosh, SR),
    ("teleport", teleport, SR),
]

LOOPING = {"menu_music"}


def report(name, x, sr, clipped):
    p = dsp.peak(x)
    rms = math.sqrt(sum(v * v for v in x) / max(1, len(x)))
    lufs = dsp.loudness(x, sr)
    level = f"{lufs:6.1f} LUFS" if lufs is not None else f"{dsp.k_rms(x, sr):6.1f} K-RMS"
    if name in LOOPING:
        steps = sorted(abs(x[i + 1] - x[i]) for i in range(len(x) - 1))
        edge = f"seam {abs(x[0] - x[-1]):.4f} (median step {steps[len(steps) // 2]:.4f})"
    else:
        edge = f"edges {abs(x[0]):.4f}/{abs(x[-1]):.4f}"
    print(f"{name:16s} {sr:5d} Hz {len(x) / sr:6.2f} s  peak {dsp.db(p):6.1f} dBFS  "
          f"rms {dsp.db(rms):6.1f} dBFS  {level}  clipped {clipped}  {edge}")
    return clipped == 0 and p < 1.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = pathlib.Path(__file__).resolve().parents[2]
    ap.add_argument("--out", type=pathlib.Path, default=root / "assets" / "sounds")
    ap.add_argument("--only", nargs="*", help="names of the sounds to make")
    ap.add_argument("--check", action="store_true", help="only analyse the existing files")
    args = ap.parse_args()

    chosen = [(i, s) for i, s in enumerate(SOUNDS) if not args.only or s[0] in args.only]
    unknown = set(args.only or []) - {s[0] for s in SOUNDS}
    if unknown:
        print("unknown sound(s): " + ", ".join(sorted(unknown)), file=sys.stderr)
        return 2
    args.out.mkdir(parents=True, exist_ok=True)
    ok = True
    total = 0
    for seed, (name, make, sr) in chosen:
        path = args.out / f"{name}.wav"
        if args.check:
            x, sr = dsp.read_wav(path)
            clipped = sum(1 for v in x if v >= 32767 / 32768 or v <= -1.0)
        else:
            started = time.time()
            x = make(sr)
            pcm, clipped = dsp.to_pcm16(x, seed=1000 + seed)
            dsp.write_wav(path, pcm, sr)
            x = [v / 32768.0 for v in pcm]
            if time.time() - started > 5:
                print(f"  ({name} took {time.time() - started:.0f} s)")
        total += path.stat().st_size
        ok &= report(name, x, sr, clipped)
    print(f"total {total / 1e6:.2f} MB in {args.out}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

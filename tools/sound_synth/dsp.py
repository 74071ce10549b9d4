"""Small signal toolkit for the sound generator: oscillators, filters, reverb, limiter, WAV I/O
and loudness measurement. Pure Python (standard library only); signals are lists of floats."""

import array
import math
import random
import sys
import wave

TAU = 2.0 * math.pi


def samples(seconds, sr):
    return int(round(seconds * sr))


def zeros(seconds, sr):
    return [0.0] * samples(seconds, sr)


def add_into(dst, src, at_seconds, sr, gain=1.0):
    """Mixes src into dst starting at at_seconds, growing dst when src runs past its end."""
    start = samples(at_seconds, sr)
    end = start + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def scale(x, gain):
    return [v * gain for v in x]


def noise(seconds, sr, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(samples(seconds, sr))]


def exp_env(n, sr, tau, attack=0.001):
    """Linear attack of `attack` s, then exponential decay with time constant tau."""
    out = [0.0] * n
    na = max(1, samples(attack, sr))
    k = math.exp(-1.0 / (tau * sr))
    level = 1.0
    for i in range(n):
        if i < na:
            out[i] = i / na
        else:
            level *= k
            out[i] = level
    return out


def multiply(x, env):
    return [a * b for a, b in zip(x, env)]


def partials(seconds, sr, f0, parts, bend=None, attack=0.002, seed=0):
    """Sum of decaying sine partials. parts: (ratio, amp, tau seconds[, cents]).
    bend: optional per-sample pitch multiplier list (or function of t)."""
    n = samples(seconds, sr)
    out = [0.0] * n
    rng = random.Random(seed)
    if callable(bend):
        bend = [bend(i / sr) for i in range(n)]
    na = max(1, samples(attack, sr))
    for p in parts:
        ratio, amp, tau = p[0], p[1], p[2]
        cents = p[3] if len(p) > 3 else 0.0
        inc = TAU * f0 * ratio * 2.0 ** (cents / 1200.0) / sr
        if inc >= math.pi:  # above Nyquist: drop, it would alias
            continue
        k = math.exp(-1.0 / (tau * sr))
        level = amp
        ph = rng.uniform(0.0, 0.25) * TAU if seed else 0.0
        sin = math.sin
        if bend is None:
            for i in range(n):
                out[i] += level * sin(ph)
                ph += inc
                level *= k
        else:
            for i in range(n):
                out[i] += level * sin(ph)
                ph += inc * bend[i]
                level *= k
    for i in range(min(na, n)):
        out[i] *= i / na
    return end_fade(out, sr, min(0.03, 0.1 * seconds))


def end_fade(x, sr, seconds=0.006):
    """Brings a voice cut at its buffer end smoothly to zero (a hard stop clicks)."""
    n = len(x)
    m = min(n, samples(seconds, sr))
    for i in range(m):
        x[n - 1 - i] *= math.sin(0.5 * math.pi * i / m)
    return x


# RBJ cookbook biquads, transposed direct form II.
def biquad_coeffs(kind, f, q, sr, gain_db=0.0):
    f = min(max(f, 10.0), 0.49 * sr)
    w0 = TAU * f / sr
    cw, sw = math.cos(w0), math.sin(w0)
    alpha = sw / (2.0 * q)
    if kind == "lowpass":
        b = ((1 - cw) / 2, 1 - cw, (1 - cw) / 2)
        a = (1 + alpha, -2 * cw, 1 - alpha)
    elif kind == "highpass":
        b = ((1 + cw) / 2, -(1 + cw), (1 + cw) / 2)
        a = (1 + alpha, -2 * cw, 1 - alpha)
    elif kind == "bandpass":  # 0 dB peak gain
        b = (alpha, 0.0, -alpha)
        a = (1 + alpha, -2 * cw, 1 - alpha)
    elif kind == "peak":
        A = 10 ** (gain_db / 40)
        b = (1 + alpha * A, -2 * cw, 1 - alpha * A)
        a = (1 + alpha / A, -2 * cw, 1 - alpha / A)
    elif kind == "highshelf":
        A = 10 ** (gain_db / 40)
        sa = 2 * math.sqrt(A) * alpha
        b = (A * ((A + 1) + (A - 1) * cw + sa), -2 * A * ((A - 1) + (A + 1) * cw),
             A * ((A + 1) + (A - 1) * cw - sa))
        a = ((A + 1) - (A - 1) * cw + sa, 2 * ((A - 1) - (A + 1) * cw), (A + 1) - (A - 1) * cw - sa)
    else:
        raise ValueError("unknown filter kind " + kind)
    return b[0] / a[0], b[1] / a[0], b[2] / a[0], a[1] / a[0], a[2] / a[0]


def biquad(x, kind, f, q, sr, gain_db=0.0):
    b0, b1, b2, a1, a2 = biquad_coeffs(kind, f, q, sr, gain_db)
    z1 = z2 = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = b0 * v + z1
        z1 = b1 * v - a1 * y + z2
        z2 = b2 * v - a2 * y
        out[i] = y
    return out


def biquad_sweep(x, kind, freq_at, q, sr, block=32):
    """Biquad whose centre frequency follows freq_at(t), updated every `block` samples."""
    z1 = z2 = 0.0
    out = [0.0] * len(x)
    for start in range(0, len(x), block):
        b0, b1, b2, a1, a2 = biquad_coeffs(kind, freq_at(start / sr), q, sr)
        for i in range(start, min(start + block, len(x))):
            v = x[i]
            y = b0 * v + z1
            z1 = b1 * v - a1 * y + z2
            z2 = b2 * v - a2 * y
            out[i] = y
    return out


def onepole_lowpass(x, f, sr):
    k = 1.0 - math.exp(-TAU * f / sr)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += k * (v - y)
        out[i] = y
    return out


def dc_block(x, sr, f=20.0):
    r = math.exp(-TAU * f / sr)
    px = py = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        py = v - px + r * py
        px = v
        out[i] = py
    return out


def reverb(x, sr, room=0.75, damp=0.35, wet=0.25, tail=1.5, predelay=0.012, combs=6, dry=1.0):
    """Mono Schroeder/Moorer reverb (lowpass-feedback combs into allpasses). Returns
    dry * x + wet * reverb, extended by `tail` seconds."""
    n = len(x) + samples(tail, sr)
    src = x + [0.0] * (n - len(x))
    ratio = sr / 44100.0
    comb_lengths = [1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617][:combs]
    feedback = room * 0.28 + 0.7
    acc = [0.0] * n
    for length in comb_lengths:
        d = max(1, int(length * ratio))
        buf = [0.0] * d
        idx = 0
        store = 0.0
        for i in range(n):
            o = buf[idx]
            store = o * (1.0 - damp) + store * damp
            buf[idx] = src[i] + store * feedback
            acc[i] += o
            idx += 1
            if idx == d:
                idx = 0
    for length in (556, 441, 341, 225):
        d = max(1, int(length * ratio))
        buf = [0.0] * d
        idx = 0
        for i in range(n):
            bo = buf[idx]
            v = acc[i]
            acc[i] = bo - v
            buf[idx] = v + bo * 0.5
            idx += 1
            if idx == d:
                idx = 0
    g = wet * 0.3 / len(comb_lengths)
    pd = samples(predelay, sr)
    out = src[:] if dry == 1.0 else [v * dry for v in src]
    for i in range(n - pd):
        out[i + pd] += acc[i] * g
    return out


def echo(x, sr, delay, feedback=0.3, mix=0.25, tone=3500.0, tail=1.0):
    """Feedback delay with a darkening filter in the loop."""
    n = len(x) + samples(tail, sr)
    d = max(1, samples(delay, sr))
    buf = [0.0] * d
    out = [0.0] * n
    idx = 0
    k = 1.0 - math.exp(-TAU * tone / sr)
    lp = 0.0
    for i in range(n):
        v = x[i] if i < len(x) else 0.0
        o = buf[idx]
        lp += k * (o - lp)
        buf[idx] = v + lp * feedback
        out[i] = v + o * mix
        idx += 1
        if idx == d:
            idx = 0
    return out


def fade(x, sr, fade_in=0.002, fade_out=0.02):
    n = len(x)
    a = min(n, samples(fade_in, sr))
    b = min(n, samples(fade_out, sr))
    for i in range(a):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(b):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    if n:
        x[-1] = 0.0
    return x


def trim_tail(x, sr, threshold_db=-70.0, keep=0.02):
    """Drops the inaudible end of a decaying sound (then fade the edge)."""
    lim = 10 ** (threshold_db / 20) * max(1e-12, peak(x))
    end = len(x)
    while end > 0 and abs(x[end - 1]) < lim:
        end -= 1
    return x[:min(len(x), end + samples(keep, sr))]


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def normalise(x, peak_db):
    p = peak(x)
    return x if p == 0 else scale(x, 10 ** (peak_db / 20) / p)


def wrap_loop(x, loop_samples):
    """Folds everything past the loop end back onto its start, so the loop repeats seamlessly
    with every tail (reverb, releases) carried across the seam."""
    out = x[:loop_samples] + [0.0] * max(0, loop_samples - len(x))
    for i in range(loop_samples, len(x)):
        out[i % loop_samples] += x[i]
    return out


def limit(x, sr, ceiling_db=-3.0, lookahead=0.004, release=0.12, circular=False):
    """Lookahead peak limiter: the gain reaches its floor before each peak and recovers slowly.
    circular: treat x as a loop (no seam in the gain curve)."""
    ceil = 10 ** (ceiling_db / 20)
    w = max(1, samples(lookahead, sr))
    pad = w * 2 + samples(release * 4, sr)
    src = (x[-pad:] + x + x[:pad]) if circular else ([0.0] * pad + x + [0.0] * pad)
    n = len(src)
    req = [min(1.0, ceil / abs(v)) if v else 1.0 for v in src]
    # sliding minimum over the next w samples (monotone deque)
    from collections import deque
    h = [1.0] * n
    dq = deque()
    for i in range(n - 1, -1, -1):
        while dq and req[dq[-1]] >= req[i]:
            dq.pop()
        dq.append(i)
        while dq[0] >= i + w:
            dq.popleft()
        h[i] = req[dq[0]]
    # moving average over the past w samples keeps the gain at or below what each peak needs
    s = [1.0] * n
    run = 0.0
    for i in range(n):
        run += h[i]
        if i >= w:
            run -= h[i - w]
        s[i] = run / min(i + 1, w)
    k = 1.0 - math.exp(-1.0 / (release * sr))
    g = 1.0
    out = [0.0] * n
    for i in range(n):
        g = s[i] if s[i] < g else g + (s[i] - g) * k
        out[i] = src[i] * g
    return out[pad:pad + len(x)]


# Loudness after ITU-R BS.1770 (K-weighting, 400 ms blocks, absolute and relative gates).
def k_weighted(x, sr):
    y = biquad(x, "highshelf", 1681.97, 0.7072, sr, gain_db=3.99984)
    return biquad(y, "highpass", 38.135, 0.5003, sr)


def loudness(x, sr):
    """Integrated loudness in LUFS, or None when shorter than one 400 ms block."""
    y = k_weighted(x, sr)
    block = samples(0.4, sr)
    hop = block // 4
    if len(y) < block:
        return None
    sq = [v * v for v in y]
    energies = []
    run = sum(sq[:block])
    energies.append(run / block)
    for start in range(hop, len(y) - block + 1, hop):
        run = sum(sq[start:start + block])
        energies.append(run / block)

    def lufs(e):
        return -0.691 + 10 * math.log10(e) if e > 0 else -math.inf

    gated = [e for e in energies if lufs(e) > -70.0]
    if not gated:
        return -math.inf
    rel = lufs(sum(gated) / len(gated)) - 10.0
    gated = [e for e in gated if lufs(e) > rel]
    return lufs(sum(gated) / len(gated))


def k_rms(x, sr):
    """Ungated K-weighted level of the whole clip (for sounds shorter than a loudness block)."""
    y = k_weighted(x, sr)
    e = sum(v * v for v in y) / max(1, len(y))
    return -0.691 + 10 * math.log10(e) if e > 0 else -math.inf


def db(v):
    return 20 * math.log10(v) if v > 0 else -math.inf


def to_pcm16(x, seed):
    """Float [-1, 1] to 16-bit with TPDF dither; returns the array and the clipped count."""
    rng = random.Random(seed)
    pcm = array.array("h")
    clipped = 0
    for v in x:
        s = v * 32767.0 + (rng.random() - rng.random())
        s = int(round(s))
        if s > 32767:
            s, clipped = 32767, clipped + 1
        elif s < -32768:
            s, clipped = -32768, clipped + 1
        pcm.append(s)
    return pcm, clipped


def write_wav(path, pcm, sr):
    data = array.array("h", pcm)
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(data.tobytes())


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise ValueError(f"{path}: expected 16-bit mono")
        sr = w.getframerate()
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return [v / 32768.0 for v in data], sr


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)

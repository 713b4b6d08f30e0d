"""Sound effects (own synthesis), the looping music (fluidsynth) and the title voice (espeak-ng).

Everything goes through lame with fixed options; noise is seeded per sound,
so the same sources give the same files.
"""
import array
import math
import os
import random
import shutil
import struct
import subprocess
import tempfile
import wave

SR = 44100
SOUNDFONT_CANDIDATES = ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"]
LAME = ["lame", "--quiet", "--noreplaygain", "-q", "2"]


def need(tool):
    if shutil.which(tool) is None:
        raise RuntimeError("%s is not installed; run tools/assetgen/install-deps.sh" % tool)


# ---------------------------------------------------------------- signal helpers

def zeros(dur):
    return [0.0] * int(dur * SR)


def add(dst, src, at=0.0, gain=1.0):
    o = int(at * SR)
    n = min(len(src), len(dst) - o)
    for i in range(max(0, n)):
        dst[o + i] += src[i] * gain
    return dst


def env_exp(n, attack, decay):
    a = max(1, int(attack * SR))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / float(a))
        else:
            out.append(math.exp(-(i - a) / (decay * SR)))
    return out


def tone(freq, dur, attack=0.003, decay=0.2, partials=((1, 1.0),), sweep_to=None):
    n = int(dur * SR)
    env = env_exp(n, attack, decay)
    out = [0.0] * n
    for mult, amp in partials:
        ph = 0.0
        for i in range(n):
            f = freq if sweep_to is None else freq + (sweep_to - freq) * (i / float(n))
            ph += 2 * math.pi * f * mult / SR
            out[i] += amp * math.sin(ph) * env[i]
    return out


def bell(freq, dur=0.6, decay=0.25):
    return tone(freq, dur, 0.002, decay, ((1, 1.0), (2.0, 0.35), (2.76, 0.25), (5.4, 0.08)))


def noise(dur, seed):
    r = random.Random(seed)
    return [r.uniform(-1, 1) for _ in range(int(dur * SR))]


def lowpass(x, cutoff):
    if callable(cutoff):
        out, y = [], 0.0
        for i, v in enumerate(x):
            a = 1 - math.exp(-2 * math.pi * cutoff(i / float(SR)) / SR)
            y += a * (v - y)
            out.append(y)
        return out
    a = 1 - math.exp(-2 * math.pi * cutoff / SR)
    out, y = [], 0.0
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def shape(x, fn):
    n = float(len(x))
    return [v * fn(i / n) for i, v in enumerate(x)]


def hump(t):
    return math.sin(math.pi * min(max(t, 0.0), 1.0)) ** 2


def finish(x, peak=0.85, fade=0.004):
    m = max(1e-9, max(abs(v) for v in x))
    g = peak / m
    n = len(x)
    f = int(fade * SR)
    out = []
    for i, v in enumerate(x):
        e = 1.0
        if i < f:
            e = i / float(f)
        elif i > n - f:
            e = (n - i) / float(f)
        out.append(v * g * e)
    return out


def write_wav(path, samples, channels=1):
    data = array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def encode(samples, out, bitrate=64):
    need("lame")
    with tempfile.TemporaryDirectory() as d:
        wav = os.path.join(d, "s.wav")
        write_wav(wav, samples)
        subprocess.run(LAME + ["-m", "m", "-b", str(bitrate), wav, out], check=True)


# ---------------------------------------------------------------- effects

def tap_item():
    x = tone(520, 0.13, 0.002, 0.045, ((1, 1.0), (2, 0.2)), sweep_to=980)
    return finish(x, 0.7)


def tap_button():
    x = bell(1320, 0.12, 0.035)
    add(x, shape(highpass(noise(0.004, 7), 2000), lambda t: 1 - t), 0, 0.6)
    return finish(x, 0.7)


def view_done():
    x = zeros(1.7)
    for i, f in enumerate((523.25, 659.25, 783.99, 1046.5)):
        add(x, bell(f, 1.2, 0.35), i * 0.11, 0.5)
    r = random.Random(11)
    for k in range(10):
        add(x, bell(r.choice((2093, 2349, 2637, 3136, 3520)), 0.3, 0.06), 0.45 + k * 0.07, 0.18)
    return finish(x, 0.8)


PENTA = [1046.5, 1174.7, 1318.5, 1568.0, 1760.0, 2093.0, 2349.3, 2637.0, 3136.0, 3520.0]


def sparkle(n):
    r = random.Random(100 + n)
    x = zeros(0.95)
    count = 5 + n
    up = n % 2 == 1
    idx = sorted(r.sample(range(len(PENTA)), min(count, len(PENTA))), reverse=not up)
    for k, i in enumerate(idx):
        add(x, bell(PENTA[i], 0.45, 0.08 + 0.02 * (n % 3)), k * (0.045 + 0.008 * n), 0.35)
    return finish(x, 0.65)


def trimmer():
    # one second: 110 Hz buzz and 20 Hz flutter both fit whole cycles, so it loops
    n = SR
    out = [0.0] * n
    for i in range(n):
        t = i / float(SR)
        v = 0.0
        for h in range(1, 14):
            v += math.sin(2 * math.pi * 110 * h * t) / h * (0.8 if h % 2 else 0.5)
        out[i] = v * (0.75 + 0.25 * math.sin(2 * math.pi * 20 * t))
    hiss = bandpass(noise(1.0, 21), 3000, 7000)
    add(out, hiss, 0, 0.25)
    return finish(out, 0.55, fade=0.002)


def snip(seed):
    x = shape(bandpass(noise(0.03, seed), 3500, 9000), lambda t: (1 - t) ** 2)
    add(x, tone(3200, 0.07, 0.001, 0.018), 0, 0.4)
    return x


def scissor_cut():
    x = zeros(0.26)
    add(x, snip(31), 0.0)
    add(x, snip(32), 0.09, 0.9)
    return finish(x, 0.75)


def cream_put():
    x = shape(lowpass(noise(0.36, 41), lambda t: 3000 * math.exp(-t * 8) + 200), lambda t: hump(t * 1.4))
    add(x, tone(190, 0.3, 0.01, 0.1, sweep_to=90), 0.02, 0.5)
    return finish(x, 0.7)


def razor():
    n = noise(0.45, 51)
    x = bandpass(n, 2000, 6000)
    x = [v * (0.6 + 0.4 * math.sin(2 * math.pi * 85 * i / SR)) for i, v in enumerate(x)]
    return finish(shape(x, hump), 0.7)


def rub(dur, swishes, seed, cutoff):
    x = lowpass(noise(dur, seed), cutoff)
    return finish(shape(x, lambda t: hump((t * swishes) % 1.0)), 0.6)


def forcep():
    x = zeros(0.15)
    add(x, shape(highpass(noise(0.003, 61), 3000), lambda t: 1 - t), 0, 0.8)
    add(x, tone(1800, 0.06, 0.001, 0.02, sweep_to=600), 0.01, 0.7)
    return finish(x, 0.7)


def camera():
    x = zeros(0.36)
    add(x, shape(highpass(noise(0.012, 71), 1500), lambda t: (1 - t) ** 2), 0.0, 1.0)
    add(x, shape(bandpass(noise(0.06, 72), 400, 2500), hump), 0.02, 0.35)
    add(x, shape(highpass(noise(0.018, 73), 1000), lambda t: (1 - t) ** 2), 0.13, 0.9)
    add(x, tone(140, 0.06, 0.001, 0.02), 0.13, 0.4)
    return finish(x, 0.8)


def zoom_click():
    x = zeros(0.08)
    add(x, shape(highpass(noise(0.006, 81), 2500), lambda t: 1 - t), 0, 0.8)
    add(x, tone(2400, 0.04, 0.001, 0.01), 0.0, 0.5)
    return finish(x, 0.6)


def effect(out, fn, *args):
    encode(fn(*args), out)


# ---------------------------------------------------------------- music

def vlq(n):
    b = [n & 0x7F]
    n >>= 7
    while n:
        b.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(b))


def midi_file(tracks, tpq=480):
    """tracks: list of event lists (tick, bytes); returns a type-1 MIDI file."""
    out = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), tpq)
    for evs in tracks:
        evs = sorted(evs, key=lambda e: (e[0], e[1][0] & 0xF0 == 0x90))
        body, last = b"", 0
        for t, data in evs:
            body += vlq(t - last) + data
            last = t
        body += vlq(0) + b"\xFF\x2F\x00"
        out += b"MTrk" + struct.pack(">I", len(body)) + body
    return out


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def n(name):
    return 12 * (int(name[-1]) + 1) + NOTE[name[0]]


# melody in beats: (note or None, beats)
MELODY = [
    ("G4", 1), ("A4", 1), ("C5", 1), ("D5", 1), ("E5", 1.5), ("D5", 0.5), ("C5", 1), ("A4", 1),
    ("G4", 1), ("A4", 1), ("C5", 1), ("A4", 1), ("G4", 3), (None, 1),
    ("C5", 1), ("D5", 1), ("E5", 1), ("G5", 1), ("A5", 1.5), ("G5", 0.5), ("E5", 1), ("D5", 1),
    ("E5", 1), ("D5", 1), ("C5", 1), ("A4", 1), ("C5", 3), (None, 1),
    ("G4", 1), ("A4", 1), ("C5", 1), ("D5", 1), ("E5", 1), ("G5", 1), ("E5", 1), ("D5", 1),
    ("C5", 1), ("A4", 1), ("G4", 1), ("E4", 1), ("G4", 3), (None, 1),
    ("A4", 1), ("C5", 1), ("D5", 1), ("E5", 1), ("D5", 1.5), ("C5", 0.5), ("A4", 1), ("G4", 1),
    ("A4", 1), ("G4", 1), ("E4", 1), ("D4", 1), ("C4", 3), (None, 1),
]
CHORDS = ["C", "C", "F", "C", "C", "F", "A", "C", "C", "C", "F", "C", "F", "C", "G", "C"]
CHORD_NOTES = {"C": ("C3", "G3", "C4", "E4"), "F": ("F2", "C3", "F3", "A3"), "G": ("G2", "D3", "G3", "B3"),
               "A": ("A2", "E3", "A3", "C4")}
TEMPO_BPM = 88
TAIL_BEATS = 3


def music_midi():
    tpq = 480
    tempo = [(0, b"\xFF\x51\x03" + struct.pack(">I", int(60e6 / TEMPO_BPM))[1:])]
    melody = [(0, b"\xC0\x49")]  # flute
    answer = [(0, b"\xC3\x6F")]  # shehnai, answering the second half softly
    sitar = [(0, b"\xC1\x68")]
    pad = [(0, b"\xC2\x31"), (0, b"\xB2\x07\x46")]
    drums = []
    t = 0
    for i, (name, beats) in enumerate(MELODY):
        d = int(beats * tpq)
        if name:
            half = t >= 32 * tpq
            ch = 3 if half and i % 2 else 0
            vel = 70 if ch == 3 else 92
            trk = answer if ch == 3 else melody
            trk.append((t, bytes([0x90 | ch, n(name), vel])))
            trk.append((t + d - 20, bytes([0x80 | ch, n(name), 0])))
        t += d
    for bar, ch in enumerate(CHORDS):
        b0 = bar * 4 * tpq
        notes = CHORD_NOTES[ch]
        pattern = [0, 1, 2, 3, 2, 1, 2, 3]
        for k, p in enumerate(pattern):
            tt = b0 + k * tpq // 2
            sitar.append((tt, bytes([0x91, n(notes[p]) + 12, 58 if k % 2 else 70])))
            sitar.append((tt + tpq // 2 - 10, bytes([0x81, n(notes[p]) + 12, 0])))
        for p in (0, 1):
            pad.append((b0, bytes([0x92, n(notes[p]), 52])))
            pad.append((b0 + 4 * tpq - 10, bytes([0x82, n(notes[p]), 0])))
        # keherwa on hand drums: dha ge na ti na ka dhi na
        strokes = [(64, 60), (61,), (60,), (62,), (60,), (61,), (64, 60), (60,)]
        for k, s in enumerate(strokes):
            tt = b0 + k * tpq // 2
            for key in s:
                v = 88 if k in (0, 6) else 62
                drums.append((tt, bytes([0x99, key, v])))
                drums.append((tt + 60, bytes([0x89, key, 0])))
    end = len(CHORDS) * 4 * tpq
    # hold the last tonic, then let everything ring out
    pad.append((end - 2 * tpq, bytes([0x92, n("C3"), 40])))
    pad.append((end, bytes([0x82, n("C3"), 0])))
    tempo.append((end + TAIL_BEATS * tpq, b"\xFF\x01\x04tail"))
    return midi_file([tempo, melody, answer, sitar, pad, drums], tpq), (end / float(tpq) + TAIL_BEATS) * 60.0 / TEMPO_BPM


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, sw, sr, nf = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        data = array.array("h")
        data.frombytes(w.readframes(nf))
    return ch, sr, data


# 128 kbps joint stereo: no smaller lame form measured as close to the source (mp3_closeness.py)
MUSIC_LAME = ["-b", "128"]


def music_wav(fp):
    """Renders the looping tune into the WAV file fp, as it goes to lame."""
    need("fluidsynth")
    sf = next((p for p in SOUNDFONT_CANDIDATES if os.path.exists(p)), None)
    if sf is None:
        raise RuntimeError("no General MIDI soundfont; run tools/assetgen/install-deps.sh")
    mid, length = music_midi()
    with tempfile.TemporaryDirectory() as d:
        mp, wp = os.path.join(d, "m.mid"), os.path.join(d, "m.wav")
        with open(mp, "wb") as f:
            f.write(mid)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.55", "-r", str(SR), "-T", "wav", "-O", "s16",
                        "-o", "synth.cpu-cores=1", "-F", wp, sf, mp], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ch, sr, data = read_wav(wp)
        frames = int(length * sr)
        data = data[:frames * ch]
        while len(data) < frames * ch:
            data.append(0)
        # bring the peak to a set level; fluidsynth's output level depends on the arrangement
        peak = max(1, max(abs(v) for v in data))
        g = 0.8 * 32767 / peak
        for i in range(len(data)):
            data[i] = int(max(-32767, min(32767, data[i] * g)))
        # the loop point: fade the last ring-out to silence and start from silence
        fade = int(1.2 * sr)
        for i in range(fade):
            g = (1 - i / float(fade)) ** 2
            for c in range(ch):
                j = (frames - fade + i) * ch + c
                data[j] = int(data[j] * g)
        for i in range(int(0.01 * sr)):
            for c in range(ch):
                data[i * ch + c] = int(data[i * ch + c] * i / (0.01 * sr))
        with wave.open(fp, "wb") as w:
            w.setnchannels(ch)
            w.setsampwidth(2)
            w.setframerate(sr)
            w.writeframes(data.tobytes())


def music(out):
    need("lame")
    with tempfile.TemporaryDirectory() as d:
        fp = os.path.join(d, "f.wav")
        music_wav(fp)
        subprocess.run(LAME + MUSIC_LAME + [fp, out], check=True)


def voice(out):
    need("espeak-ng")
    need("lame")
    with tempfile.TemporaryDirectory() as d:
        wp = os.path.join(d, "v.wav")
        # the Hindi voice says the name as it is meant: mun-da-po-raa
        subprocess.run(["espeak-ng", "-v", "hi+f4", "-s", "120", "-p", "75", "-a", "190",
                        "-w", wp, "\u092e\u0902\u0921\u092a\u094b\u0930\u093e!"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ch, sr, data = read_wav(wp)
        # resample to the effects' rate and add a little sparkle under the name
        src = [v / 32768.0 for v in data[::ch]]
        nlen = int(len(src) * SR / float(sr))
        x = [src[min(len(src) - 1, int(i * sr / float(SR)))] for i in range(nlen)]
        x += [0.0] * int(0.5 * SR)
        add(x, sparkle(3), len(x) / float(SR) - 0.95, 0.12)
        encode(finish(x, 0.9), out, 96)


def register(reg):
    reg["TapItem.mp3"] = (effect, (tap_item,))
    reg["TapButton.mp3"] = (effect, (tap_button,))
    reg["ViewDone.mp3"] = (effect, (view_done,))
    for i in range(1, 6):
        reg["Sparkle_%d.mp3" % i] = (effect, (sparkle, i))
    reg["Trimmer.mp3"] = (effect, (trimmer,))
    reg["scissor cut.mp3"] = (effect, (scissor_cut,))
    reg["cream put.mp3"] = (effect, (cream_put,))
    reg["razer.mp3"] = (effect, (razor,))
    reg["rubSound_3.mp3"] = (effect, (rub, 0.5, 2, 91, 900))
    reg["p3_forcep sound on eyebrow.mp3"] = (effect, (forcep,))
    reg["towel RUB.mp3"] = (effect, (rub, 0.75, 3, 92, 1600))
    reg["camera.mp3"] = (effect, (camera,))
    reg["plucker hair pick.mp3"] = (effect, (zoom_click,))
    reg["music 3.mp3"] = (music, ())
    reg["Mandapora_1.mp3"] = (voice, ())

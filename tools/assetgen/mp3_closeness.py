#!/usr/bin/env python3
"""How close lame's encodings of the music are to the WAV it is made from, to choose its form.

    mp3_closeness.py ["-b 128" "-V 5" ...]      (lame options; default: a few forms)

No one can listen here, so each form is measured against the source. The first form (the
shipped one by default, sounds.MUSIC_LAME) is the reference a smaller form must equal:
- NMR: the noise-to-mask ratio of a simplified PEAQ model. Frames of 2048 samples (half
  overlapping, Hann window); the noise is the decoded minus the source; half-Bark bands to 20 kHz;
  a band's mask is the source spread over its neighbours (Schroeder's spreading function),
  lowered by the tone-masking-noise offset 14.5 + z dB (Johnston's, the cautious case), and never
  below the threshold in quiet (Terhardt's, full scale at 92 dB SPL). The total is the mean over
  frames and bands of noise / mask, in dB: lower is closer. The model is cautious, so its
  absolute figures are high; only the comparison of forms counts.
- the worst band: how much more noise / mask the form has than the first in any band;
- SNR: the waveform's signal-to-noise ratio.
A form that lame resamples (below about 112 kbps, to 32 kHz) is compared after resampling back.
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sounds  # noqa: E402

FORMS = [" ".join(sounds.MUSIC_LAME), "-V 5", "-V 6", "-b 112", "-b 96"]
N = 2048


def read(path):
    with wave.open(path) as w:
        x = np.frombuffer(w.readframes(w.getnframes()), np.int16)
        return x.reshape(-1, w.getnchannels()).astype(np.float64) / 32768.0, w.getframerate()


def resample(x, rate, to):
    if rate == to:
        return x
    n = int(round(len(x) * to / float(rate)))
    spectrum = np.fft.rfft(x, axis=0)
    out = np.zeros((n // 2 + 1, x.shape[1]), complex)
    k = min(len(spectrum), len(out))
    out[:k] = spectrum[:k]
    return np.fft.irfft(out, n, axis=0) * (n / float(len(x)))


def bark(f):
    return 13 * np.arctan(0.00076 * f) + 3.5 * np.arctan((f / 7500.0) ** 2)


def band_ratios(ref, dec, rate):
    """Noise / mask per half-Bark band, averaged over the frames of both channels."""
    m = min(len(ref), len(dec))
    ref, err = ref[:m], dec[:m] - ref[:m]
    f = np.fft.rfftfreq(N, 1.0 / rate)
    edges = np.arange(0, bark(20000) + 0.5, 0.5)
    band = np.digitize(bark(f), edges) - 1
    nb = band.max() + 1
    z = edges[:nb] + 0.25
    dz = z[None, :] - z[:, None]
    spread = 10 ** ((15.81 + 7.5 * (dz + 0.474) - 17.5 * np.sqrt(1 + (dz + 0.474) ** 2)) / 10)
    offset = 10 ** (-(14.5 + z) / 10)
    khz = np.maximum(f, 20) / 1000.0
    quiet = 3.64 * khz ** -0.8 - 6.5 * np.exp(-0.6 * (khz - 3.3) ** 2) + 1e-3 * khz ** 4
    quiet = 10 ** ((quiet - 92) / 10)
    quiet = np.array([quiet[band == b].min() * (band == b).sum() for b in range(nb)])
    win = np.hanning(N)
    norm = (win ** 2).sum() * N / 2
    total, frames = np.zeros(nb), 0
    for c in range(ref.shape[1]):
        for i in range(0, m - N, N // 2):
            s = np.abs(np.fft.rfft(ref[i:i + N, c] * win)) ** 2 / norm
            e = np.abs(np.fft.rfft(err[i:i + N, c] * win)) ** 2 / norm
            mask = np.maximum((np.bincount(band, s, nb) @ spread) * offset, quiet)
            total += np.bincount(band, e, nb) / mask
            frames += 1
    return total / frames, 10 * np.log10((ref ** 2).sum() / (err ** 2).sum())


def main(argv):
    forms = argv or FORMS
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "music.wav")
        sounds.music_wav(src)
        ref, rate = read(src)
        first = None
        print("%-12s %9s %9s %12s %8s" % ("lame", "bytes", "NMR dB", "worst band", "SNR dB"))
        for form in forms:
            mp3, back = os.path.join(d, "m.mp3"), os.path.join(d, "m.wav")
            subprocess.run(sounds.LAME + form.split() + [src, mp3], check=True)
            subprocess.run(["lame", "--quiet", "--decode", mp3, back], check=True)
            dec, r = read(back)
            if dec.shape[1] != ref.shape[1]:
                dec = np.repeat(dec, ref.shape[1], axis=1)
            ratios, snr = band_ratios(ref, resample(dec, r, rate), rate)
            if first is None:
                first = ratios
            worst = 10 * np.log10(ratios / first)
            print("%-12s %9d %9.2f %+9.2f dB %8.1f" % (form, os.path.getsize(mp3), 10 * np.log10(ratios.mean()),
                                                      worst.max(), snr))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

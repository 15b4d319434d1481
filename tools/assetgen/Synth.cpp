/*
 * Renders sound offline by summing voices into a shared sample buffer and then processing that
 * buffer as a whole. A voice turns its start time into a sample index, adds to what is there and
 * stops at the buffer's end, so notes overlap freely and a late one is cut short. The effects
 * rewrite the buffer in place, so they belong after the voices and their own order shapes the
 * result. Sums may pass full scale along the way: scaling by peak brings them back, and the WAV
 * writer clamps what is still too loud. Noise comes from seeded generators, which makes a render
 * repeatable.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace tt::gen {

namespace {
constexpr double kTau = 6.283185307179586;

// A state-variable filter (band-pass output), stable for the centres used here.
struct Svf {
    // Filter memory carried from sample to sample, so each independent filter needs its own
    // object, fed in time order at one rate.
    double low = 0, band = 0;
    double Band(double in, double hz, double q, int rate) {
        // The centre is capped at a fifth of the sample rate, 8820 Hz at 44100, because the update
        // becomes unstable as f grows. Higher requests are filtered at the cap.
        const double f = 2 * std::sin(M_PI * std::min(hz, rate * 0.2) / rate);
        const double damp = 1.0 / q;
        const double high = in - low - damp * band;
        // The order matters: low integrates the band value just computed, not the one from the
        // previous sample.
        band += f * high;
        low += f * band;
        return band;
    }
};

// One cycle of the pad's soft harmonic wave, read by phase (far cheaper than summing sines).
const std::vector<float>& PadTable() {
    // Built on the first call and shared by later ones, so the sine sums are paid for once.
    static const std::vector<float> table = [] {
        std::vector<float> t(4096);
        for (size_t i = 0; i < t.size(); ++i) {
            const double x = static_cast<double>(i) / t.size();
            double v = 0;
            // Harmonic levels fall with the square of h, from 0.83 for the first to 0.033 for the
            // fifth. The h * 0.7 offset staggers their phases.
            for (int h = 1; h <= 5; ++h) v += std::sin(kTau * h * x + h * 0.7) / (h * h * 1.2);
            t[i] = static_cast<float>(v);
        }
        return t;
    }();
    return table;
}
}  // namespace

// The length is rounded to the nearest sample, and a negative duration gives an empty buffer
// instead of a huge size from the cast.
Buffer::Buffer(int sampleRate, double seconds)
    : rate(sampleRate), s(static_cast<size_t>(std::max(0.0, seconds) * sampleRate + 0.5), 0.0f) {}

// Advances the state by shifts and xors, then scrambles it with a multiplication. A state of zero
// would stay zero for good, which the constant added in the constructor prevents for seed 0.
double Rng::Uniform() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the factor is 2^-53,
    // so the result stays below 1.
    return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) * (1.0 / 9007199254740992.0);
}

// Note 69 is 440 Hz and 12 steps double the frequency: 81 gives 880, 57 gives 220. Fractional
// notes fall between the keys.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Circulates one period of noise through a delay line. Each pass averages neighbouring samples,
// which wears away the high harmonics first, as on a real string. Both hz and decay must be above
// zero, since they are divisors.
void Pluck(Buffer& b, double t, double hz, double amp, double decay, double brightness,
           uint64_t seed) {
    const size_t start = b.Index(t);
    // The period is a whole number of samples, so pitch is approximate: 440 Hz at 44100 asks for
    // 100.2 and gets 100. The minimum of 2 keeps the line usable for very high notes.
    const int period = std::max(2, static_cast<int>(b.rate / hz + 0.5));
    std::vector<double> line(period);
    Rng rng(seed);
    // A softened noise burst as the initial string shape: less brightness, rounder tone.
    double lp = 0;
    // Smoothing coefficient for the noise: 0.08 at brightness 0, which is dull, up to 0.68 at
    // brightness 1.
    const double k = 0.08 + 0.6 * brightness;
    for (int i = 0; i < period; ++i) {
        lp += k * (rng.Bipolar() - lp);
        line[i] = lp;
    }
    // Remove the average, because the two-point mean in the loop does not reduce a constant
    // offset; it would fade only through the loss factor.
    double mean = 0;
    for (double v : line) mean += v;
    mean /= period;
    for (double& v : line) v -= mean;
    // Per-period loss so the note fades by 60 dB in "decay" seconds.
    const double loss = std::pow(10.0, -3.0 / (decay * hz));
    const size_t n = static_cast<size_t>((decay + 0.05) * b.rate);
    int idx = 0;
    // Starting from the last element makes the averaging circular from the very first sample.
    double prev = line[period - 1];
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double cur = line[idx];
        const double next = 0.5 * (cur + prev) * loss;
        prev = cur;
        line[idx] = next;
        idx = (idx + 1) % period;
        // A 2 ms ramp, since the noise can begin at a non-zero value and would click.
        const double env = std::min(1.0, i / (0.002 * b.rate));
        b.s[start + i] += static_cast<float>(amp * 2.2 * cur * env);
    }
}

// Adds six decaying sines one after another. Entry p of the three tables belongs together:
// frequency multiple, level and share of the decay time, so the higher partials are quieter and
// die sooner.
void Bell(Buffer& b, double t, double hz, double amp, double decay) {
    static const std::array<double, 6> ratio{1.0, 2.0, 2.76, 4.07, 5.4, 8.93};
    static const std::array<double, 6> gain{1.0, 0.45, 0.35, 0.18, 0.12, 0.05};
    static const std::array<double, 6> life{1.0, 0.7, 0.5, 0.35, 0.25, 0.15};
    const size_t start = b.Index(t);
    // Runs 20% past the decay time, where the longest partial is down about 72 dB and the cut is
    // inaudible.
    const size_t n = static_cast<size_t>(decay * 1.2 * b.rate);
    for (size_t p = 0; p < ratio.size(); ++p) {
        const double f = hz * ratio[p];
        // Partials near or above half the sample rate would fold back as false tones. At 44100 the
        // limit is 19845 Hz, so a 3000 Hz bell loses its 8.93 partial.
        if (f > b.rate * 0.45) continue;
        const double tau = decay * life[p] / 6.9;  // e^-6.9 = -60 dB
        for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
            const double x = static_cast<double>(i) / b.rate;
            const double env = std::min(1.0, x / 0.002) * std::exp(-x / tau);
            b.s[start + i] += static_cast<float>(amp * gain[p] * env * std::sin(kTau * f * x));
        }
    }
}

// Three sines whose upper two fade much faster, leaving a nearly pure note after the knock. With a
// decay of 0.5 the time constants are 0.125, 0.03 and 0.01 seconds.
void Marimba(Buffer& b, double t, double hz, double amp, double decay) {
    const size_t start = b.Index(t);
    const size_t n = static_cast<size_t>(decay * b.rate);
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double x = static_cast<double>(i) / b.rate;
        const double a = std::min(1.0, x / 0.003);
        const double v = std::exp(-x / (decay * 0.25)) * std::sin(kTau * hz * x) +
                         0.3 * std::exp(-x / (decay * 0.06)) * std::sin(kTau * hz * 3.93 * x) +
                         0.12 * std::exp(-x / (decay * 0.02)) * std::sin(kTau * hz * 9.2 * x);
        b.s[start + i] += static_cast<float>(amp * a * v);
    }
}

// Mixes three slightly detuned readers of the shared wave table. The note holds until dur and then
// releases, so it occupies dur + release seconds.
void Pad(Buffer& b, double t, double dur, double hz, double amp, double attack, double release) {
    const std::vector<float>& table = PadTable();
    const double size = static_cast<double>(table.size());
    const size_t start = b.Index(t);
    const size_t n = static_cast<size_t>((dur + release) * b.rate);
    // At 440 Hz the outer copies run at about 438.2 and 442.0, and the slow beating between them
    // gives the width. The spread starting phases keep them from beginning in step.
    const double detune[] = {-0.004, 0.0, 0.0045};
    double phase[3] = {0.0, 0.33, 0.67};
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double x = static_cast<double>(i) / b.rate;
        double env = std::min(1.0, x / attack);
        if (x > dur) env *= std::max(0.0, 1.0 - (x - dur) / release);
        env = env * env * (3 - 2 * env);  // smoothstep: no corners in the swell
        double v = 0;
        for (int d = 0; d < 3; ++d) {
            const double pos = phase[d] * size;
            // Linear interpolation between table entries. The second index wraps, so the last
            // entry blends into the first and the cycle has no seam.
            const size_t i0 = static_cast<size_t>(pos);
            const double frac = pos - static_cast<double>(i0);
            v += table[i0 % table.size()] * (1 - frac) + table[(i0 + 1) % table.size()] * frac;
            phase[d] += hz * (1 + detune[d]) / b.rate;
            // Keeps the phase in [0, 1), so the table position stays in range and precision does
            // not drift on long notes.
            phase[d] -= std::floor(phase[d]);
        }
        const double trem = 1 + 0.08 * std::sin(kTau * 0.35 * x);
        b.s[start + i] += static_cast<float>(amp * env * trem * v / 3.0);
    }
}

void Bass(Buffer& b, double t, double dur, double hz, double amp) {
    const size_t start = b.Index(t);
    const double rel = 0.08;
    const size_t n = static_cast<size_t>((dur + rel) * b.rate);
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double x = static_cast<double>(i) / b.rate;
        // After a 6 ms attack the level sinks from 1 towards 0.55 rather than to silence, so a
        // held note keeps sounding until the release.
        double env = std::min(1.0, x / 0.006) * (0.55 + 0.45 * std::exp(-x / 0.18));
        if (x > dur) env *= std::max(0.0, 1.0 - (x - dur) / rel);
        const double v = std::sin(kTau * hz * x) + 0.25 * std::sin(kTau * 2 * hz * x) +
                         0.08 * std::sin(kTau * 3 * hz * x);
        b.s[start + i] += static_cast<float>(amp * env * v);
    }
}

void Brass(Buffer& b, double t, double dur, double hz, double amp) {
    const size_t start = b.Index(t);
    const double rel = 0.12;
    const size_t n = static_cast<size_t>((dur + rel) * b.rate);
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double x = static_cast<double>(i) / b.rate;
        double env = std::min(1.0, x / 0.03);
        if (x > dur) env *= std::max(0.0, 1.0 - (x - dur) / rel);
        // Harmonics fall off less as the note swells: the brassy opening.
        const double bright = 0.35 + 0.45 * std::min(1.0, x / 0.08);
        const double vib = 1 + 0.004 * std::sin(kTau * 5.5 * x) * std::min(1.0, x / 0.3);
        double v = 0;
        for (int h = 1; h <= 10; ++h)
            v += std::pow(bright, h - 1) * std::sin(kTau * hz * vib * h * x) / h;
        b.s[start + i] += static_cast<float>(amp * env * v);
    }
}

// Sums the phase step by step, because with a moving pitch sin(hz * x) would not follow the
// intended frequency. Both frequencies must be positive for the glide ratio to work.
void Tone(Buffer& b, double t, double dur, double hzStart, double hzEnd, double amp, Wave wave,
          double attack, double decay) {
    const size_t start = b.Index(t);
    const size_t n = static_cast<size_t>(dur * b.rate);
    double phase = 0;
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double x = static_cast<double>(i) / b.rate;
        const double k = x / dur;
        // Equal times cover equal musical intervals: from 400 to 1600 Hz, the halfway point is
        // 800, not 1000.
        const double hz = hzStart * std::pow(hzEnd / hzStart, k);  // exponential glide
        phase += kTau * hz / b.rate;
        double v = std::sin(phase);
        if (wave == Wave::Triangle)
            v = 2 / M_PI * std::asin(v);
        else if (wave == Wave::SoftSquare)
            v = std::tanh(3 * v) / std::tanh(3.0);
        // The floors of 0.0001 let callers pass zero for attack or decay without dividing by zero.
        double env = std::min(1.0, x / std::max(1e-4, attack)) * std::exp(-x / std::max(1e-4, decay));
        // Always end at zero.
        env *= std::min(1.0, (dur - x) / 0.004);
        b.s[start + i] += static_cast<float>(amp * env * v);
    }
}

// A sine whose pitch drops from 138 Hz towards 48 with a 30 ms time constant: the fast fall is
// heard as the beat, the low end as the body.
void Kick(Buffer& b, double t, double amp) {
    const size_t start = b.Index(t);
    const size_t n = static_cast<size_t>(0.35 * b.rate);
    double phase = 0;
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double x = static_cast<double>(i) / b.rate;
        const double hz = 48 + 90 * std::exp(-x / 0.03);
        phase += kTau * hz / b.rate;
        const double env = std::min(1.0, x / 0.002) * std::exp(-x / 0.09);
        b.s[start + i] += static_cast<float>(amp * env * std::sin(phase));
    }
}

void Hat(Buffer& b, double t, double amp, double decay, uint64_t seed) {
    Rng rng(seed);
    const size_t start = b.Index(t);
    // Six time constants bring the envelope to e^-6, about 0.25%, before the loop stops.
    const size_t n = static_cast<size_t>(decay * 6 * b.rate);
    double prev = 0;
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double x = static_cast<double>(i) / b.rate;
        const double w = rng.Bipolar();
        const double hp = w - prev;  // a first difference keeps only the hiss
        prev = w;
        const double env = std::min(1.0, x / 0.001) * std::exp(-x / decay);
        // The difference of two values in [-1, 1) can reach almost 2 in size, hence the half.
        b.s[start + i] += static_cast<float>(amp * env * hp * 0.5);
    }
}

// Shapes noise with a band-pass around centreHz and a sharp decay. The filter starts empty on each
// call, so one hit does not colour the next.
void Snap(Buffer& b, double t, double amp, double centreHz, double decay, uint64_t seed) {
    Rng rng(seed);
    Svf f;
    const size_t start = b.Index(t);
    const size_t n = static_cast<size_t>(decay * 6 * b.rate);
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double x = static_cast<double>(i) / b.rate;
        const double env = std::min(1.0, x / 0.0008) * std::exp(-x / decay);
        b.s[start + i] += static_cast<float>(amp * env * f.Band(rng.Bipolar(), centreHz, 3, b.rate));
    }
}

void Whoosh(Buffer& b, double t, double dur, double hzStart, double hzEnd, double amp, double q,
            uint64_t seed) {
    Rng rng(seed);
    Svf f1, f2;
    const size_t start = b.Index(t);
    const size_t n = static_cast<size_t>(dur * b.rate);
    for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
        const double k = static_cast<double>(i) / n;
        const double hz = hzStart * std::pow(hzEnd / hzStart, k);
        // Rise quickly, fall slowly: air rushing past.
        const double env = std::pow(std::sin(M_PI * std::pow(k, 0.6)), 2.0);
        // Two passes at the same centre cut the noise outside the band more steeply than one.
        const double v = f2.Band(f1.Band(rng.Bipolar(), hz, q, b.rate), hz, q, b.rate);
        b.s[start + i] += static_cast<float>(amp * env * v);
    }
}

// Same partial scheme as the bell, with a much faster attack. For a decay of 0.5 the time
// constants run from 0.1 seconds for the first partial to 0.038 for the fifth, and adding p to the
// phase keeps the partials from starting in step.
void Clink(Buffer& b, double t, double hz, double amp, double decay) {
    static const std::array<double, 5> ratio{1.0, 1.47, 2.09, 2.56, 3.18};
    static const std::array<double, 5> gain{1.0, 0.7, 0.5, 0.4, 0.25};
    const size_t start = b.Index(t);
    const size_t n = static_cast<size_t>(decay * b.rate);
    for (size_t p = 0; p < ratio.size(); ++p) {
        const double f = hz * ratio[p];
        if (f > b.rate * 0.45) continue;
        for (size_t i = 0; i < n && start + i < b.s.size(); ++i) {
            const double x = static_cast<double>(i) / b.rate;
            const double env = std::min(1.0, x / 0.0005) * std::exp(-x / (decay * 0.2 / (1 + p * 0.4)));
            b.s[start + i] += static_cast<float>(amp * gain[p] * env * std::sin(kTau * f * x + p));
        }
    }
}

// Builds the reverberation in a separate wet signal and blends it in at the end, so the combs all
// read the untouched input. The buffer does not grow: a tail needs spare silence after the last
// note.
void Reverb(Buffer& b, double mix, double room, double damp) {
    // Eight damped combs in parallel, four all-passes in series (the classic design),
    // delay lengths scaled from 44.1 kHz.
    static const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpasses[] = {556, 441, 341, 225};
    const double scale = b.rate / 44100.0;
    // A room of 0 to 1 gives 0.7 to 0.98. It must stay below 1, or the combs would build up
    // instead of dying away.
    const double feedback = 0.7 + 0.28 * room;
    std::vector<double> wet(b.s.size(), 0.0);
    for (int len0 : combs) {
        const int len = std::max(1, static_cast<int>(len0 * scale));
        std::vector<double> line(len, 0.0);
        double store = 0;
        int idx = 0;
        for (size_t i = 0; i < b.s.size(); ++i) {
            const double out = line[idx];
            // A low-pass inside the loop: the nearer damp is to 1, the faster the highs fade with
            // each repeat, as with soft walls.
            store = out * (1 - damp) + store * damp;
            line[idx] = b.s[i] * 0.015 + store * feedback;
            idx = (idx + 1) % len;
            wet[i] += out;
        }
    }
    // These run in series, each rewriting wet for the next, and smear the combs' distinct repeats
    // into a denser tail.
    for (int len0 : allpasses) {
        const int len = std::max(1, static_cast<int>(len0 * scale));
        std::vector<double> line(len, 0.0);
        int idx = 0;
        for (size_t i = 0; i < wet.size(); ++i) {
            const double buf = line[idx];
            const double out = -wet[i] + buf;
            line[idx] = wet[i] + buf * 0.5;
            idx = (idx + 1) % len;
            wet[i] = out;
        }
    }
    // Even at a mix of 1 half of the dry signal remains.
    for (size_t i = 0; i < b.s.size(); ++i)
        b.s[i] = static_cast<float>(b.s[i] * (1 - mix * 0.5) + wet[i] * mix * 3.0);
}

// Repeats the signal every delay seconds. With mix 0.4 and feedback 0.5 the echoes come at 0.4,
// 0.2, 0.1 of the original; feedback must stay below 1 for them to fade.
void Echo(Buffer& b, double delay, double feedback, double mix) {
    const size_t d = static_cast<size_t>(delay * b.rate);
    if (d == 0) return;
    std::vector<double> line(b.s.size(), 0.0);
    for (size_t i = 0; i < b.s.size(); ++i) {
        const double back = i >= d ? line[i - d] : 0.0;
        // Stored before the next line changes b.s[i], so the line holds the dry input plus
        // feedback and mix does not affect how echoes decay.
        line[i] = b.s[i] + back * feedback;
        b.s[i] = static_cast<float>(b.s[i] + back * mix);
    }
}

// One-pole smoothing: each output moves a fraction a towards the input. At 44100 a 1000 Hz cutoff
// gives a of about 0.13; a lower cutoff makes it smaller and the sound duller.
void Lowpass(Buffer& b, double hz) {
    const double a = 1 - std::exp(-kTau * hz / b.rate);
    double y = 0;
    for (float& v : b.s) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

// Tracks the low part with the same one-pole filter and subtracts it, which also removes a
// constant offset.
void Highpass(Buffer& b, double hz) {
    const double a = 1 - std::exp(-kTau * hz / b.rate);
    double low = 0;
    for (float& v : b.s) {
        low += a * (v - low);
        v = static_cast<float>(v - low);
    }
}

double PeakDb(const Buffer& b) {
    double peak = 0;
    for (float v : b.s) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    // Silence reports -200, since the logarithm of zero is minus infinity. A peak of 0.5 gives
    // about -6.
    return peak > 0 ? 20 * std::log10(peak) : -200.0;
}

void Normalize(Buffer& b, double peakDb) {
    double peak = 0;
    for (float v : b.s) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    if (peak <= 0) return;
    // One gain for the whole clip, which may raise or lower it. Later effects can move the peak
    // again, so this belongs after them.
    const double g = std::pow(10.0, peakDb / 20.0) / peak;
    for (float& v : b.s) v = static_cast<float>(v * g);
}

void Fade(Buffer& b, double in, double out) {
    // Fades are limited to the buffer length. If the two overlap, both gains apply to the shared
    // samples.
    const size_t ni = std::min(b.s.size(), static_cast<size_t>(in * b.rate));
    const size_t no = std::min(b.s.size(), static_cast<size_t>(out * b.rate));
    for (size_t i = 0; i < ni; ++i) b.s[i] *= static_cast<float>(static_cast<double>(i) / ni);
    for (size_t i = 0; i < no; ++i) b.s[b.s.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / no);
}

// Finds the last sample above the threshold and keeps a little after it. The cut can land on a
// non-zero value, so a closing fade has to come afterwards.
void TrimTail(Buffer& b, double thresholdDb, double keep) {
    const double th = std::pow(10.0, thresholdDb / 20.0);
    size_t last = 0;
    for (size_t i = 0; i < b.s.size(); ++i)
        if (std::fabs(b.s[i]) > th) last = i;
    const size_t end = std::min(b.s.size(), last + static_cast<size_t>(keep * b.rate));
    // At least one sample remains, even for a silent or empty buffer.
    b.s.resize(std::max<size_t>(end, 1));
}

bool WriteWav(const std::string& path, const Buffer& b, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    // Bytes are written one by one, lowest first, because WAV is little-endian whatever the host
    // is.
    auto u32 = [&](uint32_t v) {
        const char c[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                           char((v >> 24) & 0xFF)};
        out.write(c, 4);
    };
    auto u16 = [&](uint16_t v) {
        const char c[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        out.write(c, 2);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(b.s.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 36 more header bytes plus the samples.
    u32(36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(b.rate));
    // Bytes per second, followed by bytes per sample frame and bits per sample; for 16-bit mono
    // the frame is 2 bytes.
    u32(static_cast<uint32_t>(b.rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::vector<char> pcm(b.s.size() * 2);
    for (size_t i = 0; i < b.s.size(); ++i) {
        // Clamping comes before the conversion, because a value beyond full scale would not fit 16
        // bits and could wrap into a loud crack. Full scale maps to plus or minus 32767.
        const double v = std::clamp(static_cast<double>(b.s[i]), -1.0, 1.0);
        const int16_t q = static_cast<int16_t>(std::lround(v * 32767.0));
        pcm[i * 2] = static_cast<char>(q & 0xFF);
        pcm[i * 2 + 1] = static_cast<char>((q >> 8) & 0xFF);
    }
    out.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
    // The stream remembers a failed write, so this one check also covers the header.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace tt::gen

// A small offline synthesiser: voices that add into a buffer, effects, and a WAV writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tt::gen {

struct Buffer {
    int rate = 44100;
    std::vector<float> s;

    Buffer(int sampleRate, double seconds);
    double Duration() const { return static_cast<double>(s.size()) / rate; }
    size_t Index(double t) const { return static_cast<size_t>(t * rate + 0.5); }
};

// Deterministic noise: the same seed gives the same sound on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    double Uniform();                    // [0, 1)
    double Bipolar() { return Uniform() * 2 - 1; }

private:
    uint64_t state_;
};

double MidiHz(double note);

// Voices: each adds its sound starting at time t (seconds).
// A plucked string (Karplus-Strong); brightness 0..1.
void Pluck(Buffer& b, double t, double hz, double amp, double decay, double brightness,
           uint64_t seed);
// A bell or chime: inharmonic partials with their own decays.
void Bell(Buffer& b, double t, double hz, double amp, double decay);
// A soft mallet on wood: short, warm.
void Marimba(Buffer& b, double t, double hz, double amp, double decay = 0.5);
// A warm sustained chord note: detuned soft harmonics with slow attack and release.
void Pad(Buffer& b, double t, double dur, double hz, double amp, double attack = 0.5,
         double release = 0.8);
// A round bass note.
void Bass(Buffer& b, double t, double dur, double hz, double amp);
// A soft brass-like note (filtered saw with a swelling filter).
void Brass(Buffer& b, double t, double dur, double hz, double amp);
// A pitched tone with a glide, sine or soft square, with attack and exponential decay.
enum class Wave { Sine, Triangle, SoftSquare };
void Tone(Buffer& b, double t, double dur, double hzStart, double hzEnd, double amp, Wave wave,
          double attack, double decay);
// Percussion.
void Kick(Buffer& b, double t, double amp);
void Hat(Buffer& b, double t, double amp, double decay, uint64_t seed);
void Snap(Buffer& b, double t, double amp, double centreHz, double decay, uint64_t seed);
// Filtered noise whose band sweeps from one centre to another: whooshes and swishes.
void Whoosh(Buffer& b, double t, double dur, double hzStart, double hzEnd, double amp,
            double q, uint64_t seed);
// A metallic clink (coin): a cluster of high inharmonic partials.
void Clink(Buffer& b, double t, double hz, double amp, double decay);

// Effects on the whole buffer.
void Reverb(Buffer& b, double mix, double room, double damp);
void Echo(Buffer& b, double delay, double feedback, double mix);
void Lowpass(Buffer& b, double hz);
void Highpass(Buffer& b, double hz);
// Scales so the peak sits at peakDb dBFS (never above); silence stays silence.
void Normalize(Buffer& b, double peakDb);
// Short fades at both ends so a clip starts and stops at zero.
void Fade(Buffer& b, double in, double out);
// Drops trailing near-silence (keeping a short tail) to keep files small.
void TrimTail(Buffer& b, double thresholdDb, double keep);
double PeakDb(const Buffer& b);

// 16-bit PCM mono WAV. False with error on failure.
bool WriteWav(const std::string& path, const Buffer& b, std::string& error);

}  // namespace tt::gen

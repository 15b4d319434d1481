// Every clip of the game, each a short recipe over the synthesiser.
#include "tools/assetgen/Sounds.h"

#include "tools/assetgen/Synth.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <vector>

namespace tt::gen {

namespace {

constexpr int kSfxRate = 44100;
constexpr int kMusicRate = 22050;

// Finishes a one-shot: trims the silent tail, fades the ends, sets the level.
Buffer Finish(Buffer b, double peakDb) {
    TrimTail(b, -70, 0.03);
    Fade(b, 0.002, 0.02);
    Normalize(b, peakDb);
    return b;
}

Buffer Click() {
    Buffer b(kSfxRate, 0.12);
    Tone(b, 0, 0.06, 1900, 1200, 0.6, Wave::Sine, 0.0005, 0.012);
    Tone(b, 0, 0.08, 950, 700, 0.5, Wave::Sine, 0.0008, 0.02);
    Snap(b, 0, 0.25, 3500, 0.004, 1);
    return Finish(b, -8);
}

Buffer TileTap() {
    // A wooden block: short warm mallet partials plus a tiny knock of noise.
    Buffer b(kSfxRate, 0.14);
    Marimba(b, 0, 740, 0.7, 0.12);
    Tone(b, 0, 0.05, 420, 300, 0.5, Wave::Sine, 0.0005, 0.015);
    Snap(b, 0, 0.3, 1800, 0.006, 2);
    Lowpass(b, 6000);
    return Finish(b, -6);
}

Buffer TileSlide() {
    Buffer b(kSfxRate, 0.3);
    Whoosh(b, 0, 0.26, 700, 2600, 1.0, 1.6, 3);
    Lowpass(b, 7000);
    return Finish(b, -9);
}

Buffer LayerIn(bool second) {
    Buffer b(kSfxRate, 0.6);
    if (second)
        Whoosh(b, 0, 0.5, 2200, 500, 1.0, 1.3, 5);
    else
        Whoosh(b, 0, 0.45, 500, 1900, 1.0, 1.3, 4);
    // A soft low thud as the layer lands.
    Tone(b, second ? 0.42 : 0.38, 0.15, 180, 90, 0.25, Wave::Sine, 0.003, 0.05);
    Reverb(b, 0.15, 0.4, 0.5);
    return Finish(b, -8);
}

Buffer Match() {
    // Pop, then a bright chime: root and fifth an octave up, with a short shimmer.
    Buffer b(kSfxRate, 1.2);
    Tone(b, 0, 0.07, 700, 220, 0.8, Wave::Sine, 0.001, 0.03);
    Snap(b, 0, 0.25, 2500, 0.008, 6);
    Bell(b, 0.03, MidiHz(88), 0.45, 0.7);
    Bell(b, 0.07, MidiHz(95), 0.3, 0.6);
    Bell(b, 0.11, MidiHz(100), 0.15, 0.4);
    Reverb(b, 0.25, 0.5, 0.4);
    return Finish(b, -3);
}

Buffer Win() {
    // A rising major arpeggio on plucks and bells, closing on the full chord.
    Buffer b(kSfxRate, 2.6);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const double t = i * 0.14;
        Pluck(b, t, MidiHz(notes[i]), 0.45, 1.2, 0.6, 10 + i);
        Bell(b, t, MidiHz(notes[i] + 12), 0.18, 0.6);
    }
    const double end = 0.6;
    for (int n : {72, 76, 79, 84}) Pluck(b, end, MidiHz(n), 0.3, 1.6, 0.5, 20 + n);
    Bell(b, end, MidiHz(96), 0.2, 1.2);
    Pad(b, end, 0.8, MidiHz(60), 0.12, 0.05, 0.6);
    Pad(b, end, 0.8, MidiHz(64), 0.1, 0.05, 0.6);
    Pad(b, end, 0.8, MidiHz(67), 0.1, 0.05, 0.6);
    Reverb(b, 0.3, 0.6, 0.4);
    return Finish(b, -2);
}

Buffer Lose() {
    // Three soft falling notes with a slow vibrato: sorry, not harsh.
    Buffer b(kSfxRate, 2.0);
    const int notes[] = {67, 63, 60};
    for (int i = 0; i < 3; ++i) {
        const double t = i * 0.32;
        const double dur = i == 2 ? 0.8 : 0.3;
        Tone(b, t, dur + 0.1, MidiHz(notes[i]), MidiHz(notes[i]) * (i == 2 ? 0.97 : 1.0), 0.4,
             Wave::Triangle, 0.02, i == 2 ? 0.5 : 0.25);
        Marimba(b, t, MidiHz(notes[i] - 12), 0.25, 0.6);
    }
    Lowpass(b, 3500);
    Reverb(b, 0.3, 0.6, 0.5);
    return Finish(b, -4);
}

Buffer StarChime(int i) {
    // Each star one step up the major triad.
    Buffer b(kSfxRate, 1.3);
    const int notes[] = {84, 88, 91};
    Bell(b, 0, MidiHz(notes[i]), 0.5, 0.9);
    Bell(b, 0.05, MidiHz(notes[i] + 12), 0.15, 0.5);
    Tone(b, 0, 0.04, 1500, 900, 0.2, Wave::Sine, 0.0005, 0.01);
    Reverb(b, 0.3, 0.55, 0.4);
    return Finish(b, -4 + i * 0.5);
}

Buffer ToolUse() {
    // A magic sparkle: a fast run of high bell notes with glitter on top.
    Buffer b(kSfxRate, 1.4);
    const int run[] = {79, 83, 86, 91, 95, 98, 103};
    for (int i = 0; i < 7; ++i) Bell(b, i * 0.05, MidiHz(run[i]), 0.3 - i * 0.02, 0.5);
    for (int i = 0; i < 10; ++i) Snap(b, 0.05 + i * 0.045, 0.12, 6000 + i * 300, 0.006, 30 + i);
    Whoosh(b, 0, 0.5, 1500, 6000, 0.3, 2, 40);
    Echo(b, 0.11, 0.3, 0.25);
    Reverb(b, 0.3, 0.5, 0.4);
    return Finish(b, -4);
}

Buffer Coins() {
    Buffer b(kSfxRate, 1.0);
    const double times[] = {0, 0.07, 0.13, 0.2, 0.26, 0.34};
    const double pitch[] = {3200, 3600, 3000, 3900, 3400, 4100};
    for (int i = 0; i < 6; ++i) Clink(b, times[i], pitch[i], 0.35, 0.35);
    Reverb(b, 0.18, 0.35, 0.5);
    return Finish(b, -5);
}

Buffer BoxShake() {
    // A rattle: quick alternating knocks of wood with a little jingle inside.
    Buffer b(kSfxRate, 0.6);
    for (int i = 0; i < 8; ++i) {
        const double t = i * 0.06;
        Marimba(b, t, i % 2 ? 520 : 610, 0.4, 0.07);
        Snap(b, t, 0.2, 1400, 0.01, 50 + i);
        if (i % 3 == 0) Clink(b, t + 0.02, 2800 + i * 90, 0.08, 0.1);
    }
    Lowpass(b, 6000);
    return Finish(b, -7);
}

Buffer BoxOpen() {
    Buffer b(kSfxRate, 1.6);
    Tone(b, 0, 0.1, 500, 140, 0.8, Wave::Sine, 0.001, 0.05);
    Snap(b, 0, 0.35, 1600, 0.015, 60);
    const int run[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) Bell(b, 0.1 + i * 0.06, MidiHz(run[i]), 0.3, 0.7);
    Reverb(b, 0.3, 0.55, 0.4);
    return Finish(b, -3);
}

Buffer WarnTick() {
    Buffer b(kSfxRate, 0.15);
    Marimba(b, 0, 1760, 0.6, 0.06);
    Snap(b, 0, 0.3, 4000, 0.003, 70);
    return Finish(b, -8);
}

Buffer Freeze() {
    // Icy: a falling shimmer of high partials and a crackle of frost.
    Buffer b(kSfxRate, 1.6);
    for (int i = 0; i < 6; ++i)
        Tone(b, i * 0.04, 0.9, MidiHz(100 - i * 2), MidiHz(96 - i * 2), 0.12, Wave::Sine, 0.02, 0.4);
    for (int i = 0; i < 16; ++i) Snap(b, 0.02 + i * 0.035, 0.1, 7000, 0.004, 80 + i);
    Whoosh(b, 0, 0.8, 6000, 2500, 0.35, 2, 99);
    Reverb(b, 0.4, 0.7, 0.3);
    return Finish(b, -5);
}

Buffer Reward() {
    // A small fanfare: short, short, long on a soft brass.
    Buffer b(kSfxRate, 2.2);
    const int notes[] = {67, 67, 72};
    const double times[] = {0, 0.14, 0.28};
    const double lens[] = {0.1, 0.1, 0.75};
    for (int i = 0; i < 3; ++i) {
        Brass(b, times[i], lens[i], MidiHz(notes[i]), 0.2);
        Brass(b, times[i], lens[i], MidiHz(notes[i] + 4), 0.12);
    }
    Brass(b, 0.28, 0.75, MidiHz(79), 0.1);
    Bell(b, 0.28, MidiHz(96), 0.15, 1.0);
    Lowpass(b, 5000);
    Reverb(b, 0.3, 0.6, 0.4);
    return Finish(b, -3);
}

Buffer Purchase() {
    // "Ka": a drawer knock; "ching": a bright bell cluster.
    Buffer b(kSfxRate, 1.4);
    Snap(b, 0, 0.6, 1200, 0.02, 90);
    Tone(b, 0, 0.06, 300, 150, 0.5, Wave::Sine, 0.001, 0.02);
    Clink(b, 0.09, 2600, 0.3, 0.8);
    Bell(b, 0.09, MidiHz(93), 0.3, 0.9);
    Bell(b, 0.09, MidiHz(100), 0.2, 0.8);
    Reverb(b, 0.25, 0.5, 0.4);
    return Finish(b, -3);
}

Buffer Error() {
    // Two low soft buzzes, filtered round so they do not sting.
    Buffer b(kSfxRate, 0.45);
    Tone(b, 0, 0.14, 196, 185, 0.5, Wave::SoftSquare, 0.005, 0.2);
    Tone(b, 0.18, 0.18, 185, 175, 0.5, Wave::SoftSquare, 0.005, 0.2);
    Lowpass(b, 1200);
    return Finish(b, -13);
}

Buffer Camera() {
    Buffer b(kSfxRate, 0.35);
    Snap(b, 0, 0.8, 2500, 0.012, 110);
    Tone(b, 0, 0.03, 900, 600, 0.3, Wave::Sine, 0.0005, 0.01);
    Snap(b, 0.09, 0.6, 1800, 0.02, 111);
    Whoosh(b, 0.02, 0.08, 3000, 1500, 0.3, 2, 112);
    return Finish(b, -6);
}

// ---- Music ----

// A loop in a major key: chords per bar, a melody in eighth-note steps, and a groove.
struct Song {
    int bpm;
    int root;                             // MIDI note of the key's tonic for the melody
    std::vector<std::vector<int>> chords;  // per bar: bass note, then pad notes
    std::vector<std::string> melody;       // per bar: 8 tokens (degree, ' up, , down, - hold, . rest)
    enum Lead { kPluck, kMarimba, kBell } lead;
    double leadAmp, padAmp, bassAmp;
    int bassPattern;  // 0: roots on 1 and 3; 1: root-fifth walk; 2: one long note
    int drumPattern;  // 0: kick 1, 3 and snaps 2, 4; 1: busier; 2: shaker only
};

int Degree(const std::string& tok, int root) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    const int d = tok[0] - '1';
    int n = root + major[d];
    for (size_t i = 1; i < tok.size(); ++i) n += tok[i] == '\'' ? 12 : tok[i] == ',' ? -12 : 0;
    return n;
}

void Perform(const Song& s, Buffer& b, double offset) {
    const double beat = 60.0 / s.bpm, eighth = beat / 2, bar = beat * 4;
    const int bars = static_cast<int>(s.chords.size());
    for (int k = 0; k < bars; ++k) {
        const double t0 = offset + k * bar;
        const std::vector<int>& ch = s.chords[k];
        for (size_t i = 1; i < ch.size(); ++i)
            Pad(b, t0, bar - 0.2, MidiHz(ch[i]), s.padAmp, 0.35, 0.5);
        const int bass = ch[0];
        switch (s.bassPattern) {
            case 0:
                Bass(b, t0, beat * 1.5, MidiHz(bass), s.bassAmp);
                Bass(b, t0 + beat * 2, beat * 1.0, MidiHz(bass), s.bassAmp * 0.9);
                Bass(b, t0 + beat * 3, beat * 0.8, MidiHz(bass + 7), s.bassAmp * 0.8);
                break;
            case 1:
                for (int q = 0; q < 4; ++q)
                    Bass(b, t0 + q * beat, beat * 0.7, MidiHz(bass + (q == 1 ? 7 : q == 3 ? 12 : 0)),
                         s.bassAmp * (q == 0 ? 1.0 : 0.8));
                break;
            default:
                Bass(b, t0, bar - 0.3, MidiHz(bass), s.bassAmp);
                break;
        }
        // Melody.
        std::istringstream in(s.melody[k]);
        std::vector<std::string> toks;
        for (std::string tok; in >> tok;) toks.push_back(tok);
        for (size_t i = 0; i < toks.size(); ++i) {
            const std::string& tok = toks[i];
            if (tok[0] < '1' || tok[0] > '7') continue;
            size_t len = 1;
            while (i + len < toks.size() && toks[i + len] == "-") ++len;
            const double t = t0 + i * eighth;
            const double hz = MidiHz(Degree(tok, s.root));
            const uint64_t seed = 1000 + k * 16 + i;  // same per loop: the loop repeats exactly
            const double accent = (i % 4 == 0) ? 1.0 : 0.85;
            switch (s.lead) {
                case Song::kPluck:
                    Pluck(b, t, hz, s.leadAmp * accent, 0.6 + 0.25 * len, 0.55, seed);
                    break;
                case Song::kMarimba:
                    Marimba(b, t, hz, s.leadAmp * accent, 0.45 + 0.1 * len);
                    break;
                case Song::kBell:
                    Bell(b, t, hz, s.leadAmp * accent, 0.9 + 0.3 * len);
                    break;
            }
        }
        // Groove.
        for (int e = 0; e < 8; ++e) {
            const double t = t0 + e * eighth;
            const uint64_t seed = 5000 + k * 16 + e;
            if (s.drumPattern == 0) {
                if (e == 0 || e == 4) Kick(b, t, 0.32);
                if (e == 2 || e == 6) Snap(b, t, 0.16, 1800, 0.025, seed);
                Hat(b, t, e % 2 ? 0.1 : 0.06, 0.02, seed + 7);
            } else if (s.drumPattern == 1) {
                if (e == 0 || e == 3 || e == 4) Kick(b, t, e == 3 ? 0.2 : 0.3);
                if (e == 2 || e == 6) Snap(b, t, 0.14, 2000, 0.02, seed);
                Hat(b, t, e % 2 ? 0.09 : 0.05, 0.018, seed + 7);
                Hat(b, t + eighth / 2, 0.035, 0.012, seed + 9);
            } else {
                if (e % 2) Hat(b, t, 0.05, 0.03, seed + 7);
                if (e == 0) Kick(b, t, 0.18);
            }
        }
    }
}

// Renders three passes and keeps the middle one: its start already holds the reverb
// tails of the pass before, exactly as a replay from the end would, so the seam is silent.
Buffer MusicLoop(const Song& s, double reverbMix) {
    const double bar = 240.0 / s.bpm;
    const double loop = bar * static_cast<double>(s.chords.size());
    const size_t loopSamples = static_cast<size_t>(std::lround(loop * kMusicRate));
    Buffer all(kMusicRate, loop * 3);
    for (int pass = 0; pass < 3; ++pass) Perform(s, all, pass * loop);
    Lowpass(all, 7000);
    Highpass(all, 30);
    Reverb(all, reverbMix, 0.6, 0.45);
    Buffer out(kMusicRate, 0);
    out.s.assign(all.s.begin() + static_cast<std::ptrdiff_t>(loopSamples),
                 all.s.begin() + static_cast<std::ptrdiff_t>(2 * loopSamples));
    Normalize(out, -5);
    return out;
}

Buffer TitleMusic() {
    Song s;
    s.bpm = 100;  // 13230 samples a beat at 22050 Hz: bars end on whole samples
    s.root = 72;
    s.chords = {{48, 60, 64, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}, {43, 55, 59, 62},
                {48, 60, 64, 67}, {45, 57, 60, 64}, {38, 57, 60, 62, 65}, {43, 55, 59, 62, 65}};
    s.melody = {"5 - 3 - 1 2 3 5", "6 - 5 - 3 - . .",  "4 - 6 - 1' - 6 5", "5 - - - . . 2 3",
                "5 - 3 - 1 2 3 5", "6 - 1' - 6 5 3 -", "4 - 3 - 2 - 1 2",  "2 - 5, - 7, - . ."};
    s.lead = Song::kPluck;
    s.leadAmp = 0.5;
    s.padAmp = 0.05;
    s.bassAmp = 0.3;
    s.bassPattern = 0;
    s.drumPattern = 0;
    return MusicLoop(s, 0.25);
}

Buffer GameMusic() {
    Song s;
    s.bpm = 105;  // 12600 samples a beat
    s.root = 65;
    s.chords = {{41, 57, 60, 65}, {38, 57, 62, 65}, {46, 58, 62, 65}, {48, 55, 60, 64},
                {41, 57, 60, 65}, {38, 57, 62, 65}, {43, 55, 58, 62}, {48, 55, 58, 64}};
    s.melody = {"1 3 5 3 1' - 5 -", "6 - 5 3 2 - 1 -",   "4 6 1' 6 4 - 2 -", "3 - 5 - 7 - 5 -",
                "1 3 5 3 1' - 5 -", "6 - 1' - 2' - 1' 6", "5 - 4 - 2 - 4 -",  "3 - 2 - 5, - . ."};
    s.lead = Song::kMarimba;
    s.leadAmp = 0.45;
    s.padAmp = 0.04;
    s.bassAmp = 0.28;
    s.bassPattern = 1;
    s.drumPattern = 1;
    return MusicLoop(s, 0.2);
}

Buffer DecorateMusic() {
    Song s;
    s.bpm = 84;  // 15750 samples a beat
    s.root = 67;
    s.chords = {{43, 59, 62, 67}, {40, 59, 64, 67}, {36, 60, 64, 67}, {38, 57, 62, 66},
                {43, 59, 62, 67}, {47, 59, 62, 66}, {36, 60, 64, 67}, {38, 57, 62, 66}};
    s.melody = {"5 - - - 3 - 2 -", "3 - - - . . . .",  "1 - 2 - 3 - 5 -",  "6 - - - 5 - - -",
                "5 - - - 3 - 2 -", "3 - - - 5 - 7 -",  "1' - - - 7 - 6 -", "5 - - - . . 2 -"};
    s.lead = Song::kBell;
    s.leadAmp = 0.3;
    s.padAmp = 0.06;
    s.bassAmp = 0.22;
    s.bassPattern = 2;
    s.drumPattern = 2;
    return MusicLoop(s, 0.35);
}

}  // namespace

int WriteSounds(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return -1;
    }
    const std::vector<std::pair<const char*, std::function<Buffer()>>> clips = {
        {"click", Click},
        {"win", Win},
        {"lose", Lose},
        {"star_1", [] { return StarChime(0); }},
        {"star_2", [] { return StarChime(1); }},
        {"star_3", [] { return StarChime(2); }},
        {"tool", ToolUse},
        {"layer_in_1", [] { return LayerIn(false); }},
        {"layer_in_2", [] { return LayerIn(true); }},
        {"tile_tap", TileTap},
        {"match", Match},
        {"coins", Coins},
        {"box_shake", BoxShake},
        {"box_open", BoxOpen},
        {"tile_slide", TileSlide},
        {"warn_tick", WarnTick},
        {"freeze", Freeze},
        {"reward", Reward},
        {"purchase", Purchase},
        {"error", Error},
        {"camera", Camera},
        {"music_title", TitleMusic},
        {"music_game", GameMusic},
        {"music_decorate", DecorateMusic},
    };
    // Clips are independent: synthesise them side by side, write them in a fixed order.
    std::vector<std::future<Buffer>> jobs;
    for (const auto& clip : clips) jobs.push_back(std::async(std::launch::async, clip.second));
    bool ok = true;
    for (size_t i = 0; i < clips.size(); ++i) {
        const Buffer b = jobs[i].get();
        if (ok && !WriteWav(dir + "/" + clips[i].first + ".wav", b, error)) ok = false;
    }
    return ok ? static_cast<int>(clips.size()) : -1;
}

}  // namespace tt::gen

// The generated clips: valid PCM files, sensible lengths, headroom, and clean edges.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace assetgen_test {
namespace {

// The name is both the file name without its extension and the test's suffix. The length limits
// are inclusive, and loop selects which rules for sample rate and edges apply.
struct Clip {
    const char* name;
    double minSeconds, maxSeconds;
    bool loop;
};

// The same list feeds the parameterised tests and sets the least number of files that the README
// test expects in the folder.
const std::vector<Clip>& Clips() {
    static const std::vector<Clip> clips = {
        {"click", 0.03, 0.3, false},       {"tile_tap", 0.03, 0.3, false},
        {"warn_tick", 0.03, 0.3, false},   {"tile_slide", 0.15, 0.6, false},
        {"layer_in_1", 0.25, 1.0, false},  {"layer_in_2", 0.25, 1.0, false},
        {"match", 0.3, 1.6, false},        {"star_1", 0.3, 1.6, false},
        {"star_2", 0.3, 1.6, false},       {"star_3", 0.3, 1.6, false},
        {"tool", 0.4, 2.0, false},         {"coins", 0.3, 1.5, false},
        {"box_shake", 0.2, 1.0, false},    {"box_open", 0.4, 2.0, false},
        {"freeze", 0.4, 2.0, false},       {"purchase", 0.4, 2.0, false},
        {"error", 0.15, 0.8, false},       {"camera", 0.1, 0.6, false},
        {"win", 1.2, 3.0, false},          {"lose", 0.8, 2.5, false},
        {"reward", 0.8, 3.0, false},       {"music_title", 16, 30, true},
        {"music_game", 16, 30, true},      {"music_decorate", 16, 30, true},
    };
    return clips;
}

class GeneratedClip : public ::testing::TestWithParam<Clip> {};

TEST_P(GeneratedClip, IsAValidPcmFileOfTheRightLength) {
    const Clip& c = GetParam();
    const Wav w = ReadWav(AssetsDir() / "Audio" / (std::string(c.name) + ".wav"));
    ASSERT_TRUE(w.error.empty()) << c.name << ": " << w.error;
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.channels == 1 || w.channels == 2);
    // Music may use the lower rate to stay small; everything else is 44.1 kHz.
    if (c.loop)
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
    else
        EXPECT_EQ(w.rate, 44100);
    EXPECT_GE(w.Seconds(), c.minSeconds);
    EXPECT_LE(w.Seconds(), c.maxSeconds);
}

TEST_P(GeneratedClip, HasHeadroomAndIsAudible) {
    const Clip& c = GetParam();
    const Wav w = ReadWav(AssetsDir() / "Audio" / (std::string(c.name) + ".wav"));
    ASSERT_TRUE(w.error.empty()) << w.error;
    ASSERT_FALSE(w.samples.empty());
    int peak = 0;
    double mean = 0;
    for (int16_t s : w.samples) {
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        mean += s;
    }
    mean /= static_cast<double>(w.samples.size());
    // Decibels relative to full scale: -1 dB is a peak of about 29204 and -30 dB one of about
    // 1036. A silent clip has peak 0, whose logarithm is minus infinity, so it fails the lower
    // limit.
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_LE(peakDb, -1.0) << "no headroom: clipping risk";
    EXPECT_GT(peakDb, -30.0) << "too quiet to hear";
    EXPECT_LT(std::fabs(mean), 32768 * 0.01) << "DC offset";
}

TEST_P(GeneratedClip, EdgesDoNotClick) {
    const Clip& c = GetParam();
    const Wav w = ReadWav(AssetsDir() / "Audio" / (std::string(c.name) + ".wav"));
    ASSERT_TRUE(w.error.empty()) << w.error;
    // Makes front, back and the percentile index below valid.
    ASSERT_GT(w.samples.size(), 100u);
    const auto& s = w.samples;
    if (!c.loop) {
        // A one-shot starts and stops at silence.
        EXPECT_LE(std::abs(s.front()), 64);
        // 64 out of 32768 is about -54 dB.
        EXPECT_LE(std::abs(s.back()), 64);
        return;
    }
    // A loop's wrap from the last sample to the first is no bigger a step than the music
    // itself takes: take the 99th percentile of sample-to-sample steps as the bound.
    std::vector<int> steps;
    steps.reserve(s.size());
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // nth_element puts just the wanted rank in its place and leaves the rest unsorted, so no other
    // position in steps means anything afterwards. With 1000 steps the index is 990.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.back() - s.front()), p99) << "audible jump at the loop point";
    // And the first and last 20 ms carry sound (a loop must not fade out and in).
    auto rms = [&](size_t from, size_t n) {
        // Summed as double, since a single square can reach 2 to the 30th and an int sum would
        // overflow almost at once.
        double q = 0;
        for (size_t i = from; i < from + n; ++i) q += double(s[i]) * s[i];
        return std::sqrt(q / n);
    };
    const size_t n = static_cast<size_t>(w.rate * 0.02);
    EXPECT_GT(rms(0, n), 30.0);
    EXPECT_GT(rms(s.size() - n, n), 30.0);
}

INSTANTIATE_TEST_SUITE_P(All, GeneratedClip, ::testing::ValuesIn(Clips()),
                         [](const auto& info) { return std::string(info.param.name); });

// The fundamental of the ringing part, from the strongest autocorrelation lag.
double PitchHz(const Wav& w, double from, double to) {
    // The window's end is clipped to the clip's length, so a clip shorter than the asked time is
    // measured on what it has.
    const size_t a = static_cast<size_t>(from * w.rate), b = std::min(w.samples.size(), size_t(to * w.rate));
    // Limits the search to roughly 200 to 4000 Hz: at 44100 Hz the lags run from 11 to 220.
    const int minLag = w.rate / 4000, maxLag = w.rate / 200;
    double best = -1;
    int bestLag = 0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double c = 0, e0 = 0, e1 = 0;
        for (size_t i = a; i + lag < b; ++i) {
            c += double(w.samples[i]) * w.samples[i + lag];
            e0 += double(w.samples[i]) * w.samples[i];
            e1 += double(w.samples[i + lag]) * w.samples[i + lag];
        }
        // Dividing by the energy of both stretches keeps a decaying sound from favouring short
        // lags merely because they overlap louder parts. The tiny term avoids 0 / 0 on silence.
        const double r = c / std::sqrt(e0 * e1 + 1e-9);
        // A tone with a period of 50 samples matches almost as well at 100 and 150. The margin
        // lets the shortest lag win such ties; without it the pitch could come out an octave too
        // low.
        if (r > best + 1e-6) {
            best = r;
            bestLag = lag;
        }
    }
    return bestLag ? double(w.rate) / bestLag : 0;
}

TEST(GeneratedClips, StarChimesRiseInPitch) {
    double last = 0;
    for (const char* name : {"star_1", "star_2", "star_3"}) {
        const Wav w = ReadWav(AssetsDir() / "Audio" / (std::string(name) + ".wav"));
        ASSERT_TRUE(w.error.empty()) << w.error;
        const double hz = PitchHz(w, 0.25, 0.45);
        // Each chime must be more than 5 percent above the one before, so 880 Hz must be followed
        // by more than 924. The first is compared with 0 and only needs a pitch to be found.
        EXPECT_GT(hz, last * 1.05) << name;
        last = hz;
    }
}

TEST(GeneratedClips, ReadmeNamesEveryClipInTheFolder) {
    std::ifstream in(SourceDir() / "tools" / "assetgen" / "README.md");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string readme = ss.str();
    int files = 0;
    // Walks the folder rather than Clips(), so a clip added to the folder but not to the list must
    // still be in the README.
    for (const auto& e : std::filesystem::directory_iterator(AssetsDir() / "Audio")) {
        if (e.path().extension() != ".wav") continue;
        ++files;
        const std::string stem = e.path().stem().string();
        EXPECT_NE(readme.find("`" + stem + "`"), std::string::npos) << stem;
    }
    EXPECT_GE(files, static_cast<int>(Clips().size()));
}

}  // namespace
}  // namespace assetgen_test

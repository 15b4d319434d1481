// tiletrio-assetgen: renders the game's atlases and synthesises its sounds into an assets folder.
//
//   tiletrio-assetgen --out DIR [--only atlases|sounds] [--emoji-font PATH] [--bold-font PATH]
//                     [--preview DIR]
//
// Everything is drawn from code and the system fonts, so the output is the same on every run.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Sounds.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

using namespace tt::gen;

// Defaults for --emoji-font and --bold-font; main copies them into strings that the options may
// replace.
constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

void Usage() {
    std::fprintf(stderr,
                 "usage: tiletrio-assetgen --out DIR [--only atlases|sounds] [--emoji-font PATH]\n"
                 "                         [--bold-font PATH] [--preview DIR]\n"
                 "  writes DIR/UI/Atlas/<Name>.png + .json and DIR/Audio/<name>.wav\n");
}

// A copy of an atlas over a cream and a dark checker, for looking at the art.
void WritePreview(const std::string& atlasPng, const std::string& outPng) {
    // The picture is read back from disk because the Atlas object that wrote it was local to its
    // job and is gone by now.
    Surface img(cairo_image_surface_create_from_png(atlasPng.c_str()));
    // Cairo reports a failed load through the surface's status, not through a null pointer. A
    // preview that cannot be read is skipped silently and does not fail the run.
    if (cairo_surface_status(img.get()) != CAIRO_STATUS_SUCCESS) return;
    const int w = Width(img), h = Height(img);
    Surface sheet = NewSurface(w, h);
    Context cr = NewContext(sheet);
    for (int y = 0; y < h; y += 32)
        for (int x = 0; x < w; x += 32) {
            // Parity of column plus row gives the checker: cell (0,0) sums to 0 and is light,
            // (32,0) sums to 1 and is dark, (32,32) sums to 2 and is light again.
            const bool dark = ((x / 32 + y / 32) % 2) != 0;
            // The cell's left edge decides the half, so a cell across the middle stays cream: with
            // w = 100 the cells at 0 and 32 are cream, those at 64 and 96 dark.
            const bool left = x < w / 2;
            if (left)
                cairo_set_source_rgb(cr.get(), dark ? 0.93 : 0.98, dark ? 0.88 : 0.94,
                                     dark ? 0.78 : 0.86);
            else
                cairo_set_source_rgb(cr.get(), dark ? 0.25 : 0.3, dark ? 0.22 : 0.27,
                                     dark ? 0.2 : 0.24);
            cairo_rectangle(cr.get(), x, y, 32, 32);
            cairo_fill(cr.get());
        }
    // Painted after the checker with the default OVER operator, so the squares show through
    // wherever the atlas is transparent.
    cairo_set_source_surface(cr.get(), img.get(), 0, 0);
    cairo_paint(cr.get());
    cairo_surface_write_to_png(sheet.get(), outPng.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, only, preview;
    std::string emojiPath = kEmojiFont, boldPath = kBoldFont;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Reads the value that follows option a into dst; returns false, leaving dst untouched,
        // when the command line ends first.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tiletrio-assetgen: %s needs a value\n", a.c_str());
                return false;
            }
            // Moving i here keeps the loop from parsing the value as an option of its own.
            dst = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--out")
            ok = value(out);
        else if (a == "--only")
            ok = value(only);
        else if (a == "--emoji-font")
            ok = value(emojiPath);
        else if (a == "--bold-font")
            ok = value(boldPath);
        else if (a == "--preview")
            ok = value(preview);
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "tiletrio-assetgen: unknown argument %s\n", a.c_str());
            ok = false;
        }
        // Missing values and unknown arguments both end here. Exit code 2 means a bad command
        // line; 1 is kept for work that failed.
        if (!ok) {
            Usage();
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "tiletrio-assetgen: --out DIR is required\n");
        Usage();
        return 2;
    }
    // Checked before any drawing starts, so a misspelt --only costs no time and leaves no files.
    // Empty means both halves run.
    if (!only.empty() && only != "atlases" && only != "sounds") {
        std::fprintf(stderr, "tiletrio-assetgen: --only takes atlases or sounds, not %s\n",
                     only.c_str());
        Usage();
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool doAtlases = only.empty() || only == "atlases";
    const bool doSounds = only.empty() || only == "sounds";

    if (doAtlases) {
        struct Job {
            const char* name;
            int maxWidth;
            bool (*build)(Kit&, Atlas&, std::string&);
        };
        // The tasks hold references to these entries, and the position in this table is also the
        // position in running, which is how a result finds its atlas name.
        static const Job jobs[] = {
            {"Tiles", 1024, BuildTiles},   {"Common", 1024, BuildCommon},
            {"Game", 2048, BuildGame},     {"Complete", 1024, BuildComplete},
            {"Main", 2048, BuildMain},     {"Store", 1024, BuildStore},
            {"Cash", 1024, BuildCash},
            // The decorating rooms.
            {"Room1", 2048, BuildRoom1},   {"Room2", 2048, BuildRoom2},   {"Room3", 2048, BuildRoom3},
            {"RewardBox", 1024, BuildRewardBox},
        };
        // Declared before running on purpose: futures from std::async wait for their task when
        // destroyed, and locals die in reverse order, so dir outlives the tasks that refer to it.
        const std::string dir = out + "/UI/Atlas";
        // Each atlas is drawn on its own thread with its own fonts (FreeType faces are not
        // shared between threads); the files do not depend on the order they finish in.
        struct Result {
            // An empty error means success; summary is filled on that path alone.
            std::string error, summary;
        };
        std::vector<std::future<Result>> running;
        // The explicit async policy matters: the default one may defer a task until get(), which
        // would draw the atlases one after another.
        for (const Job& job : jobs)
            running.push_back(std::async(std::launch::async, [&dir, &emojiPath, &boldPath, &job] {
                Result r;
                Kit kit;
                if (!kit.emoji.Open(emojiPath)) {
                    r.error = kit.emoji.error();
                    return r;
                }
                if (!kit.bold.Open(boldPath)) {
                    r.error = kit.bold.error();
                    return r;
                }
                Atlas atlas(job.name, job.maxWidth);
                std::string error;
                if (!job.build(kit, atlas, error)) {
                    // Prefixes the builder's own text, so a missing picture reads like "atlas
                    // Tiles: Fruit_3: ..." and names both the atlas and the sprite.
                    r.error = std::string("atlas ") + job.name + ": " + error;
                    return r;
                }
                if (!atlas.Write(dir)) {
                    r.error = atlas.error();
                    return r;
                }
                char line[128];
                std::snprintf(line, sizeof line, "atlas %-9s %4d x %4d, %zu sprites", job.name,
                              atlas.width(), atlas.height(), atlas.sprites().size());
                r.summary = line;
                return r;
            }));
        bool failed = false;
        // Collected in table order, not finishing order, so the printed lines keep the same
        // sequence. get() blocks until that atlas is done and rethrows anything its task threw.
        for (size_t i = 0; i < running.size(); ++i) {
            const Result r = running[i].get();
            if (!r.error.empty()) {
                std::fprintf(stderr, "tiletrio-assetgen: %s\n", r.error.c_str());
                failed = true;
                // One bad atlas does not hide the others: the loop goes on to report them all, and
                // the exit comes after it, before any sound is made.
                continue;
            }
            std::printf("%s\n", r.summary.c_str());
            if (!preview.empty()) {
                std::filesystem::create_directories(preview);
                WritePreview(dir + "/" + jobs[i].name + ".png", preview + "/" + jobs[i].name + ".png");
            }
        }
        if (failed) return 1;
    }
    if (doSounds) {
        std::string error;
        // A negative count signals failure and goes with a message in error; otherwise it is the
        // number of clips.
        const int n = WriteSounds(out + "/Audio", error);
        if (n < 0) {
            std::fprintf(stderr, "tiletrio-assetgen: sounds: %s\n", error.c_str());
            return 1;
        }
        std::printf("sounds: %d clips\n", n);
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assets written to %s in %.2f s\n", out.c_str(), secs);
    return 0;
}

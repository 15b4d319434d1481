// tiletrio-assetgen run as the build runs it: repeatable output and clear failures.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <sys/wait.h>

namespace assetgen_test {
namespace {

namespace fs = std::filesystem;

// The tool sits next to the test program in the build's bin folder.
fs::path Tool() { return fs::read_symlink("/proc/self/exe").parent_path() / "tiletrio-assetgen"; }

// A code of -1 means there was no normal exit, and no test here expects that value.
struct RunResult {
    int code = -1;
    std::string output;
};

class AssetTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Fatal, so gtest skips the test body when the tool has not been built. TearDown still
        // runs.
        ASSERT_TRUE(fs::exists(Tool())) << Tool();
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tt_assetgen_" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The overload with an error code doesn't throw when the folder can't be removed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    RunResult Exec(const std::string& args) {
        const fs::path log = dir / "log.txt";
        // The paths are quoted here but args goes in as it is, so callers quote their own paths.
        // 2>&1 has to follow the redirection to the log, or error messages would miss the file.
        const std::string cmd = "'" + Tool().string() + "' " + args + " > '" + log.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        RunResult r;
        // system returns a wait status, not the exit code; the macros take the code out of it.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(log);
        std::stringstream ss;
        ss << in.rdbuf();
        r.output = ss.str();
        return r;
    }
    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
};

TEST_F(AssetTool, SecondRunWritesTheSameBytesAsTheBuild) {
    // A subfolder, so that the log Exec writes into dir is not among the files compared.
    const fs::path out = dir / "out";
    const RunResult r = Exec("--out '" + out.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), out);
        const fs::path built = AssetsDir() / rel;
        ASSERT_TRUE(fs::exists(built)) << rel << " is made by the tool but not by the build";
        // Compared inside EXPECT_TRUE so that a mismatch prints the path; EXPECT_EQ would print
        // both files' bytes.
        EXPECT_TRUE(Bytes(e.path()) == Bytes(built)) << rel << " differs between runs";
        ++compared;
    }
    // Two files for each of six atlases plus 24 clips, 36 in all. The loop checks only what this
    // run wrote, so this floor is what catches a run that wrote too little.
    EXPECT_GE(compared, 6 * 2 + 24);
}

TEST_F(AssetTool, OnlySoundsLeavesTheAtlasesAlone) {
    const fs::path out = dir / "out";
    const RunResult r = Exec("--out '" + out.string() + "' --only sounds");
    ASSERT_EQ(r.code, 0) << r.output;
    // Shows that the run did write something, so the missing UI folder below is not just the
    // result of an idle run.
    EXPECT_TRUE(fs::exists(out / "Audio" / "click.wav"));
    EXPECT_FALSE(fs::exists(out / "UI"));
}

TEST_F(AssetTool, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::string args, mentions;
    };
    const std::vector<Case> cases = {
        {"", "--out"},
        {"--out", "needs a value"},
        {"--out x --frobnicate", "--frobnicate"},
        {"--out x --only pictures", "pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = Exec(c.args);
        // Code 2 marks a refused command line; the font tests below expect 1 for a run that
        // started and failed.
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
    }
}

TEST_F(AssetTool, MissingFontNamesTheFileAndThePackage) {
    const fs::path out = dir / "out";
    const RunResult r = Exec("--out '" + out.string() + "' --emoji-font /nonexistent/Emoji.ttf");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("/nonexistent/Emoji.ttf"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("fonts-noto-color-emoji"), std::string::npos) << r.output;
    // The failed run must not leave an index behind for the atlas.
    EXPECT_FALSE(fs::exists(out / "UI" / "Atlas" / "Tiles.json"));
}

TEST_F(AssetTool, AFontFileThatIsNotAFontIsReportedNotCrashedOn) {
    const fs::path bogus = dir / "not_a_font.ttf";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tool reads it.
    std::ofstream(bogus) << "this is not a font";
    const RunResult r = Exec("--out '" + (dir / "out").string() + "' --bold-font '" + bogus.string() + "'");
    // A tool killed by a signal would not give 1, so this also tells a reported error from a
    // crash.
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find(bogus.string()), std::string::npos) << r.output;
}

}  // namespace
}  // namespace assetgen_test

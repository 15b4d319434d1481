// The reward screens as `--demo rewards` shoots them: every picture is written, and each
// box dialog and the calendar stand at their full size (a panel still growing in, or at
// a wrong scale, leaves the dark backdrop where its lower corner belongs).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/Renderer.h"
#include "runtime/DesktopRuntime.h"
#include "support/Paths.h"
#include "support/TestDir.h"

namespace tt {
namespace {

TEST(RewardsDemo, EveryScreenIsShotAtItsFullSize) {
  const std::filesystem::path dir = testing::FreshTestDir("rewards-demo");
  std::string err;
  auto opt = DesktopOptions::Parse({"--headless", "--demo", "rewards", "--seed", "1", "--data-dir",
                                    (dir / "data").string(), "--shots", (dir / "shots").string()},
                                   err);
  ASSERT_TRUE(opt) << err;
  ASSERT_EQ(RunDesktop(*opt, ::tt::testing::AssetsDir()), 0);
  // Shots whose panel covers the probe once open; the rest must only exist.
  const char* panels[] = {"rewards_star_closed",   "rewards_star_opened",        "rewards_star_reveal",
                          "rewards_level_chest",   "rewards_signin_boxes",       "rewards_calendar_day1",
                          "rewards_calendar_day3", "rewards_calendar_day7_cash", "rewards_gold_reward"};
  const char* others[] = {"rewards_calendar_day7", "rewards_tool_store", "rewards_theme_store", "rewards_collection"};
  for (const char* name : others) EXPECT_TRUE(std::filesystem::exists(dir / "shots" / (std::string(name) + ".png"))) << name;
  for (const char* name : panels) {
    SCOPED_TRACE(name);
    std::optional<Image> shot = Image::Load((dir / "shots" / (std::string(name) + ".png")).string());
    ASSERT_TRUE(shot);
    // Inside the lower left of every one of these panels at full size, far outside it
    // at a third of it.
    const Color c = shot->At(static_cast<int>(shot->width * 0.15f), static_cast<int>(shot->height * 0.68f));
    EXPECT_GT(c.r, 0.85f) << "the panel's cream, not the backdrop";
    EXPECT_GT(c.g, 0.8f);
    // And the backdrop beside it stays dark: a shot of nothing but a light screen fails.
    const Color out = shot->At(static_cast<int>(shot->width * 0.03f), static_cast<int>(shot->height * 0.95f));
    EXPECT_LT(out.r, 0.6f) << "the dimmed backdrop";
  }
}

}  // namespace
}  // namespace tt

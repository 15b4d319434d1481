// The widget sample as `--demo widgets` shows it: every widget of its layout is drawn
// where the layout puts it, in its own colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "engine/ui/Canvas.h"
#include "runtime/DesktopRuntime.h"
#include "support/TestDir.h"
#include "support/Paths.h"

namespace tt {
namespace {

// The canvas rectangles of the sample's widgets, from its layout on a bare root canvas.
std::map<std::string, Rect> WidgetRects(const std::vector<std::string>& paths) {
  std::map<std::string, Rect> out;
  Engine engine;
  Resources::Get().SetRoot(::tt::testing::AssetsDir());
  GameObject* canvas = ui::UIRoot::CreateCanvas("Canvas");
  GameObject* demo = Resources::Get().Instantiate("Demo/Widgets", canvas);
  if (!demo) return out;
  engine.Frames(2);  // layout groups place their children
  for (const auto& p : paths)
    if (GameObject* o = demo->Find(p)) out[p] = o->transform().worldRect();
  return out;
}

// The sample's backdrop (the screen's clear colour too).
constexpr Color kClear = Color::Hex(0xF6E7CF);
constexpr float kTolerance = 24.f / 255;

float Distance(Color a, Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

std::string Hex(Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", int(c.r * 255 + .5f), int(c.g * 255 + .5f), int(c.b * 255 + .5f));
  return buf;
}

struct Probe {
  std::string path;
  float u, v;      // where in the widget's rectangle (0..1 from its lower left)
  unsigned rgb;    // the colour drawn there
};

TEST(WidgetDemo, EveryWidgetIsDrawnInItsRectangle) {
  const Probe probes[] = {
      {"Panel", 0.02f, 0.5f, 0xB57139},  // the wooden frame
      {"Panel/Buttons/btn_go", 0.15f, 0.5f, 0x4CBC2D},
      {"Panel/Buttons/btn_buy", 0.15f, 0.5f, 0xFC8D1F},
      {"Panel/Buttons/btn_info", 0.15f, 0.5f, 0x2E91E9},
      {"Panel/Buttons/btn_close", 0.15f, 0.5f, 0xD99588},  // not interactable: dimmed
      {"Panel/Toggles/Sound", 0.25f, 0.5f, 0x50C030},      // on
      {"Panel/Toggles/Music", 0.75f, 0.5f, 0xB4B4B4},      // off
      {"Panel/Volume", 0.2f, 0.5f, 0xFE8F20},              // filled to 0.6
      {"Panel/Volume", 0.9f, 0.5f, 0x995E38},
      {"Panel/Fills/Clock", 0.5f, 0.5f, 0xFFE288},
      {"Panel/Fills/Bar", 0.1f, 0.5f, 0x51C030},  // filled to 0.4
      {"Panel/Fills/Bar", 0.8f, 0.5f, 0x995E38},
      {"Panel/Scroll/Content/Cell1", 0.5f, 0.5f, 0xFFE38A},
      {"Panel/Scroll/Content/Cell1", 0.06f, 0.5f, 0xE5A663},
      {"Panel/Scroll/Content/Cell10", 0.06f, 0.5f, 0xE5A663},
      {"Panel/Row/Faded", 0.5f, 0.5f, 0xF7A6A5},  // the heart at 0.4 alpha
      {"Panel/Row/Pulse", 0.5f, 0.5f, 0xFFE288},
      {"Panel/Row/Lifted", 0.5f, 0.6f, 0xEBEBEB},  // the grey coin
      {"Panel/Row/Fit", 0.1f, 0.5f, 0xB57139},
  };
  std::vector<std::string> paths;
  for (const Probe& p : probes) paths.push_back(p.path);
  const auto rects = WidgetRects(paths);

  const std::filesystem::path dir = testing::FreshTestDir("widget-demo");
  std::string err;
  auto opt = DesktopOptions::Parse({"--headless", "--demo", "widgets", "--data-dir", (dir / "data").string(),
                                    "--shots", (dir / "shots").string()},
                                   err);
  ASSERT_TRUE(opt) << err;
  log::ScopedCapture capture;
  ASSERT_EQ(RunDesktop(*opt, ::tt::testing::AssetsDir()), 0);
  std::optional<Image> shot = Image::Load((dir / "shots" / "demo_widgets.png").string());
  ASSERT_TRUE(shot);
  const float sx = shot->width / 1080.f, sy = shot->height / 1920.f;
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.path);
    ASSERT_TRUE(rects.count(p.path));
    const Rect r = rects.at(p.path);
    const int px = static_cast<int>((r.x + r.w * p.u) * sx);
    const int py = static_cast<int>((1920 - (r.y + r.h * p.v)) * sy);
    ASSERT_TRUE(px >= 0 && py >= 0 && px < shot->width && py < shot->height);
    const Color want = Color::Hex(p.rgb);
    ASSERT_GT(Distance(want, kClear), kTolerance) << "a probe that a blank screen would pass";
    const Color got = shot->At(px, py);
    EXPECT_LE(Distance(got, want), kTolerance)
        << "at pixel " << px << "," << py << ": " << Hex(got) << ", expected " << Hex(Color::Hex(p.rgb));
  }
}

}  // namespace
}  // namespace tt

// The null renderer's counts and records, and the render module's passes.
#include <gtest/gtest.h>

#include "engine/render/null/NullRenderer.h"
#include "RenderTestUtil.h"

namespace tt {
namespace {

// Checks a renderer that counts draws instead of rasterising them, the identity a Texture carries,
// and how RenderModule runs its passes. The renderer's running counts become lastFrame at
// EndFrame, and draws are kept as records once recording is set. Two of the module tests plug such
// a renderer into an engine, where one Step draws one frame.
TEST(NullRendererTest, CountsEachFrameAndRecordsWhenAsked) {
  NullRenderer r;
  auto tex = std::make_shared<Texture>(Image::Blank(4, 4, Color::White()));
  test::Quad q({0, 0, 10, 10});
  Vertex v[3] = {};
  int idx[6] = {0, 1, 2, 0, 1, 2};
  r.BeginFrame(Color::Black());
  r.DrawQuad(tex.get(), {0, 0, 4, 4}, q.p, Color(1, 0, 0), {});
  r.DrawQuad(nullptr, {}, q.p, Color::White(), {});
  r.DrawTriangles(tex.get(), v, 3, idx, 6, {});
  r.DrawText("hi", {1, 2}, TextStyle{}, {});
  EXPECT_EQ(r.current().quads, 2);
  r.EndFrame();
  EXPECT_EQ(r.lastFrame().quads, 2);
  EXPECT_EQ(r.lastFrame().triangleCalls, 1);
  EXPECT_EQ(r.lastFrame().triangles, 2);
  EXPECT_EQ(r.lastFrame().texts, 1);
  // Counts calls, not triangles: 2 quads, 1 mesh and 1 text make 4, although the mesh holds two
  // triangles.
  EXPECT_EQ(r.lastFrame().calls(), 4);
  EXPECT_TRUE(r.records().empty());  // counting only by default

  r.recording = true;
  r.BeginFrame(Color::Black());
  r.DrawQuad(tex.get(), {0, 0, 4, 4}, q.p, Color(1, 0, 0), {});
  r.DrawText("hi", {1, 2}, TextStyle{}, {});
  r.EndFrame();
  EXPECT_EQ(r.lastFrame().calls(), 2);
  ASSERT_EQ(r.records().size(), 2u);
  EXPECT_EQ(r.records()[0].kind, DrawRecord::Kind::Quad);
  EXPECT_EQ(r.records()[0].texture, tex->id());
  EXPECT_EQ(r.records()[0].tint, Color(1, 0, 0));
  EXPECT_EQ(r.records()[1].text, "hi");
  EXPECT_EQ(r.frames(), 2);
}

TEST(NullRendererTest, ReadsBlankPixelsAndWritesNoScreenshot) {
  NullRenderer r(0.5f);
  r.BeginFrame(Color(0, 0, 1));
  r.EndFrame();
  auto img = r.ReadPixels({0, 0, 100, 40});
  ASSERT_TRUE(img);
  // The canvas rectangle is scaled by 0.5, so 100 x 40 units give 50 x 20 pixels.
  EXPECT_EQ(img->width, 50);
  EXPECT_EQ(img->height, 20);
  EXPECT_TRUE(test::PixelIs(*img, 3, 3, Color(0, 0, 1)));
  EXPECT_FALSE(r.SaveScreenshot(test::TempPath("null.png")));
  EXPECT_FALSE(r.ReadPixels({0, 0, 0, 10}).has_value());
}

TEST(TextureTest, IdsAreUniqueAndReplaceBumpsTheVersion) {
  Texture a(Image::Blank(2, 2)), b(Image::Blank(3, 1));
  EXPECT_NE(a.id(), b.id());
  EXPECT_EQ(b.width(), 3);
  uint64_t v = a.version();
  a.Replace(Image::Blank(5, 5));
  // Replace may change the size as well as the pixels; the higher version marks the content as
  // new.
  EXPECT_GT(a.version(), v);
  EXPECT_EQ(a.width(), 5);
}

class RenderModuleTest : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay below engine: members are initialised in declaration order, and this reference is
  // fetched from it.
  RenderModule& rm = engine.Module<RenderModule>();
};

TEST_F(RenderModuleTest, PassesDrawInOrderBetweenBeginAndEnd) {
  auto backend = std::make_unique<NullRenderer>();
  // Taken before the move, since the module owns the renderer afterwards; valid only while it
  // remains the backend.
  NullRenderer* nr = backend.get();
  nr->recording = true;
  rm.SetBackend(std::move(backend));
  std::vector<std::string> seen;
  auto pass = [&](const char* name) {
    // The name is captured by value because the parameter is gone once pass returns, while seen
    // outlives the passes.
    return [&seen, name](IRenderer& r) {
      seen.push_back(name);
      r.DrawText(name, {}, TextStyle{}, {});
    };
  };
  rm.AddPass(10, pass("ui"));
  rm.AddPass(0, pass("world"));
  int late = rm.AddPass(10, pass("ui2"));  // same order: after the earlier one
  rm.clearColor = Color(0, 1, 0);
  engine.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"world", "ui", "ui2"}));
  EXPECT_EQ(nr->lastClear(), Color(0, 1, 0));
  EXPECT_EQ(nr->records().size(), 3u);
  rm.RemovePass(late);
  seen.clear();
  engine.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"world", "ui"}));
}

TEST_F(RenderModuleTest, APassMayRemoveItselfAndAddOthersWhileDrawing) {
  rm.SetBackend(std::make_unique<NullRenderer>());
  int calls = 0, added = 0;
  // Declared before AddPass so the lambda can capture it by reference; the real id is stored
  // before the first Step runs the pass.
  int self = 0;
  self = rm.AddPass(0, [&](IRenderer&) {
    ++calls;
    // The body is still running after its own removal and goes on using its captures, so the
    // module must keep the callable alive until it returns.
    rm.RemovePass(self);
    rm.AddPass(5, [&](IRenderer&) { ++added; });
  });
  engine.Step();
  engine.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(added, 1);  // added during frame 1, drawn from frame 2
}

TEST_F(RenderModuleTest, NoBackendDrawsNothingAndDoesNotFail) {
  bool called = false;
  rm.AddPass(0, [&](IRenderer&) { called = true; });
  // Without a backend there is no renderer to hand to a pass, so passes are skipped.
  engine.Step();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tt

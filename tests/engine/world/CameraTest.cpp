// Orthographic camera: screen <-> world at several screen shapes, sizes and positions.
#include <gtest/gtest.h>

#include "WorldTestKit.h"

namespace tt {
namespace {

// Takes each camera from screen to world and back, so a wrong scale, a swapped axis or a forgotten
// viewport offset shows up in at least one of the shapes.
TEST(CameraPointsTest, ScreenAndWorldMapOntoEachOtherAtEveryShape) {
  Engine engine;
  struct Case {
    const char* what;
    int targetW, targetH;  // 0: the canvas
    Vec3 camPos;
    float size;
    Rect viewport;
  };
  const Case cases[] = {
      {"portrait canvas", 0, 0, {0, 0, -10}, 9.6f, {0, 0, 1, 1}},
      {"square target", 512, 512, {3, -2, -5}, 4, {0, 0, 1, 1}},
      {"landscape target", 1920, 1080, {-7.5f, 11, -1}, 12.5f, {0, 0, 1, 1}},
      {"tall thin target", 190, 1900, {0.25f, 0, 0}, 0.5f, {0, 0, 1, 1}},
      {"lower half viewport", 0, 0, {1, 1, -10}, 5, {0, 0, 1, 0.5f}},
      {"right quarter viewport", 800, 600, {0, 0, -10}, 2, {0.75f, 0.25f, 0.25f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = GameObject::Create(c.what);
    o->transform().sizeDelta = {0, 0};
    o->transform().anchoredPosition = c.camPos.xy();
    o->transform().z = c.camPos.z;
    auto* cam = o->AddComponent<Camera>();
    // Half the height of the view in world units; the width follows from the aspect.
    cam->orthographicSize = c.size;
    cam->viewport = c.viewport;
    if (c.targetW) cam->targetTexture = std::make_shared<Texture>(Image::Blank(c.targetW, c.targetH));
    Vec2 screen = c.targetW ? Vec2(c.targetW, c.targetH) : Vec2(1080, 1920);
    EXPECT_EQ(cam->screenSize(), screen);
    Rect pr = cam->pixelRect();
    // The viewport is a fraction of the screen: the right quarter case gives 800 * 0.25 = 200 by
    // 600 * 0.5 = 300 pixels.
    EXPECT_FLOAT_EQ(pr.w, screen.x * c.viewport.w);
    EXPECT_FLOAT_EQ(pr.h, screen.y * c.viewport.h);

    // The viewport's centre shows the camera's position; its top edge lies `size` above.
    Vec3 mid = cam->ScreenToWorldPoint({pr.center(), 0});
    EXPECT_NEAR(mid.x, c.camPos.x, 1e-4);
    EXPECT_NEAR(mid.y, c.camPos.y, 1e-4);
    // Screen z 0 is the camera's own plane.
    EXPECT_NEAR(mid.z, c.camPos.z, 1e-4);
    Vec3 top = cam->ScreenToWorldPoint({pr.xMax(), pr.yMax(), 10});
    EXPECT_NEAR(top.y, c.camPos.y + c.size, 1e-3);
    EXPECT_NEAR(top.x, c.camPos.x + c.size * cam->aspect(), 1e-3);
    EXPECT_NEAR(top.z, c.camPos.z + 10, 1e-4);  // screen z is the distance from the camera
    // Pixels are measured against the viewport's height, not the screen's: the right quarter case
    // has 4 units on 300 pixels, about 0.0133 a pixel.
    EXPECT_NEAR(cam->unitsPerScreenUnit(), 2 * c.size / pr.h, 1e-6);

    // And back: world to screen gives the point again, with the distance as z.
    for (Vec3 w : {Vec3(c.camPos.x + 1.5f, c.camPos.y - 0.75f, 2), Vec3(-100, 40, c.camPos.z + 3)}) {
      // The second point, at x = -100, lies outside the view in all the cases, so the mapping must
      // not clamp to the screen.
      Vec3 s = cam->WorldToScreenPoint(w);
      EXPECT_NEAR(s.z, w.z - c.camPos.z, 1e-4);
      Vec3 back = cam->ScreenToWorldPoint({s.x, s.y, s.z});
      EXPECT_NEAR(back.x, w.x, 1e-3);
      EXPECT_NEAR(back.y, w.y, 1e-3);
      EXPECT_NEAR(back.z, w.z, 1e-4);
    }
    Rect view = cam->worldView();
    EXPECT_NEAR(view.h, 2 * c.size, 1e-3);
    EXPECT_NEAR(view.center().x, c.camPos.x, 1e-3);
    // Removed at once, so the cameras of earlier cases do not pile up in the engine.
    GameObject::DestroyImmediate(o);
  }
}

TEST(CameraPointsTest, TheCameraFollowsItsParentsAndListsInDepthOrder) {
  Engine engine;
  GameObject* rig = GameObject::Create("Rig");
  rig->transform().sizeDelta = {0, 0};
  rig->transform().anchoredPosition = {10, 0};
  rig->transform().z = -4;
  GameObject* o = GameObject::Create("Main", rig);
  o->transform().sizeDelta = {0, 0};
  o->transform().anchoredPosition = {0, 5};
  o->transform().z = -6;
  o->tag = "MainCamera";
  auto* main = o->AddComponent<Camera>();
  main->depth = 1;
  // Offsets add up through the parent, z included: (10, 0, -4) and (0, 5, -6) give (10, 5, -10).
  EXPECT_EQ(main->position(), Vec3(10, 5, -10));
  // The middle of the 1080 x 1920 canvas shows the camera's position.
  Vec3 w = main->ScreenToWorldPoint({540, 960, 0});
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 5, 1e-4);

  auto* under = GameObject::Create("Under")->AddComponent<Camera>();
  under->depth = -1;
  auto* off = GameObject::Create("Off")->AddComponent<Camera>();
  off->SetEnabled(false);
  // Lowest depth first, and a disabled camera is left out.
  ASSERT_EQ(Camera::allCameras(), (std::vector<Camera*>{under, main}));
  EXPECT_EQ(Camera::main(), main);  // by tag, not by order
  o->SetActive(false);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{under}));
  // With the tagged camera inactive, the remaining untagged one is taken instead.
  EXPECT_EQ(Camera::main(), under);
}

}  // namespace
}  // namespace tt

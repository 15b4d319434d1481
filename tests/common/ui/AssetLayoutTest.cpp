// The framework's packaged layouts build from the generated assets and fit the views.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "common/ui/Toast.h"
#include "common/ui/WaitingView.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "support/Paths.h"

namespace tt::testing {
namespace {

// Builds the framework's own layouts from the generated assets and runs the dialog, toast and
// waiting view on them, so a layout that no longer fits its view's code fails here. The base
// fixture is set up first; then the cache is cleared and the resource root moved, so that loads
// read the packaged assets. Both tests also require that no error was logged.
class AssetLayoutTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Resources::Get().ClearCache();
    Resources::Get().SetRoot(::tt::testing::AssetsDir());
  }
};

TEST_F(AssetLayoutTest, FrameworkLayoutsBuild) {
  for (const char* path : {"Common/UI/Mask", "Common/UI/Blank", "Common/UI/Toast", "UI/WaitingView"}) {
    SCOPED_TRACE(path);
    std::string why;
    ASSERT_NE(Resources::Get().LoadLayoutQuiet(path, why), nullptr) << why;
    GameObject* obj = Resources::Get().Instantiate(path);
    ASSERT_NE(obj, nullptr);
    GameObject::Destroy(obj);
  }
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 0);
}

TEST_F(AssetLayoutTest, PackagedToastAndWaitingViewWork) {
  static constexpr char kName[] = "PackagedDialog";
  AddDialogLayout(kName);
  auto* d = mgr_->Open<TestDialog<kName>>();
  ASSERT_EQ(d->root()->childCount(), 3u);
  EXPECT_NE(d->root()->GetChild(0)->GetComponent<ui::CanvasGroup>(), nullptr);  // the mask fades
  // At scale 0 the blank covers nothing, so taps reach the open dialog.
  EXPECT_FLOAT_EQ(d->blank()->transform().localScale.x, 0);

  Toast::OpenMsg("Saved");
  auto* toast = mgr_->GetView<Toast>();
  ASSERT_NE(toast->content(), nullptr);
  EXPECT_EQ(toast->Find<ui::Text>("Content/lb_message")->text(), "Saved");
  EXPECT_FLOAT_EQ(toast->content()->transform().localScale.x, 1);

  WaitingView* w = mgr_->Open<WaitingView>();
  EXPECT_TRUE(w->IsShowing);
  auto* dots = w->Find<ui::Animator>("Panel/Dots");
  ASSERT_NE(dots, nullptr);
  Advance(0.5f);
  // The dots must still be running half a second after the view opened.
  EXPECT_TRUE(dots->IsPlaying());
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 0);
}

}  // namespace
}  // namespace tt::testing

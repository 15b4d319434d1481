/*
 * Declares the views and the state they keep between calls. Widgets are looked up in Init and kept
 * as plain pointers that may be null, while pieces and album items, which can be destroyed on
 * their own, are held by Ref. The main screen opens the other four; they act on FurnitureMgr and
 * GamePrefs, and some reach back to the main screen through UIMgr.
 */
#pragma once
// The decorating screens: the main screen with its sliding colour panel, the dialog that
// sells palettes, the redecorate question, the finished room's photo and the album.
#include <memory>
#include <string>
#include <vector>

#include "common/ui/Dialog.h"
#include "common/ui/FullView.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"

namespace tt {
namespace ui {
class Text;
class ScrollRect;
}  // namespace ui
class RectTransform;
}  // namespace tt

namespace tt::decorate {

class FurnitureItem;

class UIFurnitureMain : public FullView {
 public:
  static constexpr const char* ViewName = "UIFurnitureMain";
  // Height at which the colour panel rests when closed; 0 is its open position.
  static constexpr float kPanelHidden = -700;

  Ref<GameObject> objRef;  // the piece whose panel is open (obj)
  FurnitureItem* obj() const;
  // Index the panel was opened with, restored by NoClick.
  int curIndex = 0;
  // Index tapped last, applied by YesClick.
  int clickIndex = 0;
  // Palettes the open piece costs; refreshed only for a piece without a colour.
  int cost = 0;
  // The four swatches by colour index; an entry may be null.
  std::vector<GameObject*> items;
  GameObject* colorChangePanel = nullptr;
  GameObject* colorChangePanel_Mask = nullptr;
  GameObject* colorChangeAnimPanel = nullptr;
  GameObject* finishBt = nullptr;
  GameObject* redecorateBt = nullptr;
  GameObject* album = nullptr;
  // Parent for flying photos, so that they outlive the photo screen.
  GameObject* pool = nullptr;
  GameObject* needPalettePanel = nullptr;
  ui::Text* text = nullptr;
  ui::Text* goodText = nullptr;
  ui::Text* paletteText = nullptr;
  ui::Text* needPaletteCount = nullptr;

  void Init() override;
  void OnShow() override;
  void OnLanguage() override;
  void OnBack() override { Leave(); }

  void OpenColorChange(FurnitureItem* item, int id, int curIndex, const std::vector<std::string>& styleHexs);
  void ItemClick(int i);
  void NoClick();
  void YesClick();
  void TopClick();
  void ShowColorChangePanel(bool o, bool init);
  void ShowFinishBt(bool o);
  void ShowRedecorateBt();
  void RefreshUI(int roomNum);
  void RefreshPalette();
  void FinishClick();
  void Leave();
  void PhotoFlyAnim(GameObject* photo, float angle, Vec2 position);
  // Test operations, reachable by no player.
  void TestColorAll();
  void TestAddPalettes();
  void TestPhoto();
  void TestAddGoods();
};

class UIGetMorePalette : public Dialog {
 public:
  static constexpr const char* ViewName = "UIGetMorePalette";
  // Price of the current showing, set in OnShow and charged by GoodsClick.
  float needGoods = 100;
  GameObject* goodsBt = nullptr;
  GameObject* adBt = nullptr;
  // Configuration value that decides which of the two buttons are hidden.
  std::string type;
  int reward = 0;

  void Init() override;
  void OnShow() override;
  void OnBack() override { Close(); }
  static int GetNeedGoodsCount();
  void GoodsClick();
  void AdClick();
};

class UIRedecorateThisRoom : public Dialog {
 public:
  static constexpr const char* ViewName = "UIRedecorateThisRoom";
  void Init() override;
  void OnBack() override { Close(); }
};

class UIFinish : public BaseView {
 public:
  static constexpr const char* ViewName = "UIFinish";
  EViewType ViewType() const override { return EViewType::Dialog; }
  GameObject* photoImg = nullptr;
  int roomId = 1;
  // Sets roomId and then opens the view. This overload would hide the inherited Open, hence the
  // using-declaration below.
  static void Open(int roomId);
  using BaseView::Open;
  void Init() override;
  void OnShow() override;
  void TapClick();

 private:
  // Handle of the running caption routine, kept so that a new showing can stop it.
  RoutineHandle typing_;
};

class UIAlbum : public Dialog {
 public:
  static constexpr const char* ViewName = "UIAlbum";
  GameObject* photoItemTemplate = nullptr;
  std::vector<Ref<GameObject>> photoItems;
  ui::ScrollRect* scrollRect = nullptr;

  void Init() override;
  void OnShow() override;
  void OnBack() override { Close(); }
  void PhotoClick(int room);
  // How many rooms have a photo shown (for the autoplay and tests).
  int PhotoCount() const;

 private:
  bool restoring_ = false;
};

}  // namespace tt::decorate

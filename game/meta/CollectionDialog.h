#pragma once
// The collection: the gold tiles owned by kind and the six trades, each button green
// while its set of tiles is owned.
#include <any>

#include "common/notice/ENotice.h"
#include "common/ui/Dialog.h"
#include "engine/core/Component.h"

namespace tt {

namespace ui {
class Image;
class Text;
}  // namespace ui

// One gold kind and how many are owned (in a layout: { "type": "GoldMahjong", "kind": 3 }).
// Its own image is the background, child "icon" the tile, the first text below it the count.
class GoldMahjong : public Component {
 public:
  int Type = 1;
  void OnEnable() override;
  void OnDisable() override;
  void Draw();

 private:
  void OnGot(ENotice, const std::any& payload);
  bool subscribed_ = false;
};

class CollectionDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "CollectionDialog";
  static constexpr float kContentHeightWithClips = 2761;
  static constexpr float kContentHeight = 2294;
  // The items in trade order.
  static constexpr const char* kItems[6] = {"ItemClips", "ItemCoin", "ItemLive", "ItemUndo", "ItemReset", "ItemMatch"};

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override { Close(); }

  void RefreshButtons();

 private:
  void OnGot(ENotice, const std::any&);
  void OnClickTrade(int index);
  bool subscribed_ = false;
};

// Registers the "GoldMahjong" layout component (done once, before the first layout).
void RegisterCollectLayoutComponents();

}  // namespace tt

#pragma once
// The chest button of the game screen: shown for a level with a coin chest or a cash bag
// that has not been opened; a tap offers it for a video and pays it.
#include "engine/core/GameObject.h"
#include "game/meta/LevelModel.h"

namespace tt {

namespace ui {
class Image;
}
class BaseView;

class LevelChest {
 public:
  void Bind(const BaseView& view);
  // Shows the button (and its picture) for the level's chest, or hides it.
  void ShowFor(int chapter, int level);
  bool shown() const;

 private:
  void OnClickChest();
  static void PayChest(RewardType type);

  Ref<GameObject> chest;
  Ref<ui::Image> img_chest;
  int _chapter = 1, _level = 1;
};

}  // namespace tt

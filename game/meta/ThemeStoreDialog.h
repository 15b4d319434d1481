#pragma once
// The theme store: the tile picture sets. A locked set opens with three videos (gift-card
// economy on) or 8000 coins (off); an open one is chosen with a second press and draws
// the tiles of every level loaded afterwards.
#include <functional>

#include "common/core/GameTypes.h"
#include "common/core/Singleton.h"
#include "common/ui/Dialog.h"
#include "engine/core/Component.h"

namespace tt {

namespace ui {
class Text;
}

enum class BtnThemeState { Locked = 0, UnLocked = 1, Selected = 2 };

class ThemeStoreControl : public Singleton<ThemeStoreControl> {};

// The button of one theme card.
class BtnThemeAd : public Component {
 public:
  static constexpr int coinCost = 8000;
  static constexpr int adCost = 3;

  ui::Text* btnText = nullptr;
  GameObject* decoration = nullptr;
  GameObject* iconAd = nullptr;
  GameObject* iconSelect = nullptr;
  GameObject* coinImg = nullptr;

  Theme currentTheme() const { return theme_; }
  BtnThemeState currentState() const { return state_; }

  void SetSelected(BtnThemeState state, Theme theme);
  // Acts on a press by the state; the callback gets whether the theme was chosen (true)
  // or anything else changed (false). Nothing changed: no call.
  void OnBtnClick(std::function<void(bool isSelected)> callback);

 private:
  Theme theme_ = Theme::Fruit;
  BtnThemeState state_ = BtnThemeState::Locked;
};

class ThemeStoreDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "ThemeStoreDialog";
  static constexpr Theme kItemThemes[3] = {Theme::Fruit, Theme::Christmas, Theme::Food};

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnBack() override { Close(); }
  void Refresh();

 private:
  void OnClickItem(int item);
};

}  // namespace tt

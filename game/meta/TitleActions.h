#pragma once
// What the title screen and the level select reach above the meta game: the game screen,
// the host's bonus page and purchase, and the decorating mode. The null object says
// plainly that the thing is not there (a toast), so no button ever does nothing.
#include <functional>
#include <string>
#include <string_view>

#include "common/core/Provider.h"

namespace tt {

class NullTitleActions;

class ITitleActions {
 public:
  using Null = NullTitleActions;
  virtual ~ITitleActions() = default;
  // GameView.Open(chapter, level, entrance): opens the lives dialog instead when no life
  // is left.
  virtual void OpenLevel(int chapter, int level, const std::string& entrance) = 0;
  // GameToHost.OpenDetail: the host's bonus page.
  virtual void OpenBonusDetail() = 0;
  // GameToHost.Pay with the remove-ads product; done gets the result.
  virtual void BuyRemoveAds(std::function<void(bool)> done) = 0;
  // FurnitureMgr.Enter(no callback, true).
  virtual void EnterDecorate() = 0;
  // The decorating mode's palettes: the gold task's grant, and whether a piece of the
  // room can be coloured with the palettes owned (the button's red dot).
  virtual void AddPalettes(int count) = 0;
  virtual bool DecorateRedPoint() = 0;
  // Starts reading what the game screen draws in the background while the title shows,
  // so that the first level opens without a long frame.
  virtual void PrepareLevelScreen() = 0;
};

class NullTitleActions : public ITitleActions {
 public:
  void OpenLevel(int chapter, int level, const std::string& entrance) override;
  void OpenBonusDetail() override;
  void BuyRemoveAds(std::function<void(bool)> done) override;
  void EnterDecorate() override;
  // Without the mode the grant is kept under the mode's own key, so nothing is lost.
  void AddPalettes(int count) override;
  bool DecorateRedPoint() override { return false; }
  // Without a game screen there is nothing to prepare.
  void PrepareLevelScreen() override {}
};

// The message key of the toast a screen that is not built yet shows.
inline constexpr const char* kComingSoonKey = "screen_coming_soon";

// Opens a side screen by its view class ("SettingDialog"): through the view manager when
// the class is known, else the coming-soon toast. True when it opened.
bool OpenSideScreen(std::string_view viewClass);

}  // namespace tt

/*
 * Runs the decorating mode on the desktop and can play one room through by itself. RunDecorate
 * opens the mode and fills a DecorateDriver with functions that tap, step the engine and take
 * screenshots; ColourRoomByTaps works through that driver alone. It finds its targets by UI path
 * and waits after its taps, since frames pass only inside wait. A false wait means stop, and the
 * steps hand that outward until the run ends.
 */
#include "runtime/DecorateRun.h"

#include <cstdio>

#include "common/config/ConfigMgr.h"
#include "common/core/Provider.h"
#include "common/ui/UIMgr.h"
#include "decorate/DecorateCfg.h"
#include "decorate/Furniture.h"
#include "decorate/GamePrefs.h"
#include "decorate/UIFurniture.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "game/meta/TitleActions.h"
#include "game/shell/GameApp.h"
#include "game/shell/StopSignals.h"
#include "host/DesktopOptions.h"

namespace tt::runtime {
namespace {

using decorate::FurnitureItem;
using decorate::FurnitureMgr;
using decorate::GamePrefs;

// The part before the first slash names the view, the rest is searched under its root:
// "UIAlbum/Panel/Scr/Layou" looks for "Panel/Scr/Layou" in UIAlbum. The path needs a slash;
// without one, npos + 1 is 0 and the view is searched for its own name.
GameObject* FindUi(const std::string& path) {
  UIMgr* ui = UIMgr::Current();
  if (!ui) return nullptr;
  const auto slash = path.find('/');
  IView* v = ui->FindView(path.substr(0, slash));
  if (!v || !v->root()) return nullptr;
  return v->root()->Find(path.substr(slash + 1));
}

bool IsOpen(const char* view) {
  UIMgr* ui = UIMgr::Current();
  return ui && ui->GetState(view) == EViewState::Open;
}

// True means only that a tap was sent to the centre of an active object, not that anything
// reacted; callers wait and then check the outcome where it matters.
bool TapUi(DecorateDriver& d, const std::string& path) {
  GameObject* o = FindUi(path);
  if (!o || !o->activeInHierarchy()) {
    log::Warning("decorating bot: nothing to tap at " + path);
    return false;
  }
  d.tap(o->transform().worldRect().center());
  return true;
}

int CostOf(int id) {
  for (const auto* c : ConfigMgr::Instance().GetAllConfig<decorate::DecorateStuffCfg>())
    if (c->stuff == id) return c->cost;
  // An id without a row costs nothing, so no palettes are bought for it.
  return 0;
}

// One purchase of palettes: coins when they reach the price, else a rewarded video.
bool BuyPalettes(DecorateDriver& d) {
  const int before = GamePrefs::Instance().PaletteCount();
  if (!TapUi(d, "UIFurnitureMain/Panel/Top/Layou/Palette") || !d.wait(0.8f)) return false;
  const bool coins = GamePrefs::Instance().GoodsCount() >= static_cast<float>(decorate::UIGetMorePalette::GetNeedGoodsCount());
  GameObject* goods = FindUi("UIGetMorePalette/Panel/Layou/GoodsBt");
  // Enough coins do not suffice: when the coin button is hidden the bot takes the video button.
  const bool useCoins = coins && goods && goods->activeInHierarchy();
  // Static, so one screenshot is taken per process however many purchases follow.
  static bool shown = false;
  if (!shown) {
    shown = true;
    d.shot("decorate_get_palettes");
  }
  if (!TapUi(d, useCoins ? "UIGetMorePalette/Panel/Layou/GoodsBt" : "UIGetMorePalette/Panel/Layou/AdBt")) return false;
  // A video plays for a few seconds of real time before it pays.
  for (int i = 0; i < 40 && GamePrefs::Instance().PaletteCount() == before; ++i)
    if (!d.wait(0.25f)) return false;
  if (!d.wait(0.8f)) return false;
  // The loop above gives up after 40 waits of 0.25 s, 10 s in all, without reporting it, so the
  // palette count alone decides success.
  return GamePrefs::Instance().PaletteCount() > before;
}

// Taps the album's photo of `room` (rooms that have a photo are listed in order, and
// every room up to the one loaded has one) and waits for the room.
bool TapAlbumPhoto(DecorateDriver& d, int room) {
  GameObject* content = FindUi("UIAlbum/Panel/Scr/Layou");
  GameObject* photo = nullptr;
  // Counts active children from 1, so room 3 is the third visible photo; hidden entries do not
  // shift the count. With fewer photos than that, photo stays null.
  int seen = 0;
  if (content)
    for (const auto& ch : content->children())
      if (ch->activeSelf() && ++seen == room) photo = ch.get();
  if (!photo) return false;
  d.tap(photo->transform().worldRect().center());
  return d.wait(1.2f);
}

}  // namespace

// Skips pieces that already have a colour, so a partly coloured room is continued. Each remaining
// piece goes through the same steps: palettes, a tap on the piece, a swatch, then the confirming
// button. The first step that fails ends the run with its reason.
std::string ColourRoomByTaps(DecorateDriver& d) {
  FurnitureMgr* mgr = FurnitureMgr::Instance();
  if (!mgr || mgr->allItems.empty()) return "no room is open";
  const int room = mgr->GetRoom();
  if (GamePrefs::Instance().FurnitureRoomIsFinish(room)) return "room " + std::to_string(room) + " is finished already";
  d.shot("decorate_room" + std::to_string(room) + "_before");
  // Copies the pointers, not the pieces, which must stay alive until the loop ends.
  const std::vector<FurnitureItem*> pieces = mgr->allItems;
  int coloured = 0;
  // Rooms 1 to 4 give 0 to 3, and room 5 starts again at 0.
  const int style = (room - 1) % 4;  // one palette family per room
  for (size_t i = 0; i < pieces.size(); ++i) {
    FurnitureItem* item = pieces[i];
    if (item->IsSetColor()) continue;
    // One purchase may not cover the price, so the count is compared again after each; a piece
    // still too dear after six purchases ends the run.
    for (int tries = 0; GamePrefs::Instance().PaletteCount() < CostOf(item->id); ++tries) {
      if (tries >= 6 || !BuyPalettes(d)) return "could not get palettes for piece " + std::to_string(item->id);
    }
    auto p = FurnitureMgr::TapPoint(*item);
    if (!p) return "no place to tap piece " + std::to_string(item->id);
    d.tap(*p);
    if (!d.wait(0.7f)) return "stopped";
    // Held to the last style the piece has: style 3 on a piece with three styles picks swatch 2.
    const int swatch = std::min<int>(style, static_cast<int>(item->styleHexs.size()) - 1);
    if (!TapUi(d, "UIFurnitureMain/Panel/ColorChangePanel/AnimPanel/Layout/Item (" + std::to_string(swatch) + ")"))
      return "the colour panel did not open for piece " + std::to_string(item->id);
    if (!d.wait(0.6f)) return "stopped";
    // With 9 pieces this is the fifth one coloured in this run, shot before its choice is
    // confirmed.
    if (coloured == static_cast<int>(pieces.size()) / 2) d.shot("decorate_room" + std::to_string(room) + "_during");
    if (!TapUi(d, "UIFurnitureMain/Panel/ColorChangePanel/AnimPanel/YesBt") || !d.wait(0.7f)) return "stopped";
    // Asks the piece itself, since a sent tap does not prove that the colour was taken.
    if (!item->IsSetColor()) return "piece " + std::to_string(item->id) + " was not coloured";
    ++coloured;
  }
  if (!d.wait(0.6f)) return "stopped";
  d.shot("decorate_room" + std::to_string(room) + "_after");
  if (!TapUi(d, "UIFurnitureMain/Panel/FinishBt")) return "the finish button is not shown";
  if (!d.wait(4.0f)) return "stopped";
  d.shot("decorate_room" + std::to_string(room) + "_photo");
  if (!TapUi(d, "UIFinish/Panel/TapBt") || !d.wait(1.6f)) return "stopped";
  d.shot("decorate_room" + std::to_string(FurnitureMgr::Instance()->GetRoom()) + "_next");
  if (!TapUi(d, "UIFurnitureMain/Panel/Top/AlbumBt") || !d.wait(1.2f)) return "stopped";
  d.shot("decorate_album");
  if (!IsOpen(decorate::UIAlbum::ViewName)) return "the album did not open";
  // Back to the finished room through its photo: it offers redecorating.
  const int next = GamePrefs::Instance().CurRoomNum();
  if (!TapAlbumPhoto(d, room)) return "the album shows no photo of room " + std::to_string(room);
  if (!TapUi(d, "UIFurnitureMain/Panel/RedecorateBt") || !d.wait(0.8f)) return "the redecorate button is not shown";
  d.shot("decorate_room" + std::to_string(room) + "_redecorate");
  if (!TapUi(d, "UIRedecorateThisRoom/Panel/CloseBt") || !d.wait(0.8f)) return "stopped";
  // And on to the room to colour next, so that the next run colours it.
  if (!TapUi(d, "UIFurnitureMain/Panel/Top/AlbumBt") || !d.wait(1.2f)) return "stopped";
  if (!TapAlbumPhoto(d, next)) return "the album shows no photo of room " + std::to_string(next);
  return "";
}

// Returns 1 when the mode cannot be opened and 3 when the bot gives up, with its reason on stderr.
int RunDecorate(const DesktopOptions& opt, GameApp& app, IRenderer* renderer, bool headless) {
  Engine& e = app.engine();
  bool left = false;
  FurnitureMgr* mgr = FurnitureMgr::Create();
  if (!mgr) return 1;
  mgr->Enter([&left] { left = true; }, true);
  if (!mgr->IsOpen()) {
    log::Error("the decorating room could not be loaded");
    return 1;
  }
  FramePacer pacer;
  DecorateDriver d;
  d.tap = [&e](Vec2 p) { e.Module<InputModule>().Tap(p); };
  // The seconds are counted on the engine's clock, which the steps move on. Headless runs use the
  // fixed step without pacing and so finish faster than real time if the machine can; in a window
  // the pacer sets each step, and closing it returns false.
  d.wait = [&](float seconds) {
    const double until = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < until) {
      if (StopSignals::Requested()) return false;
      if (headless) {
        Platform::PumpEvents();
        e.Step(Engine::kFixedStep);
      } else {
        if (!Platform::PumpEvents()) return false;
        e.Step(pacer.Wait());
      }
    }
    return true;
  };
  // Does nothing without a folder or a renderer, and a failed save is only logged, so screenshots
  // never stop the run.
  d.shot = [&](const std::string& name) {
    if (opt.shotsDir.empty() || !renderer) return;
    const std::string path = opt.shotsDir + "/" + name + ".png";
    if (!renderer->SaveScreenshot(path)) log::Warning("screenshot failed: " + path);
  };
  if (!d.wait(1.5f)) return 0;
  if (opt.autoplay) {
    const std::string why = ColourRoomByTaps(d);
    if (!why.empty()) {
      std::fprintf(stderr, "Decorating: the bot cannot go on: %s\n", why.c_str());
      return 3;
    }
    std::printf("Decorating: room finished, %d palettes left\n", GamePrefs::Instance().PaletteCount());
  } else {
    d.shot("decorate_room" + std::to_string(mgr->GetRoom()));
  }
  if (headless) return 0;
  // Ends when the mode reports that it was left, or when wait returns false for a closed window or
  // a signal.
  while (!left && d.wait(0.1f)) {
  }
  // A signal gives 128 plus its number, so an interrupt (2) gives 130; leaving the mode or closing
  // the window gives 0.
  return StopSignals::Requested() ? 128 + StopSignals::Requested() : 0;
}

}  // namespace tt::runtime

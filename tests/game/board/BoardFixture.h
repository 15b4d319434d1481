#pragma once
// A game harness with hand-made boards: a layout and the kinds of its tiles in creation
// order, so each rule can be staged exactly.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/host/AppFace.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "support/FakeSeams.h"
#include "game/meta/UserModel.h"
#include "support/GameHarness.h"
#include "game/board/GameControl.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/board/Tile.h"

namespace tt {

// Texts in the table's default column, and the framework's reports as the host gets them.
class BoardAppFace : public common::IAppFace {
 public:
  void ShowBanner(bool) override {}
  int GetVersionCode() override { return 1; }
  void WatchVideo(std::function<void(bool)> callback, const std::string&) override {
    if (callback) callback(true);
  }
  SystemLanguage GetLanguage() override { return SystemLanguage::English; }
  struct Report {
    std::string op, entrance, tab, remark;
  };
  std::vector<Report> reports;
  std::string GetMessage(const MessageMapping& mapping, const std::string& key) override {
    auto it = mapping.find(key);
    return it == mapping.end() ? std::string() : it->second.Message;
  }
  void Upload(const std::string& op, const std::string& entrance, const std::string& tab,
              const std::string& remark) override {
    reports.push_back({op, entrance, tab, remark});
  }
};

class BoardTest : public GameHarness {
 protected:
  // Enough lives for a test that plays level after level; tests of lives set their own.
  static constexpr int kPlentyOfLives = 10000;
  // Whether the next Boot leaves the game screen opening the chapter-1 tutorial steps.
  bool tutorial = false;
  // Whether the loader may deal a gold tile of its own (tests of the board set theirs).
  bool goldTiles = false;

  void SetUp() override {
    autoBoot = false;
    GameHarness::SetUp();
    ASSERT_TRUE(Boot()) << "the game did not boot";
  }

  bool Boot(uint64_t seed = 7) {
    if (!GameHarness::Boot(seed)) return false;
    UserModel::Instance().SetLifeCount(kPlentyOfLives);
    // The game screen opens its tutorial steps itself; a test gets them only if it asks.
    if (!tutorial) view().onGuide = nullptr;
    ClearBoardSeams();
    if (!goldTiles) testing::Faked<testing::FakeTuning>().goldTileLevel = [] { return std::numeric_limits<int>::max(); };
    face = std::make_unique<BoardAppFace>();
    common::AppFace::AssembleAppFace(face.get());
    return true;
  }

  // Whatever the start-up wired, a test begins with the board's seams answering as their
  // null objects and adds only the fakes it needs. Analytics stays the root's (events
  // reach the scripted host); tests that watch the board's events use BoardEvent.
  static void ClearBoardSeams() {
    Provider<IMetaScreens>::Install(nullptr);
    Provider<IAdvertisements>::Install(nullptr);
  }

  // Whether an event is the board's own, not the framework's or the models' (which share
  // the analytics seam).
  static bool BoardEvent(const std::string& code) {
    for (const char* other : {events::kVideoStatus, events::kVideoSuccess, events::kDailyReward, events::kOnlineTime,
                              events::kGoldTileGet, "tile_coin_get", "tile_cash_get", "tile_cash_times"})
      if (code == other) return false;
    return true;
  }

  void TearDown() override {
    GameHarness::TearDown();
    face.reset();
  }

  // layers: one "x,y|x,y|" string per layer; kinds: one per tile in creation order.
  // Loads it as level 99-1 (or the level given), waits for the fly-in, then deals the
  // given kinds.
  bool LoadBoard(const std::vector<std::string>& layers, const std::vector<int>& kinds, int chapter = 99,
                 int level = 1) {
    int count = static_cast<int>(kinds.size());
    std::string json = "{\"MaxLevelTime\":180,\"Count\":" + std::to_string(count) + ",\"Types\":[";
    // Types only need to add up; the test deals its own kinds below.
    int triples = count / 3;
    for (int i = 0; i < triples; ++i) json += (i ? ",3" : "3");
    json += "],\"Positions\":[";
    for (std::size_t i = 0; i < layers.size(); ++i) json += (i ? ",\"" : "\"") + layers[i] + "\"";
    json += "]}";
    const std::string own = "Levels/Chapter_" + std::to_string(chapter) + "/Level_" + std::to_string(level);
    LevelControl::Instance().levelSource = [json, own](const std::string& path) -> std::optional<std::string> {
      if (path == own) return json;
      return std::nullopt;
    };
    if (!PlayLevel(chapter, level)) return false;
    std::size_t k = 0;
    auto& lc = LevelControl::Instance();
    for (auto& list : lc.TileLists)
      for (Tile* t : list) {
        if (k >= kinds.size()) return false;
        t->SetType(kinds[k++]);
      }
    Frames(1);  // detection off for a step, as after a real re-deal
    for (auto& list : lc.TileLists)
      for (Tile* t : list) t->SetTrigger(true);
    Frames(2);  // the overlap world settles the covering
    return k == kinds.size();
  }

  // Frames until no tile moves (or the limit).
  void Settle(float maxSeconds = 3) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      bool moving = false;
      // A squeeze or a flight of any tray tile.
      for (Tile* t : GameControl::Instance().boxTiles()) moving |= tweens::IsTweening(t->gameObject());
      if (!moving) return;
      Frames(1);
    }
  }

  std::vector<int> TrayKinds() const {
    std::vector<int> v;
    for (Tile* t : GameControl::Instance().boxTiles()) v.push_back(t->Type);
    return v;
  }

  // Frames until pred holds (true) or the time runs out (false).
  template <class Pred>
  bool FramesUntil(Pred pred, float maxSeconds = 5) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (pred()) return true;
      Frames(1);
    }
    return pred();
  }

  // Taps three tiles of layer 0 and waits until their triple has been matched.
  bool Triple(int a, int b, int c) {
    int before = CountProgress(static_cast<int>(GameProgress::Match));
    TapTile(0, a);
    TapTile(0, b);
    TapTile(0, c);
    return FramesUntil([&] { return CountProgress(static_cast<int>(GameProgress::Match)) > before; });
  }

  // The text of the Text at a path ("" and a failure when there is none).
  std::string TextOf(const std::string& path) {
    GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    if (!t) {
      ADD_FAILURE() << "no text at " << path;
      return {};
    }
    return t->text();
  }

  std::unique_ptr<BoardAppFace> face;

  static std::string Row(int y, int n, int x0 = 0) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(x0 + 2 * i) + "," + std::to_string(y) + "|";
    return s;
  }
};

}  // namespace tt

/*
 * Turns a level's text into a live board and runs the layers' fly-in. LoadLevel clears the old
 * board, parses the text, deals a kind to each position, creates the tiles under layers parked at
 * an offset, and starts InitMap as a routine. Tiles ignore taps until InitMap ends and announces
 * MapInit. ResetMap replays the fly-in for the tiles still listed. TileLists, _level and
 * _currentLayersLength describe one board, so a failed load empties all three.
 */
#include "game/board/LevelControl.h"

#include "common/audio/AudioMgr.h"
#include "common/notice/NoticeCenter.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/tween/Tween.h"
#include "game/board/GameControl.h"
#include "game/board/Tile.h"
#include "game/board/Utils.h"
#include "game/meta/CollectControl.h"
#include "network/LevelWebConfig.h"

namespace tt {

void LevelControl::Init() {
  iconAtlas = ResMgr::Instance().LoadAtlas("Tiles");
  if (!iconAtlas) {
    log::Error("LevelControl: the tile atlas UI/Atlas/Tiles is missing");
    return;
  }
  tile_bg = iconAtlas->GetSprite("tile_bg");
  tile_bg_gold = iconAtlas->GetSprite("tile_bg_gold");
}

// The theme is read on each call, so a tile keeps the picture of the theme in force when its
// SetType ran. Under Fruit, kind 7 asks for "Fruit_7".
std::shared_ptr<const Sprite> LevelControl::GetTileSprite(int type) const {
  if (!iconAtlas) return nullptr;
  int theme = PlayerPrefsMgr::Instance().GameTheme();
  const char* name = ThemeName(static_cast<Theme>(theme));
  if (!*name) name = "Fruit";  // a tampered theme number still shows pictures
  return iconAtlas->GetSprite(std::string(name) + "_" + std::to_string(type));
}

int LevelControl::TileCount() const {
  int n = 0;
  for (auto& l : TileLists) n += static_cast<int>(l.size());
  return n;
}

void LevelControl::RecycleAll(TileList& list) {
  // Last first, as the pool hands them out again; the list empties even if a tile failed
  // to take itself off.
  while (Tile* t = list.back()) {
    t->Recycle(0);
    // Tile::Recycle erases the tile only while it counts as on the board; without this second
    // erase back() could return the same tile for ever.
    list.Erase(t);
  }
  list.clear();
}

const GameLevel* LevelControl::LoadLevel(int chapter, int level) {
  CurrentChapter = chapter;
  CurrentLevel = level;
  // A fly-in still waiting would resume over the new lists, switching on the new tiles and
  // announcing MapInit too early.
  StopRoutine(_initMap);
  std::string path = "Levels/Chapter_" + std::to_string(chapter) + "/Level_" + std::to_string(level);

  // Whatever happens below, the previous level's tiles leave the board.
  for (int i = 0; i < LayersLength; ++i) {
    if (GameObject* layer = Layers[static_cast<std::size_t>(i)].Get())
      layer->transform().anchoredPosition = _layerPositions[static_cast<std::size_t>(i % 4)];
    RecycleAll(TileLists[static_cast<std::size_t>(i)]);
  }
  GameControl::Instance().EndLevel();
  GameControl::Instance().ClearBox();
  _level.reset();
  _currentLayersLength = 0;

  std::optional<std::string> text = levelSource ? levelSource(path) : ResMgr::Instance().LoadData(path);
  if (!text) {
    log::Error("LoadLevel: " + path + ": no such level");
    return nullptr;
  }
  rules::LoadResult parsed = rules::ParseLevel(*text);
  if (!parsed.ok()) {
    log::Error("LoadLevel: " + path + ": " + parsed.problems.front().Line());
    return nullptr;
  }
  // From here on a failing exit must reset _level and the layer count, or currentLevel() would
  // report a level whose board is empty.
  _level = std::move(parsed.asset);
  _currentLayersLength = static_cast<int>(_level->Positions.size());

  std::vector<int> types = _level->Types;
  int remote = LevelWebConfig::Instance().GetLevelType(chapter, level);
  // The remote row is refused past the atlas' pictures: more kinds would draw blank
  // tiles (or, in the billions, not fit in memory at all).
  if (remote > rules::kMaxKinds)
    log::Error("LoadLevel: the remote level table asks " + std::to_string(remote) + " kinds for " + path +
               ", more than the " + std::to_string(rules::kMaxKinds) + " of the tile atlas; row refused");
  else if (remote > 0)
    types = Utils::DivideGroupsPre3(_level->Count, remote);
  std::vector<int> kinds = RandomType(types, chapter, level);
  // The build loop walks the positions but indexes kinds with its own running counter, so a
  // shorter kinds would be read past its end.
  if (static_cast<int>(kinds.size()) != _level->TileCount()) {
    log::Error("LoadLevel: " + path + ": the kind counts (" + std::to_string(kinds.size()) +
               ") do not match the positions (" + std::to_string(_level->TileCount()) + ")");
    _level.reset();
    _currentLayersLength = 0;
    return nullptr;
  }

  int goldIndex = GoldIndex(kinds, CollectControl::Instance().GetGoldType(chapter, level));

  int k = 0;
  for (int i = 0; i < _currentLayersLength; ++i) {
    GameObject* layer = Layers[static_cast<std::size_t>(i)].Get();
    // The skipped layer's positions go unbuilt, which leaves the tile count short, and the check
    // below refuses the load.
    if (!layer) {
      log::Error("LoadLevel: layer container " + std::to_string(i + 1) + " is missing");
      continue;
    }
    for (const rules::GridPos& p : _level->layers[static_cast<std::size_t>(i)]) {
      Tile* t = Tile::Creat(kinds[static_cast<std::size_t>(k)],
                            Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(i)), layer,
                            k == goldIndex);
      if (t) TileLists[static_cast<std::size_t>(i)].push_back(t);
      // Failed tiles are counted too, which keeps the later kinds and goldIndex on their own
      // positions.
      ++k;
    }
  }
  // A board that cannot be built whole (no tile atlas, a kind without a picture, a tile
  // or a layer that could not be made) is no level: clear it and fail the load.
  std::string fault;
  if (!iconAtlas) fault = "the tile atlas UI/Atlas/Tiles is missing";
  else if (TileCount() != static_cast<int>(kinds.size()))
    fault = "only " + std::to_string(TileCount()) + " of " + std::to_string(kinds.size()) + " tiles could be built";
  for (std::size_t i = 0; fault.empty() && i < kinds.size(); ++i)
    if (!GetTileSprite(kinds[i])) fault = "kind " + std::to_string(kinds[i]) + " has no picture";
  if (!fault.empty()) {
    log::Error("LoadLevel: " + path + ": " + fault);
    for (auto& list : TileLists) RecycleAll(list);
    _level.reset();
    _currentLayersLength = 0;
    return nullptr;
  }
  _initMap = StartRoutineOnScheduler(InitMap(_currentLayersLength, true));
  // The pointer refers to _level itself and goes stale with the next LoadLevel.
  return &*_level;
}

int LevelControl::GoldIndex(const std::vector<int>& kinds, int goldType) { return rules::GoldIndex(kinds, goldType); }

std::vector<int> LevelControl::RandomType(const std::vector<int>& typesArr, int chapter, int level) {
  GameRandom random;
  bool guide = chapter == 1 && level == 1 && PlayerPrefsMgr::Instance().CanShowGuide(0);
  return rules::RandomType(typesArr, chapter, level, guide, random);
}

Routine LevelControl::InitMap(int layerCount, bool isInit) {
  for (int i = 0; i < layerCount; ++i) {
    if (GameObject* layer = Layers[static_cast<std::size_t>(i)].Get())
      tweens::AnchorPos(layer->transform(), {0, 0}, 0.8f);
    co_await Wait(wait_0_3);
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlayClipById(i % 2 == 0 ? 11 : 10);
  }
  // Each layer glides for 0.8 s. After the last one starts, the waits of 0.3 and 0.5 s add up to
  // the same 0.8 s, so the code below runs as it arrives.
  co_await Wait(wait_0_5);
  // Detection waits for the layers to rest, because tiles count their covers from overlaps, and
  // layers in flight would overlap in the wrong places.
  for (auto& list : TileLists)
    for (Tile* t : list) t->SetTrigger(true);
  if (isInit) GameControl::Instance().ClearBox();
  else GameControl::Instance().ResetBoxTiles();
  NoticeCenter::Instance().SentNotification(ENotice::GameProgress, GameProgress::MapInit);
}

void LevelControl::ResetMap() {
  int layerCount = _currentLayersLength;
  // Only layers up to the topmost one still holding tiles fly in. With five layers and the upper
  // two empty, i stops at 2 and layerCount becomes 3; with no tiles left the full count stands.
  for (int i = _currentLayersLength - 1; i >= 0; --i)
    if (!TileLists[static_cast<std::size_t>(i)].empty()) {
      layerCount = i + 1;
      break;
    }
  for (int i = 0; i < layerCount; ++i)
    if (GameObject* layer = Layers[static_cast<std::size_t>(i)].Get())
      layer->transform().anchoredPosition = _layerPositions[static_cast<std::size_t>(i % 4)];
  StopRoutine(_initMap);
  _initMap = StartRoutineOnScheduler(InitMap(layerCount, false));
}

}  // namespace tt

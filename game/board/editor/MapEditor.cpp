/*
 * Drives the level editor's screen: it builds grids of tiles from the layer size fields, puts a
 * level read from disk or the packages onto those grids, and writes the tiles that stay back as
 * JSON. The lists tiles and hideTiles are the shared working state, and the shown count is the
 * difference of their sizes. Init must run first, as it finds the widgets and keeps the grid's
 * layout scale. A new or loaded map is built, then fitted to the board, then counted. Saving
 * passes the field checks, the validator and a read back through the parser before a file is
 * touched.
 */
#include "game/board/editor/MapEditor.h"

#include <algorithm>

#include "common/config/ConfigMgr.h"
#include "common/host/SystemLanguage.h"
#include "common/ui/UIMgr.h"
#include "engine/json/File.h"
#include "engine/res/Resources.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/board/Utils.h"
#include "game/board/editor/EditorTile.h"
#include "game/board/editor/InputField.h"

namespace tt {
namespace {

// The layer number from 1 to 6 is appended to these paths, so index 0 of the arrays belongs to
// Layer1. For a row a child name follows, as in Layer1/size.
constexpr const char* kLayerRoot = "Panel/Board/Grid/Layer";
constexpr const char* kLayerRow = "Panel/Controls/Layers/Layer";
constexpr Color kErrorColor = Color::Hex(0xB3261E);

std::string ProblemLines(const std::vector<rules::Problem>& problems) {
  std::string s;
  for (const auto& p : problems) s += (s.empty() ? "" : "; ") + p.Line();
  return s;
}

}  // namespace

// Init looks up InputField components, so their layout type has to be registered before the widget
// tree is built.
MapEditor::MapEditor() { InputField::RegisterLayoutType(); }

MapEditor* MapEditor::Instance() {
  UIMgr* ui = UIMgr::Current();
  if (!ui) return nullptr;
  // The cast turns a view of another type into null, and a view without a root counts as absent
  // too, so callers must test the result.
  auto* v = dynamic_cast<MapEditor*>(ui->FindView(ViewName));
  return v && v->root() ? v : nullptr;
}

void MapEditor::Init() {
  GameObject* go = root();
  for (int i = 0; i < LayersLength; ++i) {
    std::size_t k = static_cast<std::size_t>(i);
    std::string n = std::to_string(i + 1);
    Layers[k] = Find(kLayerRoot + n);
    inputFields[k] = Find<InputField>(kLayerRow + n + "/size");
    LayersBtns[k] = Find<ui::Image>(kLayerRow + n + "/btn");
    if (auto* b = Find<ui::Button>(kLayerRow + n + "/btn"))
      b->AddListener([this, i] {
        // The focus is dropped before the action in each button handler here, so a field still
        // being typed in ends its edit first.
        InputField::ClearFocus();
        LayerBtnClick(i);
      });
  }
  loadChapterInputField = Find<InputField>("Panel/Controls/Load/chapter");
  loadLevelInputField = Find<InputField>("Panel/Controls/Load/level");
  saveChapterInputField = Find<InputField>("Panel/Controls/Save/chapter");
  saveLevelInputField = Find<InputField>("Panel/Controls/Save/level");
  saveTypeInputField = Find<InputField>("Panel/Controls/Save/kinds");
  saveMaxLevelTimeInputField = Find<InputField>("Panel/Controls/Save/time");
  tilesNum = Find<ui::Text>("Panel/Top/tilesNum");
  SetLabels();
  _statusText = Find<ui::Text>("Panel/Controls/status");
  _board = Find("Panel/Board");
  _grid = Find("Panel/Board/Grid");
  // Taken before FitBoard first changes the grid's scale. Read later, an already reduced scale
  // would become the upper limit and the tiles could not grow back.
  if (_grid) _gridScale = _grid->transform().localScale.x;

  // Wires a button to a member function without arguments and skips a path the layout lacks.
  // LoadLevel has two overloads, so passing it needs a cast that picks one.
  auto button = [this](const char* path, void (MapEditor::*fn)()) {
    if (auto* b = Find<ui::Button>(path))
      b->AddListener([this, fn] {
        InputField::ClearFocus();
        (this->*fn)();
      });
  };
  button("Panel/Controls/Load/btn_load", static_cast<void (MapEditor::*)()>(&MapEditor::LoadLevel));
  button("Panel/Controls/Load/btn_new", &MapEditor::NewMap);
  // SaveLevel returns a bool and so does not fit the helper's function type; its result is dropped
  // because Report has already told the designer.
  if (auto* b = Find<ui::Button>("Panel/Controls/Save/btn_save"))
    b->AddListener([this] {
      InputField::ClearFocus();
      SaveLevel();
    });
  // Enter in a load field loads.
  for (InputField* f : {loadChapterInputField, loadLevelInputField})
    if (f) f->onSubmit.push_back([this](const std::string&) { LoadLevel(); });
  // A tap on the background ends typing.
  if (GameObject* bg = go->Find("Panel/bg"))
    bg->GetOrAddComponent<ui::EventTrigger>()->AddListener(ui::EventTriggerType::PointerDown,
                                                           [](PointerEventData&) { InputField::ClearFocus(); });
  // Comes last because building the first map reads the size fields and layer containers found
  // above and reports to the status label.
  FreshMap();
}

// Recycles the tiles and drops the pointers into the widget tree. Methods that test them still
// answer afterwards: boardScale gives 0 and shownStatus an empty string.
void MapEditor::OnDispose() {
  ClearMap();
  Layers.fill(nullptr);
  inputFields.fill(nullptr);
  LayersBtns.fill(nullptr);
  loadChapterInputField = loadLevelInputField = nullptr;
  saveChapterInputField = saveLevelInputField = saveTypeInputField = saveMaxLevelTimeInputField = nullptr;
  tilesNum = nullptr;
  _statusText = nullptr;
  _board = _grid = nullptr;
}

std::string MapEditor::shownStatus() const { return _statusText ? _statusText->text() : std::string(); }

// A missing key is logged and gives an empty string. Report then falls back to its log message,
// while SetLabels would blank the label.
std::string MapEditor::Text(std::string_view key) {
  const MessageMapping& m = ConfigMgr::Instance().Messages();
  auto it = m.find(std::string(key));
  if (it == m.end()) {
    log::Error("MapEditor: no message " + std::string(key));
    return {};
  }
  return it->second.GetText(CurrentSystemLanguage());
}

void MapEditor::SetLabels() {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"Panel/Top/Title", "editor_title"},
      {"Panel/Controls/Caption", "editor_layers_hint"},
      {"Panel/Controls/Load/label", "editor_load"},
      {"Panel/Controls/Load/chapter/Caption", "editor_chapter"},
      {"Panel/Controls/Load/level/Caption", "editor_level"},
      {"Panel/Controls/Load/btn_load/Text", "editor_load"},
      {"Panel/Controls/Load/btn_new/Text", "editor_new"},
      {"Panel/Controls/Save/label", "editor_save"},
      {"Panel/Controls/Save/chapter/Caption", "editor_chapter"},
      {"Panel/Controls/Save/level/Caption", "editor_level"},
      {"Panel/Controls/Save/kinds/Caption", "editor_kinds"},
      {"Panel/Controls/Save/time/Caption", "editor_time"},
      {"Panel/Controls/Save/btn_save/Text", "editor_save"},
  };
  for (const auto& [path, key] : kLabels)
    if (auto* t = Find<ui::Text>(path)) t->SetText(Text(key));
  for (int i = 1; i <= LayersLength; ++i)
    if (auto* t = Find<ui::Text>(kLayerRow + std::to_string(i) + "/size/Placeholder")) t->SetText(Text("editor_size"));
}

void MapEditor::InitMap() {
  if (tilesNum) tilesNum->SetText(text::Format(Text("editor_tiles_count"), ActivityTilesCount()));
}

// Subtracts by size alone, so hideTiles must hold a removed tile just once, and only tiles that
// are also in tiles. A 5 x 5 layer with one tile removed gives 25 - 1 = 24.
int MapEditor::ActivityTilesCount() const { return static_cast<int>(tiles.size() - hideTiles.size()); }

bool MapEditor::IsLayerShown(int index) const {
  if (index < 0 || index >= LayersLength) return false;
  GameObject* l = Layers[static_cast<std::size_t>(index)];
  // The container's own active flag is the only record of the state; a missing container counts as
  // hidden.
  return l && l->activeSelf();
}

// The index is not checked here: callers pass a loop index below LayersLength or, in
// LayerBtnClick, one already tested. The container and its button are handled apart, so either may
// be missing.
void MapEditor::ShowLayer(int index, bool shown) {
  std::size_t k = static_cast<std::size_t>(index);
  if (GameObject* l = Layers[k]) l->SetActive(shown);
  if (ui::Image* b = LayersBtns[k]) b->color = shown ? kLayerShownColor : kLayerHiddenColor;
}

void MapEditor::LayerBtnClick(int index) {
  if (index < 0 || index >= LayersLength) return;
  ShowLayer(index, !IsLayerShown(index));
}

// Half of the free cells, rounded down, go before the run, and an odd one is taken off the end.
// For num 4 in max 9 the start is 2 and the end 9 - 2 - 1 = 6, so cells 2 to 5. For num 9 in max 8
// the start is 0 and the remainder -1, so the end is 9: the run keeps its length and passes max by
// one.
MapEditor::Range MapEditor::GetStartAndEnd(int num, int max) {
  int start = (max - num) / 2;
  int end = max - start - (max - num) % 2;
  return {start, end};
}

bool MapEditor::ReadLayerSize(std::string_view textValue, int& across, int& down) {
  std::optional<int> v = text::ParseInt(text::Trim(textValue));
  if (!v || *v > 99) return false;
  // 64 splits into 64 / 10 = 6 across and 64 % 10 = 4 down. 0 and 70 also return true with a zero
  // in the result, so the caller has to refuse sizes below 1, as CreatMap does.
  if (*v < 10) {
    across = down = *v;
  } else {
    across = *v / 10;
    down = *v % 10;
  }
  return true;
}

// Appends to tiles without clearing, so callers start from an empty map. A layer without a usable
// size is hidden and gets no tiles; the others are shown even if they were switched off before.
void MapEditor::CreatMap(bool isNewMap) {
  for (int i = 0; i < LayersLength; ++i) {
    int across = 0, down = 0;
    bool ok = ReadLayerSize(FieldText(inputFields[static_cast<std::size_t>(i)]), across, down);
    if (!ok || down <= 0 || across <= 0) {
      ShowLayer(i, false);
      continue;
    }
    CreatMap(i, across, down, isNewMap);
    ShowLayer(i, true);
  }
}

void MapEditor::CreatMap(int layer, int row, int col, bool isNew) {
  GameObject* container = Layers[static_cast<std::size_t>(layer)];
  if (!container) return;
  // An even count sits between the cells of an odd one: shifted by half a tile.
  int off = (row + 1) % 2;
  // Positions count half tiles, so neighbours are 2 apart. A row of 9 has off 0 and runs from 0 to
  // 16. A row of 4 has off 1 and max 8, so its cells 2 to 5 land on 5, 7, 9 and 11, with the same
  // centre, 8. The offset follows row alone and serves both axes.
  int max = kGridCells - off;
  Range across = GetStartAndEnd(row, max);
  Range downRange = GetStartAndEnd(col, max);
  for (int b = across.start; b < across.end; ++b)
    for (int i = downRange.start; i < downRange.end; ++i) {
      Vec3 pos{static_cast<float>(off + 2 * b), static_cast<float>(off + 2 * i), static_cast<float>(layer)};
      EditorTile* t = EditorTile::Creat(1, pos, container);
      if (!t) return;  // the template is missing: logged by the pool
      // The tile joins the list before OnClick can mark it removed. The count relies on removed
      // tiles being in tiles as well.
      tiles.push_back(t);
      // A map built for loading starts empty, so loading restores exactly the saved tiles.
      if (!isNew) t->OnClick();
    }
}

float MapEditor::boardScale() const { return _grid ? _grid->transform().localScale.x : 0.f; }

void MapEditor::FitBoard() {
  if (!_board || !_grid) return;
  // The content box of the full 9 x 9 grid, grown to the farthest tile of the map (a
  // level made elsewhere may reach further down than the editor's grids do).
  int maxX = 2 * (kGridCells - 1), maxY = 2 * (kGridCells - 1);
  // Removed tiles and those of hidden layers are measured too, so bringing them back needs no new
  // fit.
  for (const EditorTile* t : tiles) {
    maxX = std::max(maxX, t->gridPos().x);
    maxY = std::max(maxY, t->gridPos().y);
  }
  constexpr float kMargin = 18.5f;  // around the outer tiles, as on the full grid
  // The height uses negated y values because the tiles run downwards from the origin while y grows
  // upwards.
  Vec2 content{EditorTile::originPos.x + maxX * EditorTile::offsetPos.x + 57.5f + kMargin,
               -EditorTile::originPos.y - maxY * EditorTile::offsetPos.y + 59.f + kMargin};
  constexpr float kInset = 14;  // the card's rim
  Vec2 room = _board->transform().size() - Vec2{2 * kInset, 2 * kInset};
  // The tighter direction decides, so the grid keeps its proportions. With room 600 x 500, content
  // 800 x 1000 and a layout scale of 0.9, the ratios are 0.75 and 0.5, and the scale becomes 0.5.
  // The content is then 400 wide, and the 200 left over is split into 100 on either side.
  float scale = std::min({_gridScale, room.x / content.x, room.y / content.y});
  RectTransform& g = _grid->transform();
  g.localScale = {scale, scale};
  g.anchoredPosition = {kInset + (room.x - content.x * scale) / 2, -kInset - (room.y - content.y * scale) / 2};
}

// A linear search that returns the first match. Null tells LoadLevel that the grids have no tile
// at that position.
EditorTile* MapEditor::FindTile(int layer, rules::GridPos p) const {
  for (EditorTile* t : tiles)
    if (t->Is(layer, p)) return t;
  return nullptr;
}

// hideTiles points to tiles that are recycled through tiles, so both lists are emptied together;
// otherwise stale pointers would stay and the count would be wrong.
void MapEditor::ClearMap() {
  for (EditorTile* t : tiles) t->Recycle();
  tiles.clear();
  hideTiles.clear();
}

void MapEditor::FreshMap() {
  CreatMap(true);
  FitBoard();
  InitMap();
  Report(log::Level::Info, "新建关卡", Text("editor_new_level"));
}

void MapEditor::NewMap() {
  ClearMap();
  FreshMap();
}

std::string MapEditor::FieldText(const InputField* field) { return field ? field->text() : std::string(); }

// A missing field reads as empty text, so callers test one optional for both a missing field and
// text that is no number.
std::optional<int> MapEditor::ReadNumber(const InputField* field) {
  return text::ParseInt(text::Trim(FieldText(field)));
}

std::string MapEditor::GetLevelPath(int chapter, int level) const {
  return rules::LevelFilePath(_levelsDir, chapter, level);
}

// The log and status() get the message, the label gets the translated text. An empty translation
// falls back to the message. The colour is set on each call, so the red of an earlier error does
// not stay.
void MapEditor::Report(log::Level level, const std::string& message, const std::string& shown) {
  log::Write(level, message);
  _status = message;
  if (_statusText) {
    _statusText->color = level == log::Level::Error ? kErrorColor : Color::Hex(0x5A3A1E);
    _statusText->SetText(shown.empty() ? message : shown);
  }
}

// Goes through the fields so that a call from code takes the same path as the Load button. If the
// layout lacks the fields, the numbers are lost and LoadLevel builds a fresh map.
void MapEditor::LoadLevel(int chapter, int level) {
  if (loadChapterInputField) loadChapterInputField->SetText(std::to_string(chapter));
  if (loadLevelInputField) loadLevelInputField->SetText(std::to_string(level));
  LoadLevel();
}

void MapEditor::LoadLevel() {
  std::optional<int> level = ReadNumber(loadLevelInputField);
  std::optional<int> chapter = ReadNumber(loadChapterInputField);
  if (!level || !chapter) {
    NewMap();
    return;
  }
  // The designer's copy first; a level not saved there yet comes from the packages.
  std::string path = GetLevelPath(*chapter, *level);
  std::optional<std::string> textValue = file::ReadFile(path);
  std::string source = path;
  if (!textValue) {
    std::string res = "Levels/Chapter_" + std::to_string(*chapter) + "/Level_" + std::to_string(*level);
    if (Resources::Get().ResolveTextPath(res)) {
      textValue = Resources::Get().LoadText(res);
      source = res;
    }
  }
  if (!textValue) {
    NewMap();
    // The fresh map says so on screen; the terminal says why.
    log::Warning("level " + std::to_string(*chapter) + "-" + std::to_string(*level) + " not found (neither " + path +
                 " nor the packaged levels): a fresh map");
    // Written after NewMap, whose own report would otherwise replace it. Only the label changes:
    // status() still holds the fresh map's message.
    if (_statusText) _statusText->SetText(text::Format(Text("editor_not_found"), *chapter, *level));
    return;
  }
  rules::LoadResult parsed = rules::ParseLevel(*textValue);
  // Faults of the layout itself are shown after loading so they can be fixed here; a
  // file whose fields cannot be read leaves the current map alone.
  bool unreadable = std::any_of(parsed.problems.begin(), parsed.problems.end(), [](const rules::Problem& p) {
    return p.fault == rules::Fault::BadJson || p.fault == rules::Fault::BadField ||
           p.fault == rules::Fault::BadPosition;
  });
  if (unreadable) {
    Report(log::Level::Error, source + ": cannot be loaded: " + ProblemLines(parsed.problems));
    return;
  }
  const GameLevel& asset = parsed.asset;

  // The grids come from the current size fields, not from the file, and start with their tiles
  // removed. Loading restores the saved ones; the rest can still be tapped back in.
  ClearMap();
  CreatMap(false);
  for (int i = 0; i < LayersLength; ++i) {
    std::size_t k = static_cast<std::size_t>(i);
    // A layer the level does not have is hidden even when its size field built a grid. The tiles
    // of that grid are all removed, so they add nothing to the count.
    if (k >= asset.layers.size()) {
      ShowLayer(i, false);
      continue;
    }
    for (rules::GridPos p : asset.layers[k]) {
      EditorTile* t = FindTile(i, p);
      if (t) {
        // OnClick toggles, so a position listed twice must not click twice: the second time the
        // tile is already visible and is left alone.
        if (t->IsHide) t->OnClick();
        continue;
      }
      // A saved position outside the grid, or on the other half-tile offset, gets a tile of its
      // own. It joins tiles so that saving, fitting and clearing include it.
      Vec3 pos{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(i)};
      if (EditorTile* extra = EditorTile::Creat(1, pos, Layers[k])) tiles.push_back(extra);
    }
    ShowLayer(i, true);
  }
  // Fitted only now, because the extra tiles above may reach beyond the grids.
  FitBoard();
  // The save fields follow, so that saving writes the level back where it came from.
  if (saveChapterInputField) saveChapterInputField->SetText(std::to_string(*chapter));
  if (saveLevelInputField) saveLevelInputField->SetText(std::to_string(*level));
  if (saveTypeInputField) saveTypeInputField->SetText(std::to_string(asset.KindCount()));
  if (saveMaxLevelTimeInputField) saveMaxLevelTimeInputField->SetText(std::to_string(asset.MaxLevelTime));
  InitMap();
  Report(log::Level::Info,
         text::Format("加载第<color=\"#f00\">{0}</color>章第<color=\"#f00\">{1}</color>关,该关卡有{2}种方块", *chapter,
                      *level, asset.KindCount()),
         text::Format(Text("editor_loaded"), *chapter, *level, asset.KindCount()));
  if (!parsed.problems.empty())
    log::Warning(source + ": " + ProblemLines(parsed.problems) + " (fix before saving)");
}

bool MapEditor::SaveLevel() {
  // The checks stop at the first fault, so one message shows at a time. Tiles of hidden layers
  // count as well. 20 tiles fail because 20 % 3 is 2; 21 pass.
  int n = ActivityTilesCount();
  if (n == 0 || n % 3 != 0) {
    Report(log::Level::Error, "总方块数量错误，请控制在3的倍数个", Text("editor_count_error"));
    return false;
  }
  std::optional<int> level = ReadNumber(saveLevelInputField);
  std::optional<int> chapter = ReadNumber(saveChapterInputField);
  if (!level || !chapter || *level < 1 || *chapter < 1) {
    Report(log::Level::Error, "请输入正确章节或关卡", Text("editor_bad_level"));
    return false;
  }
  std::optional<int> kinds = ReadNumber(saveTypeInputField);
  if (!kinds || *kinds < 1) {
    Report(log::Level::Error, "请输入正确的种类数量: " + FieldText(saveTypeInputField),
           Text("editor_bad_kinds") + FieldText(saveTypeInputField));
    return false;
  }
  // 18 tiles make 6 triples, so 6 kinds pass and 7 do not. The division is exact because n is a
  // multiple of 3 by now.
  if (*kinds > n / 3) {
    // Every kind needs at least one triple, or it would be dealt no tiles.
    Report(log::Level::Error, "请输入正确的种类数量: " + FieldText(saveTypeInputField) + " (" + std::to_string(n) +
                                  " tiles make " + std::to_string(n / 3) + " triples)");
    return false;
  }
  std::optional<int> maxTime = ReadNumber(saveMaxLevelTimeInputField);
  if (!maxTime || *maxTime < 0) {
    Report(log::Level::Error, "请输入正确的最大游戏时间: " + FieldText(saveMaxLevelTimeInputField),
           Text("editor_bad_time") + FieldText(saveMaxLevelTimeInputField));
    return false;
  }

  GameLevel asset;
  asset.Types = Utils::DivideGroupsPre3(n, *kinds);
  asset.Count = n;
  asset.MaxLevelTime = *maxTime;
  // One list per editor layer, bottom first. Empty lists at the top are cut off, so tiles in
  // layers 1 and 2 alone save as two layers.
  std::vector<std::vector<rules::GridPos>> layers(LayersLength);
  for (EditorTile* t : tiles)
    if (!t->IsHide && t->Layer >= 0 && t->Layer < LayersLength)
      layers[static_cast<std::size_t>(t->Layer)].push_back(t->gridPos());
  while (!layers.empty() && layers.back().empty()) layers.pop_back();
  // A layer's covering counts only the layer directly above, so an empty layer between
  // two others cannot be closed up without changing the puzzle.
  for (std::size_t l = 0; l < layers.size(); ++l)
    if (layers[l].empty()) {
      Report(log::Level::Error, "layer " + std::to_string(l + 1) + " has no tiles but layer " +
                                    std::to_string(layers.size()) +
                                    " has: the layers of a level must follow each other from the bottom");
      return false;
    }
  // The text form is made before the next line moves layers away; the local list must not be read
  // after that.
  for (const auto& l : layers) asset.Positions.push_back(rules::FormatPositions(l));
  asset.layers = std::move(layers);

  std::optional<bool> created = CreateOrReplaceAsset(asset, GetLevelPath(*chapter, *level));
  // Tests whether there is a result, not its value: a false inside means an existing level was
  // replaced, which is a success too.
  if (!created) return false;
  if (saveLevelInputField) saveLevelInputField->SetText("");
  Report(log::Level::Info,
         text::Format(*created ? "新增第<color=\"#f00\">{0}</color>章第<color=\"#f00\">{1}</color>关成功！该关卡有{2}种方块"
                               : "保存到第<color=\"#f00\">{0}</color>章第<color=\"#f00\">{1}</color>关成功！该关卡有{2}种方块",
                      *chapter, *level, *kinds),
         text::Format(Text(*created ? "editor_added" : "editor_saved"), *chapter, *level, *kinds));
  return true;
}

std::optional<bool> MapEditor::CreateOrReplaceAsset(const GameLevel& asset, const std::string& path) {
  // The JSON is parsed again only when the validator found nothing. Comparing the fields
  // afterwards catches a value that changed in writing but still parses.
  std::vector<rules::Problem> problems = rules::ValidateLevel(asset);
  std::string json = rules::LevelToJson(asset);
  if (problems.empty()) {
    // What the game will read back, through the game's own parser.
    rules::LoadResult back = rules::ParseLevel(json);
    problems = back.problems;
    if (problems.empty() && (back.asset.Positions != asset.Positions || back.asset.Types != asset.Types ||
                             back.asset.Count != asset.Count || back.asset.MaxLevelTime != asset.MaxLevelTime))
      problems.push_back({rules::Fault::BadField, "the written level does not read back the same"});
  }
  if (!problems.empty()) {
    Report(log::Level::Error, path + ": not saved: " + ProblemLines(problems));
    return std::nullopt;
  }
  // Asked before the write, since afterwards the file exists either way and a new level could not
  // be told from a replaced one.
  bool existed = file::Exists(path);
  if (!file::WriteFileAtomic(path, json)) {
    Report(log::Level::Error, path + ": not saved: the file cannot be written");
    return std::nullopt;
  }
  return !existed;
}

}  // namespace tt

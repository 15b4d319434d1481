#pragma once
// The level editor's screen: a rectangular grid of tiles per layer, taps that remove or
// restore tiles, the count of the tiles that stay, and saving them as a level asset with
// a number of kinds and a time value. An existing level can be loaded back for editing.
//
// Levels are read from and written to a levels folder ("Chapter_C/Level_L.json" below
// it); a level that is not there yet is read from the packaged resources.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/FullView.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/rules/LevelFormat.h"

namespace tt {

namespace ui {
class Image;
class Text;
}  // namespace ui
class EditorTile;
class InputField;

using GameLevel = rules::GameLevel;

class MapEditor : public FullView {
 public:
  static constexpr const char* ViewName = "MapEditor";
  static constexpr int LayersLength = 6;
  static constexpr int kGridCells = 9;  // cells across and down of an odd-sized layer
  static constexpr Color kLayerShownColor{1, 1, 1, 1};
  static constexpr Color kLayerHiddenColor{0.5f, 0.5f, 0.5f, 1};

  // The screen once its widget tree exists; null before.
  static MapEditor* Instance();

  MapEditor();

  std::array<GameObject*, LayersLength> Layers{};
  std::array<InputField*, LayersLength> inputFields{};
  std::array<ui::Image*, LayersLength> LayersBtns{};
  InputField* loadChapterInputField = nullptr;
  InputField* loadLevelInputField = nullptr;
  InputField* saveChapterInputField = nullptr;
  InputField* saveLevelInputField = nullptr;
  InputField* saveTypeInputField = nullptr;
  InputField* saveMaxLevelTimeInputField = nullptr;
  ui::Text* tilesNum = nullptr;
  std::vector<EditorTile*> tiles;      // creation order
  std::vector<EditorTile*> hideTiles;  // removed by the designer

  // Shows the visible tile count.
  void InitMap();
  // Shows or hides a layer (a viewing aid: its tiles still count and are saved).
  void LayerBtnClick(int index);
  // Builds every layer's grid from its size field; for loading (isNewMap false) every
  // tile starts removed.
  void CreatMap(bool isNewMap);
  // row tiles across, col tiles down, centred in the editor's cells.
  void CreatMap(int layer, int row, int col, bool isNew);
  struct Range {
    int start = 0;
    int end = 0;  // one past the last cell
  };
  // A run of num cells centred in max cells.
  static Range GetStartAndEnd(int num, int max);
  // A size field's text: one digit n is n x n, two digits are across then down (75 is 7
  // across, 5 down). False when it is not a whole number of at most 99.
  static bool ReadLayerSize(std::string_view text, int& across, int& down);

  // Loads the chapter and level of the load fields (a fresh map when they are empty or
  // the level does not exist).
  void LoadLevel();
  // Fills the load fields and loads.
  void LoadLevel(int chapter, int level);
  // Saves the visible tiles as the chapter and level of the save fields; false (logged,
  // nothing written) when a field or the layout is not right.
  bool SaveLevel();
  // Drops the map and builds fresh grids from the size fields.
  void NewMap();

  int ActivityTilesCount() const;
  // The file of a level below the levels folder.
  std::string GetLevelPath(int chapter, int level) const;
  // Checks the asset as the game's loader does and writes it atomically: true when the
  // file is new, false when it replaced one; nothing (logged, file untouched) when the
  // asset does not pass or cannot be written.
  std::optional<bool> CreateOrReplaceAsset(const GameLevel& asset, const std::string& path);

  void SetLevelsDir(std::string dir) { _levelsDir = std::move(dir); }
  const std::string& levelsDir() const { return _levelsDir; }

  // Scales and centres the layers so every tile, inside its grid or not, fits the board
  // (never larger than the layout's scale).
  void FitBoard();
  float boardScale() const;

  bool IsLayerShown(int index) const;
  EditorTile* FindTile(int layer, rules::GridPos p) const;
  // The last message shown on the status line (also logged).
  const std::string& status() const { return _status; }
  // The status line as the screen shows it (in the device's language).
  std::string shownStatus() const;

  void Init() override;
  void OnDispose() override;

 private:
  void ShowLayer(int index, bool shown);
  void ClearMap();
  void FreshMap();
  // Logs `message` (and keeps it as status()); the screen shows `shown` when given.
  void Report(log::Level level, const std::string& message, const std::string& shown = {});
  // A text of the message table in the device's language.
  static std::string Text(std::string_view key);
  void SetLabels();
  static std::optional<int> ReadNumber(const InputField* field);
  static std::string FieldText(const InputField* field);

  std::string _levelsDir = ".";
  ui::Text* _statusText = nullptr;
  GameObject* _board = nullptr;
  GameObject* _grid = nullptr;
  float _gridScale = 1;  // the layout's: the largest the tiles are drawn
  std::string _status;
};

}  // namespace tt

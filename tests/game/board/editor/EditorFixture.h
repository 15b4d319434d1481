#pragma once
// The level editor on the null renderer with the packaged screen, a memory store and a
// levels folder of its own. Tests tap like the designer and read the files it writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/json/File.h"
#include "engine/log/Log.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/Text.h"
#include "game/board/editor/EditorApp.h"
#include "game/board/editor/EditorTile.h"
#include "game/board/editor/InputField.h"
#include "game/board/editor/MapEditor.h"
#include "game/rules/LevelFormat.h"
#include "support/TestDir.h"
#include "support/Paths.h"


namespace tt::testing {

using rules::GridPos;

class EditorTest : public ::testing::Test {
 protected:
  // The Chinese column holds the editor's original texts; tests read them unless they
  // choose another language.
  virtual std::string Language() const { return "zh-Hans"; }

  void SetUp() override {
    device::SetLanguageOverride(Language());
    log::RemoveSink(log::StderrSink());
    capture_ = std::make_unique<log::ScopedCapture>();
    dir_ = FreshTestDir("editor");
    EditorAppConfig cfg;
    cfg.assetsDir = ::tt::testing::AssetsDir();
    cfg.levelsDir = (dir_ / "Levels").string();
    cfg.store = std::make_shared<store::MemoryStore>();
    app_ = std::make_unique<EditorApp>(std::move(cfg));
    ASSERT_TRUE(app_->Boot()) << "the editor did not boot";
    ASSERT_NE(MapEditor::Instance(), nullptr);
  }

  void TearDown() override {
    app_.reset();
    device::SetLanguageOverride(std::nullopt);
    capture_.reset();
    log::AddSink(log::StderrSink());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  MapEditor& ed() { return *app_->editor(); }
  log::CaptureSink& Log() { return capture_->sink(); }
  void Frames(int n) { app_->engine().Frames(n); }

  bool LoggedAt(log::Level level, const std::string& text) const {
    for (auto& e : capture_->sink().entries)
      if (e.level == level && e.text == text) return true;
    return false;
  }

  // Size fields of layers 1 to 6 (missing ones empty), then a fresh map.
  void Build(std::vector<std::string> sizes) {
    sizes.resize(MapEditor::LayersLength);
    for (int i = 0; i < MapEditor::LayersLength; ++i) ed().inputFields[static_cast<std::size_t>(i)]->SetText(sizes[i]);
    ed().NewMap();
  }

  void SetSave(const std::string& chapter, const std::string& level, const std::string& kinds,
               const std::string& time = "180") {
    ed().saveChapterInputField->SetText(chapter);
    ed().saveLevelInputField->SetText(level);
    ed().saveTypeInputField->SetText(kinds);
    ed().saveMaxLevelTimeInputField->SetText(time);
  }

  // A tap where the designer would put a finger: a canvas point, through the input path.
  void TapAt(Vec2 canvasPoint) {
    app_->engine().Module<InputModule>().Tap(canvasPoint);
    Frames(1);
  }
  void Tap(GameObject* obj) {
    ASSERT_NE(obj, nullptr);
    TapAt(obj->transform().worldRect().center());
  }
  // The canvas point of a grid position (fractions allowed) of a layer.
  Vec2 GridPoint(int layer, Vec2 grid) {
    GameObject* l = ed().Layers[static_cast<std::size_t>(layer)];
    return l->transform().TransformPoint(EditorTile::GridToLocal(grid));
  }

  // Grid positions of a layer's tiles in creation order; visibleOnly skips removed ones.
  std::vector<GridPos> Positions(int layer, bool visibleOnly = false) {
    std::vector<GridPos> out;
    for (EditorTile* t : ed().tiles)
      if (t->Layer == layer && (!visibleOnly || !t->IsHide)) out.push_back(t->gridPos());
    return out;
  }

  // Taps the tile's action (as a tap would), failing the test when there is no such tile.
  void Toggle(int layer, GridPos p) {
    EditorTile* t = ed().FindTile(layer, p);
    if (!t) {
      ADD_FAILURE() << "no tile at " << p.x << "," << p.y << " of layer " << layer;
      return;
    }
    t->OnClick();
  }

  std::string CountText() { return ed().tilesNum->text(); }
  std::string StatusText() { return ed().shownStatus(); }

  std::string LevelFile(int chapter, int level) const {
    return rules::LevelFilePath((dir_ / "Levels").string(), chapter, level);
  }
  void WriteLevel(int chapter, int level, const std::string& json) {
    ASSERT_TRUE(file::WriteFileAtomic(LevelFile(chapter, level), json));
  }
  bool LevelsFolderEmpty() const {
    std::error_code ec;
    if (!std::filesystem::exists(dir_ / "Levels", ec)) return true;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir_ / "Levels"))
      if (e.is_regular_file()) return false;
    return true;
  }

  std::filesystem::path dir_;
  std::unique_ptr<log::ScopedCapture> capture_;
  std::unique_ptr<EditorApp> app_;
};

}  // namespace tt::testing

#pragma once
// Brings the level editor up on an engine: resources, the renderer, the view manager and
// the editor's screen. The editor keeps no player state: its store is in memory.
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/board/editor/EditorOptions.h"

namespace tt {

namespace store {
class KeyValueStore;
}
class IRenderer;
class MapEditor;

struct EditorAppConfig {
  std::string assetsDir;  // the packaged resources (layouts, atlases, shipped levels)
  std::string levelsDir;  // where levels are read and written
  std::unique_ptr<IRenderer> renderer;            // null: the null renderer
  std::shared_ptr<store::KeyValueStore> store;    // null: a memory store
};

class EditorApp {
 public:
  explicit EditorApp(EditorAppConfig config);
  ~EditorApp();
  EditorApp(const EditorApp&) = delete;
  EditorApp& operator=(const EditorApp&) = delete;

  // False (with a log line) when the screen cannot be built.
  bool Boot();
  Engine& engine() { return *engine_; }
  MapEditor* editor() const { return editor_; }
  // The view manager's root object.
  GameObject* canvas() const { return canvas_.Get(); }
  void Shutdown();

 private:
  EditorAppConfig config_;
  std::unique_ptr<Engine> engine_;
  Ref<GameObject> canvas_;
  MapEditor* editor_ = nullptr;
  bool down_ = false;
};

// Runs the editor as the options say; builtAssetsDir is the build's assets folder. Returns
// the process exit status.
int RunEditor(const EditorOptions& options, const std::string& builtAssetsDir);

}  // namespace tt

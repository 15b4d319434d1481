/*
 * Starts the level editor on an engine, runs it either in a window or offscreen for one
 * screenshot, and takes it down again. RunEditor turns the command line options into a
 * configuration, picks a renderer and hands both to an EditorApp. Boot then sets up the store,
 * resources, renderer and view manager before it opens the editor screen. The singletons are
 * shared by the whole process, so they are reset both before the engine is built and after it is
 * destroyed.
 */
#include "game/board/editor/EditorApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/core/Singleton.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/res/Resources.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/UIRenderPass.h"
#include "game/board/editor/InputField.h"
#include "game/board/editor/MapEditor.h"

namespace tt {

EditorApp::EditorApp(EditorAppConfig config) : config_(std::move(config)) {
  // Singletons left from an earlier app in the same process must not carry over into the new
  // engine.
  SingletonRegistry::ResetAll();
  engine_ = std::make_unique<Engine>();
}

EditorApp::~EditorApp() { Shutdown(); }

void EditorApp::Shutdown() {
  // Shutdown may be called by hand and runs again from the destructor; the flag makes the second
  // call do nothing.
  if (down_) return;
  down_ = true;
  editor_ = nullptr;
  // The engine goes while the singletons still exist; the registry is reset only afterwards, and
  // the device store is released last.
  engine_.reset();
  SingletonRegistry::ResetAll();
  CommonPrefsMgr::SetDeviceStore(nullptr);
}

bool EditorApp::Boot() {
  // The store is in place before the view manager or any screen starts, so preferences read by
  // them come from this store.
  CommonPrefsMgr::SetDeviceStore(config_.store ? config_.store : std::make_shared<store::MemoryStore>());
  Engine& e = *engine_;
  Resources::Get().SetRoot(config_.assetsDir);
  RenderModule& render = e.Module<RenderModule>();
  // The renderer is moved out of config_, so it can be installed by one Boot only.
  render.SetBackend(config_.renderer ? std::move(config_.renderer) : std::make_unique<NullRenderer>());
  ui::UIRenderPass::Install(render);

  UIMgr* ui = UIMgr::Instance();
  if (!ui) {
    log::Error("EditorApp: the view manager could not start");
    return false;
  }
  canvas_ = ui->gameObject();
  MapEditor* ed = ui->GetView<MapEditor>();
  if (!ed) return false;
  // The folder is set before Open, so the screen has it from its first use; an empty setting means
  // the current folder.
  ed->SetLevelsDir(config_.levelsDir.empty() ? std::string(".") : config_.levelsDir);
  ed->Open();
  if (!ed->root()) {
    log::Error("EditorApp: the editor screen could not be built (UI/MapEditor)");
    return false;
  }
  editor_ = ed;
  return true;
}

namespace {

std::string ExecutableDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link gives an empty string, which FindRepositoryLevelsDir skips as a start.
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

int RunEditor(const EditorOptions& opt, const std::string& builtAssetsDir) {
  // Without a display the run turns headless by itself, so it ends after the screenshot instead of
  // waiting for window events.
  bool headless = opt.headless || !Platform::HasDisplay();
  if (!opt.headless && headless) log::Info("no display: running headless");

  EditorAppConfig cfg;
  cfg.assetsDir = opt.assetsDir;
  if (cfg.assetsDir.empty()) {
    const char* env = std::getenv("TILETRIO_ASSETS");
    cfg.assetsDir = env && *env ? std::string(env) : builtAssetsDir;
  }
  if (!std::filesystem::exists(cfg.assetsDir)) {
    log::Error("assets folder not found: " + cfg.assetsDir + " (build first, or pass --assets DIR)");
    return 1;
  }
  std::error_code ec;
  cfg.levelsDir = !opt.levelsDir.empty()
                      ? opt.levelsDir
                      : FindRepositoryLevelsDir({std::filesystem::current_path(ec).string(), ExecutableDir()});
  log::Info("levels folder: " + cfg.levelsDir);

  IRenderer* renderer = nullptr;
  if (headless) {
    auto r = Platform::InitHeadless();
    if (!r) {
      log::Error("could not start the offscreen renderer");
      return 1;
    }
    // Ownership moves into the configuration on the next line; this plain pointer is kept for
    // SaveScreenshot and is used only while the app is alive.
    renderer = r.get();
    cfg.renderer = std::move(r);
  } else {
    auto r = Platform::InitWindow(540, 960, "TileTrio level editor");
    if (!r) {
      log::Error("could not open a window; try --headless");
      return 1;
    }
    renderer = r.get();
    cfg.renderer = std::move(r);
  }

  int status = 0;
  {
    EditorApp app(std::move(cfg));
    if (!app.Boot()) {
      Platform::Shutdown();
      return 1;
    }
    Engine& e = app.engine();
    // Both numbers are 0 when --load was not given, and then no level is loaded.
    if (opt.loadChapter > 0 && opt.loadLevel > 0) app.editor()->LoadLevel(opt.loadChapter, opt.loadLevel);

    if (headless) {
      e.Advance(0.5f);  // taps' and layers' tweens settle, layouts place themselves
      std::string dir = opt.shotsDir.empty() ? std::string(".") : opt.shotsDir;
      std::filesystem::create_directories(dir, ec);
      // Chapter 2, level 5 gives editor_2-5.png; without a level the name is editor.png.
      std::string name = opt.loadChapter > 0
                             ? "editor_" + std::to_string(opt.loadChapter) + "-" + std::to_string(opt.loadLevel)
                             : std::string("editor");
      std::string path = dir + "/" + name + ".png";
      if (renderer->SaveScreenshot(path)) {
        std::printf("screenshot: %s\n", path.c_str());
      } else {
        log::Error("screenshot failed: " + path);
        status = 1;
      }
    } else {
      Platform::SetTextInputHook([](const TextInputEvent& t) { InputField::Deliver(t); });
      FramePacer pacer;
      while (Platform::PumpEvents()) e.Step(pacer.Wait());
      // The hook is removed before the app leaves scope, so no text event reaches the fields while
      // the screen is being destroyed.
      Platform::SetTextInputHook(nullptr);
    }
  }
  // The block above has ended, so the app has already shut its engine down before the platform
  // stops.
  Platform::Shutdown();
  return status;
}

}  // namespace tt

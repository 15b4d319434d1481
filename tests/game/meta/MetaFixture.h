#pragma once
// The meta game's models over a memory store, with the shipped global configuration of
// the build (or a table of the test's own), the analytics events caught from the hooks,
// and views that write down every data update they hear.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/Settings.h"
#include "common/config/TableCipher.h"
#include "common/core/BaseModel.h"
#include "common/core/Singleton.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "engine/Engine.h"
#include "engine/json/File.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/store/MemoryStore.h"
#include "game/meta/MetaHooks.h"

namespace tt::testing {

struct Event {
  std::string code, entrance, tab, objects;
  bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << "{" << e.code << ", " << e.entrance << ", " << e.tab << ", " << e.objects << "}";
}

// A view that writes "<name>:<code>" for every update it hears into a shared list.
class RecordingView : public IDataUpdateView {
 public:
  RecordingView(std::string name, std::vector<std::string>* heard) : name_(std::move(name)), heard_(heard) {}
  void UpdateData(ENotice code) override {
    heard_->push_back(name_ + ":" + std::to_string(static_cast<int>(code)));
    if (onUpdate) onUpdate(code);
  }
  std::function<void(ENotice)> onUpdate;

 private:
  std::string name_;
  std::vector<std::string>* heard_;
};

class MetaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SingletonRegistry::ResetAll();
    log::RemoveSink(log::StderrSink());
    capture_ = std::make_unique<log::ScopedCapture>();
    // The file the build enciphered the tables with.
    ASSERT_TRUE(Settings::Load(std::string(TT_SOURCE_DIR) + "/config/settings.json"));
    engine_ = std::make_unique<Engine>();
    Resources::Get().SetRoot(TT_ASSETS_DIR);
    store_ = std::make_shared<store::MemoryStore>();
    CommonPrefsMgr::SetDeviceStore(store_);
    MetaHooks::Get().upload = [this](const std::string& code, const std::string& entrance, const std::string& tab,
                                     const std::string& objects) { events_.push_back({code, entrance, tab, objects}); };
  }

  void TearDown() override {
    SingletonRegistry::ResetAll();
    engine_.reset();
    CommonPrefsMgr::SetDeviceStore(nullptr);
    capture_.reset();
    log::AddSink(log::StderrSink());
    if (!root_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
    }
  }

  // Serves the global configuration from a folder of the test's own holding only these
  // rows (enciphered as the build does); call before the first model is used.
  void UseGlobalTable(const nlohmann::json& rows) {
    root_ = std::filesystem::temp_directory_path() /
            ("tt-meta-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Data");
    ASSERT_TRUE(file::WriteFileAtomic((root_ / "Data" / "GlobalCfg.txt").string(),
                                      TableCipher::Apply(rows.dump(), Settings::TableKey())));
    Resources::Get().SetRoot(root_.string());
  }

  log::CaptureSink& Log() { return capture_->sink(); }
  std::string Problems() {
    std::string out;
    for (const auto& e : Log().entries)
      if (e.level >= log::Level::Warning) out += e.text + "\n";
    return out;
  }
  CommonPrefsMgr& Store() { return CommonPrefsMgr::Instance(); }

  std::unique_ptr<log::ScopedCapture> capture_;
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<store::MemoryStore> store_;
  std::filesystem::path root_;
  std::vector<Event> events_;
};

}  // namespace tt::testing

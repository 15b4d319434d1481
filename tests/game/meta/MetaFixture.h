#pragma once
// The meta game's models over a memory store, with the shipped global configuration of
// the build (or a table of the test's own), the analytics events caught from the hooks,
// and views that write down every data update they hear.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/config/TableCipher.h"
#include "common/core/BaseModel.h"
#include "engine/json/File.h"
#include "support/FakeSeams.h"
#include "support/FrameworkFixture.h"
#include "support/TestDir.h"
#include "support/Paths.h"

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

class MetaFixture : public FrameworkFixture {
 protected:
  void SetUp() override {
    IsolateFramework();
    ASSERT_NO_FATAL_FAILURE(LoadRepoSettings());
    StartEngine(::tt::testing::AssetsDir(), /*nullAudio=*/false);
    UseMemoryStore();
    testing::Faked<testing::FakeAnalytics>().upload = [this](const std::string& code, const std::string& entrance,
                                                              const std::string& tab, const std::string& remark,
                                                              const std::string& objects) {
      EXPECT_EQ(remark, "") << code;
      events_.push_back({code, entrance, tab, objects});
    };
  }

  void TearDown() override {
    StopFramework();
    if (!root_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
    }
  }

  // Serves the global configuration from a folder of the test's own holding only these
  // rows (enciphered as the build does); call before the first model is used.
  void UseGlobalTable(const nlohmann::json& rows) {
    root_ = FreshTestDir("meta");
    std::filesystem::create_directories(root_ / "Data");
    ASSERT_TRUE(file::WriteFileAtomic((root_ / "Data" / "GlobalCfg.txt").string(),
                                      TableCipher::Apply(rows.dump(), Settings::TableKey())));
    Resources::Get().SetRoot(root_.string());
  }

  CommonPrefsMgr& Store() { return CommonPrefsMgr::Instance(); }

  std::filesystem::path root_;
  std::vector<Event> events_;
};

}  // namespace tt::testing

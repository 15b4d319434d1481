#pragma once
// A small world for framework tests: an engine with the null audio backend, an assets
// folder of our own (tables enciphered with the deployment key, WAV clips), a memory
// device store, a fixed wall clock and a captured log. Every singleton is dropped after
// each test.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/Settings.h"
#include "common/config/TableCipher.h"
#include "engine/device/Device.h"
#include "engine/device/WallClock.h"
#include "engine/json/File.h"
#include "support/FrameworkFixture.h"
#include "support/TestDir.h"

namespace tt::testing {

class CommonFixture : public FrameworkFixture {
 protected:
  void SetUp() override {
    IsolateFramework();
    root_ = FreshTestDir("common");
    std::filesystem::create_directories(root_ / "Data");
    std::filesystem::create_directories(root_ / "Audio");
    StartEngine(root_.string(), /*nullAudio=*/true);
    UseMemoryStore();
    clock_ = std::make_shared<device::FixedClock>(device::Compose({2024, 3, 10, 14, 30, 0}), 0);
    device::SetWallClock(clock_);
    device::SetDeviceIdOverride("device-A");
    device::SetLanguageOverride("en");
  }

  void TearDown() override {
    StopFramework();
    device::SetWallClock(nullptr);
    device::SetDeviceIdOverride(std::nullopt);
    device::SetLanguageOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  int Count(std::string_view part) { return Log().Count(part); }

  // Writes Data/<name>.txt enciphered with the deployment key, as the build does.
  void WriteTable(const std::string& name, const nlohmann::json& rows) { WriteTableText(name, rows.dump()); }
  void WriteTableText(const std::string& name, const std::string& plain) {
    ASSERT_TRUE(file::WriteFileAtomic((root_ / "Data" / (name + ".txt")).string(),
                                      TableCipher::Apply(plain, Settings::TableKey())));
  }

  // A silent 8 kHz 16-bit mono WAV of the given length at Audio/<name>.wav.
  void WriteWav(const std::string& name, double seconds) {
    const uint32_t rate = 8000, samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::string b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(static_cast<char>(v >> (8 * i))); };
    b += "RIFF";
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(dataBytes);
    b.append(dataBytes, '\0');
    ASSERT_TRUE(file::WriteFileAtomic((root_ / "Audio" / (name + ".wav")).string(), b));
  }

  // Local wall time of the fixed clock (its UTC offset is 0 unless a test changes it).
  void SetLocalTime(const device::DateTime& local) {
    clock_->Set(device::Compose(local) - int64_t{clock_->UtcOffsetSeconds(0)} * 1000);
  }

  std::filesystem::path root_;
  std::shared_ptr<device::FixedClock> clock_;
};

}  // namespace tt::testing

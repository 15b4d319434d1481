// Deployment settings: the file beside the build, typed reads, and no values in the log.
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "common/config/TableCipher.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/File.h"
#include "engine/log/Log.h"
#include "support/Paths.h"

namespace tt {
namespace {

TEST(SettingsTest, TheBuildCarriesTheDeploymentFileBesideItsPrograms) {
  // The tests run in the build folder, where the build copied config/settings.json.
  auto built = file::ReadFile("settings.json");
  auto source = file::ReadFile(std::string(::tt::testing::SourceDir()) + "/config/settings.json");
  ASSERT_TRUE(built) << "settings.json is missing from the build folder";
  ASSERT_TRUE(source);
  EXPECT_EQ(*built, *source);
}

TEST(SettingsTest, TheDeploymentValuesHaveTheFormTheCiphersNeed) {
  Settings::Clear();
  ASSERT_TRUE(Settings::LoadDefault());
  EXPECT_EQ(Settings::StoreKey().size(), 32u);
  auto iv = crypto::Base64Decode(Settings::StoreIV());
  ASSERT_TRUE(iv);
  EXPECT_EQ(iv->size(), 16u);
  EXPECT_EQ(Settings::StoreIV().size(), 24u);
  EXPECT_TRUE(TableCipher::IsUsableKey(Settings::TableKey()));
}

TEST(SettingsTest, TypedReadsAndOverrides) {
  log::ScopedCapture capture;
  ASSERT_TRUE(Settings::LoadText(R"({"a": {"b": "text", "n": 7, "f": 1.5, "on": true, "secretKey": 12}})", "test"));
  EXPECT_EQ(Settings::GetString("a.b"), "text");
  EXPECT_EQ(Settings::GetInt("a.n"), 7);
  EXPECT_DOUBLE_EQ(Settings::GetDouble("a.f"), 1.5);
  EXPECT_TRUE(Settings::GetBool("a.on"));
  EXPECT_FALSE(Settings::Has("a.none"));
  EXPECT_EQ(Settings::GetString("a.none", "fallback"), "fallback");
  EXPECT_EQ(Settings::GetInt("a.b", 3), 3);  // wrong type: the default, and a log line
  EXPECT_EQ(Settings::GetString("a.secretKey", "d"), "d");
  EXPECT_TRUE(capture->Contains("a.secretKey"));
  EXPECT_FALSE(capture->Contains("12"));
  Settings::Set("a.deep.x", "y");
  EXPECT_EQ(Settings::GetString("a.deep.x"), "y");

  // A broken file leaves the settings as they were.
  EXPECT_FALSE(Settings::LoadText("{not json", "broken"));
  EXPECT_EQ(Settings::GetString("a.b"), "text");
  EXPECT_FALSE(Settings::Load("/nonexistent/settings.json"));
  EXPECT_EQ(Settings::Origin(), "test");

  // Back to the deployment file for the other tests.
  Settings::Clear();
  EXPECT_TRUE(Settings::LoadDefault());
}

TEST(SettingsTest, KeyValuesNeverReachTheLog) {
  Settings::Clear();
  ASSERT_TRUE(Settings::LoadDefault());
  log::ScopedCapture capture;
  (void)Settings::StoreKey();
  (void)Settings::StoreIV();
  (void)Settings::TableKey();
  (void)Settings::GetInt("store.aesKey");  // wrong type: logged by name only
  for (const auto& e : capture->entries) {
    EXPECT_EQ(e.text.find(Settings::StoreKey()), std::string::npos);
    EXPECT_EQ(e.text.find(Settings::TableKey()), std::string::npos);
  }
  EXPECT_TRUE(capture->Contains("store.aesKey"));
}

}  // namespace
}  // namespace tt

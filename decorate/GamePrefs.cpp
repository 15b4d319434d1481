/*
 * Keeps the decorating mode's progress as separate entries in the shared preferences store, and
 * converts room pictures to text or PNG files and back. Saved values are not cached here, so each
 * read asks the store and falls back to a default when nothing is saved. Access has to go through
 * Instance(), which makes the one-time palette grant before handing out the object. A photo can go
 * through TextureToBase64 into Tex_RoomFurniture and come back through Base64ToTexture. Coins
 * bypass the store and go through AppFace.
 */
#include "decorate/GamePrefs.h"

#include <cstdio>
#include <filesystem>

#include "common/prefs/CommonPrefsMgr.h"
#include "common/time/TimeMgr.h"
#include "decorate/AppFace.h"
#include "decorate/DecorateCfg.h"
#include "engine/crypto/Crypto.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"

namespace tt::decorate {
namespace {

// These texts name values already saved on devices. After renaming one, its getter finds nothing
// under the new key and returns the default.
constexpr const char* kIsInitPalette = "IsInitPalette";
constexpr const char* kPaletteCount = "PaletteCount";
constexpr const char* kCurRoomNum = "CurRoomNum";
constexpr const char* kGetMorePaletteCount = "GetMorePaletteCount";
constexpr const char* kPD_IsFinish = "PD_IsFinish";
constexpr const char* kUIAlbumOneOpen = "UIAlbumOneOpen";
constexpr const char* kUIAlbumScrV = "UIAlbumScrV";
constexpr int kJpegQuality = Image::kDefaultJpegQuality;
constexpr int kInitPaletteSetting = 5;

CommonPrefsMgr& Store() { return CommonPrefsMgr::Instance(); }

// With isSave the value is written first and then read back, so the result is what the store
// holds; without it, value is ignored. Flags are kept as the integers 1 and 0, and an unsaved one
// reads as false.
bool Flag(std::string_view key, bool isSave, bool value) {
  if (isSave) Store().SetInt(key, value ? 1 : 0);
  return Store().GetInt(key, 0) != 0;
}

}  // namespace

GamePrefs& GamePrefs::Instance() {
  GamePrefs& p = Singleton<GamePrefs>::Instance();
  if (!p.IsInitPalette()) {
    // Set before the grant, so that a nested Instance() call during the grant would not grant
    // again. The settings must be loaded by the first call, since the flag stays set even when the
    // fallback of 0 is granted.
    p.SetIsInitPalette(true);
    p.SetPaletteCount(DecorateSystemCfg::GetInt(kInitPaletteSetting, 0));
  }
  return p;
}

void GamePrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
int GamePrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void GamePrefs::SetBool(std::string_view key, bool value) { Store().SetBool(key, value); }
bool GamePrefs::GetBool(std::string_view key, bool defaultValue) { return Store().GetBool(key, defaultValue); }
void GamePrefs::SetLong(std::string_view key, int64_t value) { Store().SetLong(key, value); }
int64_t GamePrefs::GetLong(std::string_view key, int64_t defaultValue) { return Store().GetLong(key, defaultValue); }
void GamePrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
float GamePrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void GamePrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
std::string GamePrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
void GamePrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void GamePrefs::DeleteAll() { Store().CleanRecord(); }
void GamePrefs::SaveRecord() { Store().SaveRecord(); }

bool GamePrefs::IsInitPalette() { return Store().GetBool(kIsInitPalette, false); }
void GamePrefs::SetIsInitPalette(bool v) { Store().SetBool(kIsInitPalette, v); }
int GamePrefs::PaletteCount() { return Store().GetInt(kPaletteCount, 0); }
void GamePrefs::SetPaletteCount(int v) { Store().SetInt(kPaletteCount, v); }
// The unsaved default is 1, not 0, so a new player starts in room 1.
int GamePrefs::CurRoomNum() { return Store().GetInt(kCurRoomNum, 1); }
void GamePrefs::SetCurRoomNum(int v) { Store().SetInt(kCurRoomNum, v); }

std::string GamePrefs::RoomIsFinishKey(int room) { return "FurnitureRoomIsFinish" + std::to_string(room); }
std::string GamePrefs::OneEnterRoomKey(int room) { return "FurnitureOneEnterRoom" + std::to_string(room); }
// The underscore keeps the two numbers apart: room 1 with id 12 ends in "1_12" and room 11 with id
// 2 in "11_2", where plain joining would give "112" for both.
std::string GamePrefs::ItemIndexKey(int room, int id) {
  return "FurnitureItem" + std::to_string(room) + "_" + std::to_string(id);
}
std::string GamePrefs::ItemIsSetColorKey(int room, int id) {
  return "FurnitureItemIsSetColor" + std::to_string(room) + "_" + std::to_string(id);
}
std::string GamePrefs::RoomPhotoKey(int room) { return "Tex_RoomFurniture" + std::to_string(room); }

bool GamePrefs::FurnitureRoomIsFinish(int room, bool isSave, bool value) {
  return Flag(RoomIsFinishKey(room), isSave, value);
}
bool GamePrefs::FurnitureOneEnterRoom(int room, bool isSave, bool value) {
  return Flag(OneEnterRoomKey(room), isSave, value);
}
// An item that was never saved reads as 0, the same as one saved with index 0.
int GamePrefs::FurnitureItemIndex(int room, int id, bool isSave, int value) {
  const std::string key = ItemIndexKey(room, id);
  if (isSave) Store().SetInt(key, value);
  return Store().GetInt(key, 0);
}
bool GamePrefs::FurnitureItemIsSetColor(int room, int id, bool isSave, bool value) {
  return Flag(ItemIsSetColorKey(room, id), isSave, value);
}
std::string GamePrefs::Tex_RoomFurniture(int room, bool isSave, std::string_view texture) {
  const std::string key = RoomPhotoKey(room);
  if (isSave) Store().SetString(key, texture);
  return Store().GetString(key, "");
}

// The day is part of the key, so on a new day the count starts from 0 without any reset.
int GamePrefs::GetMorePaletteCount() { return Store().GetInt(kGetMorePaletteCount + GetNowDateTimeString(), 0); }
void GamePrefs::SetGetMorePaletteCount(int v) { Store().SetInt(kGetMorePaletteCount + GetNowDateTimeString(), v); }
bool GamePrefs::PD_IsFinish() { return Store().GetBool(kPD_IsFinish, false); }
void GamePrefs::SetPD_IsFinish(bool v) { Store().SetBool(kPD_IsFinish, v); }
bool GamePrefs::UIAlbumOneOpen() { return Store().GetBool(kUIAlbumOneOpen, false); }
void GamePrefs::SetUIAlbumOneOpen(bool v) { Store().SetBool(kUIAlbumOneOpen, v); }
float GamePrefs::UIAlbumScrV() { return Store().GetFloat(kUIAlbumScrV, 1); }
void GamePrefs::SetUIAlbumScrV(float v) { Store().SetFloat(kUIAlbumScrV, v); }

float GamePrefs::GoodsCount() { return AppFace::Instance().GoodsValue(); }
void GamePrefs::SetGoodsCount(float v) { AppFace::Instance().SetGoodsValue(v); }

// Zero padding gives one fixed form per day: ten characters for a four-digit year, which fit the
// buffer with their terminator.
std::string GamePrefs::GetNowDateTimeString() {
  const DateTime now = TimeMgr::Instance().NowTime();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", now.Year(), now.Month(), now.Day());
  return buf;
}

std::string GamePrefs::TextureToBase64(const Image& image) {
  auto text = image.ToBase64Jpeg(kJpegQuality);
  return text ? *text : std::string();
}

namespace {
std::string PngPath(int room, std::string_view label) {
  return GamePrefs::persistentDataPath + "/Room" + std::string(label) + "_" + std::to_string(room) + ".png";
}
}  // namespace

bool GamePrefs::SavePng(const Image& texture, int room, std::string_view label) {
  // With an empty folder the path would start with "/Room", at the root of the file system, so
  // nothing is written.
  if (persistentDataPath.empty()) {
    log::Error("GamePrefs.SavePng: no data folder; the picture is not saved");
    return false;
  }
  const std::string path = PngPath(room, label);
  if (!texture.SavePng(path)) return false;
  log::Info("保存了一张图片: " + path);
  return true;
}

std::optional<Image> GamePrefs::GetPng(int room, std::string_view label) {
  if (persistentDataPath.empty()) return std::nullopt;
  const std::string path = PngPath(room, label);
  std::error_code ec;
  // The error_code overload returns false instead of throwing, so a path that cannot be checked
  // counts as missing and no load is tried.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  return Image::Load(path);
}

std::optional<Image> GamePrefs::Base64ToTexture(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Text that is not a JPEG or PNG at all is told apart here, so that the caller's one
  // warning is all the log says about it.
  auto bytes = crypto::Base64Decode(text);
  // The signature tests below index up to b[3], so shorter data has to be turned away first.
  if (!bytes || bytes->size() < 8) return std::nullopt;
  const auto& b = *bytes;
  const bool jpeg = b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
  const bool png = b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
  if (!jpeg && !png) return std::nullopt;
  // A matching signature does not prove that the rest is intact, so decoding can still fail and
  // callers must check the result.
  return Image::Decode(b);
}

}  // namespace tt::decorate

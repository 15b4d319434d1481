#pragma once
// The decorating module's saved state, in the game's enciphered store under keys of its
// own. The first access on a device grants the initial palettes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/core/Singleton.h"

namespace tt {
struct Image;
}

namespace tt::decorate {

class GamePrefs : public Singleton<GamePrefs> {
 public:
  // Grants the initial palettes (setting 5) the first time any code asks.
  static GamePrefs& Instance();

  void SetInt(std::string_view key, int value);
  int GetInt(std::string_view key, int defaultValue = 0);
  void SetBool(std::string_view key, bool value);
  bool GetBool(std::string_view key, bool defaultValue = false);
  void SetLong(std::string_view key, int64_t value);
  int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
  void SetFloat(std::string_view key, float value);
  float GetFloat(std::string_view key, float defaultValue = 0);
  void SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  void DeleteKey(std::string_view key);
  void DeleteAll();
  void SaveRecord();

  bool IsInitPalette();
  void SetIsInitPalette(bool v);
  int PaletteCount();
  void SetPaletteCount(int v);
  int CurRoomNum();
  void SetCurRoomNum(int v);
  bool FurnitureRoomIsFinish(int room, bool isSave = false, bool value = false);
  bool FurnitureOneEnterRoom(int room, bool isSave = false, bool value = false);
  int FurnitureItemIndex(int room, int id, bool isSave = false, int value = 0);
  bool FurnitureItemIsSetColor(int room, int id, bool isSave = false, bool value = false);
  std::string Tex_RoomFurniture(int room, bool isSave = false, std::string_view texture = {});
  // Coin purchases of palettes today (game clock).
  int GetMorePaletteCount();
  void SetGetMorePaletteCount(int v);
  bool PD_IsFinish();
  void SetPD_IsFinish(bool v);
  bool UIAlbumOneOpen();
  void SetUIAlbumOneOpen(bool v);
  float UIAlbumScrV();
  void SetUIAlbumScrV(float v);

  // Coins, through the host interface.
  float GoodsCount();
  void SetGoodsCount(float v);

  // JPEG at the encoder's default quality, as Base64 text; "" when it cannot be encoded.
  static std::string TextureToBase64(const Image& image);
  // nullopt (logged by the caller) when the text is not Base64 of a readable image.
  static std::optional<Image> Base64ToTexture(std::string_view text);
  // The application's data folder, where SavePng writes (empty: no folder, nothing saved).
  static inline std::string persistentDataPath;
  // "/Room{label}_{room}.png" under the data folder; false (logged) when it cannot be written.
  static bool SavePng(const Image& texture, int room, std::string_view label);
  // Such a file read back; nullopt when it is missing or unreadable.
  static std::optional<Image> GetPng(int room, std::string_view label);
  // Today's date of the game clock, "yyyy-MM-dd".
  static std::string GetNowDateTimeString();

  // The keys, for the module's other parts and for tests.
  static std::string RoomIsFinishKey(int room);
  static std::string OneEnterRoomKey(int room);
  static std::string ItemIndexKey(int room, int id);
  static std::string ItemIsSetColorKey(int room, int id);
  static std::string RoomPhotoKey(int room);

 private:
  friend class Singleton<GamePrefs>;
  GamePrefs() = default;
};

}  // namespace tt::decorate

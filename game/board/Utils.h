#pragma once
// Small helpers of the game: list helpers of the board and its editor, widget lookup,
// analytics upload, weighted choice, outline colours and the maker's web pages.
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/rules/RandomSource.h"

namespace tt {

struct GlobalCfg;
class ConfigMgr;
namespace ui {
class Text;
}

// The game's one generator as the board rules' random source.
class GameRandom final : public rules::RandomSource {
 public:
  int Range(int min, int maxExclusive) override { return Random::Range(min, maxExclusive); }
};

class Utils {
 public:
  // `group` tile counts, each a multiple of 3, adding up to allCount when it is one.
  static std::vector<int> DivideGroupsPre3(int allCount, int group);

  // The elements of `list` in random order; `list` is left empty.
  template <class T>
  static std::vector<T> RandomList(std::vector<T>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    while (!list.empty()) {
      int i = Random::Range(0, static_cast<int>(list.size()));
      out.push_back(std::move(list[static_cast<std::size_t>(i)]));
      list.erase(list.begin() + i);
    }
    return out;
  }

  // Splits at `split`, skips empty items, converts each; items that do not convert are
  // skipped too (ok is cleared so a caller can refuse the whole text).
  template <class T>
  static std::vector<T> BuildListFromString(std::string_view values, char split, bool* ok = nullptr) {
    std::vector<T> out;
    if (ok) *ok = true;
    std::size_t start = 0;
    while (start <= values.size()) {
      std::size_t end = values.find(split, start);
      if (end == std::string_view::npos) end = values.size();
      std::string_view item = values.substr(start, end - start);
      if (!item.empty()) {
        if constexpr (std::is_same_v<T, std::string>) {
          out.emplace_back(item);
        } else {
          T v{};
          auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
          if (ec == std::errc() && p == item.data() + item.size()) out.push_back(v);
          else if (ok) *ok = false;
        }
      }
      start = end + 1;
    }
    return out;
  }

  // Index drawn by weight: r = floor(U[0,1] * sum); the first index whose running sum
  // exceeds r, else 0.
  static int GetRandomByWeights(const std::vector<int>& weights);

  // The global configuration record (row 1); an empty record (logged) when missing.
  static const tt::GlobalCfg& Global(ConfigMgr& cfg);

  // The component T of the object at `path` below `obj`: a missing object logs
  // "找不到改控件! {path}", an object without T logs "没有组件! <T>"; both give null.
  template <class T>
  static T* Find(const GameObject* obj, std::string_view path) {
    GameObject* o = obj ? obj->Find(path) : nullptr;
    if (!o) {
      LogMissing(path);
      return nullptr;
    }
    T* c = o->GetComponent<T>();
    if (!c) LogNoComponent(typeid(T).name());
    return c;
  }

  // One analytics event through the host, which takes the statistics object second.
  static void Upload(const std::string& operationCode, const std::string& entrance = "", const std::string& tab = "",
                     const std::string& remark = "", const std::string& objects = "");
  // The level as analytics names it: "3-12".
  static std::string LevelLabel(int chapter, int level);

  // Sets the colour of every outline effect on the text's object.
  static void ChangeOutlineColor(ui::Text* text, Color color);

  // The store page of the application, and the maker's terms and privacy pages (the
  // "links" settings), in the system browser.
  static void GotoRate();
  static void TermsOfUse();
  static void PricacyPolicy();

 private:
  static void LogMissing(std::string_view path);
  static void LogNoComponent(const char* mangledType);
  static void OpenLink(const char* setting);
};

}  // namespace tt

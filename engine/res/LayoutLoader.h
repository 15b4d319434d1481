#pragma once
// Building object trees from layout JSON (format: engine/res/LAYOUT.md). Component
// types are created by factories in a registry, so other modules and the game add
// their own ("Tile", ...) next to the built-in widgets and world components.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace tt {

class Resources;
struct LayoutBuild;
namespace ui {
class Text;
}

// What a component factory gets besides its object and its JSON: strict field readers
// that report errors with the file and node path, sprite lookup and references to
// other objects of the layout (resolved once the whole tree exists).
class LayoutContext {
 public:
  using Json = nlohmann::json;

  const std::string& file() const { return file_; }
  const std::string& nodePath() const { return nodePath_; }
  Resources& resources() const { return res_; }
  // The root object of the layout (or template) being built.
  GameObject* root() const { return root_; }

  // Records the error (the first one of a build is the one reported); returns false.
  bool Fail(std::string_view message);
  bool failed() const;

  // Readers: a missing key leaves `out` unchanged and succeeds; a value of the wrong
  // type fails naming the field.
  bool Float(const Json& j, const char* key, float& out);
  bool Int(const Json& j, const char* key, int& out);
  bool Bool(const Json& j, const char* key, bool& out);
  bool String(const Json& j, const char* key, std::string& out);
  bool Vec(const Json& j, const char* key, Vec2& out);  // [x, y]; a number means [n, n]
  bool ColorValue(const Json& j, const char* key, Color& out);  // "#RRGGBB[AA]" or [r, g, b(, a)] in 0..1
  template <class E>
  bool Enum(const Json& j, const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return Fail(std::string("field '") + key + "': expected a name");
    const std::string& v = it->template get_ref<const std::string&>();
    for (auto& [n, e] : names)
      if (v == n) {
        out = e;
        return true;
      }
    std::string allowed;
    for (auto& [n, e] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    return Fail(std::string("field '") + key + "': unknown value '" + v + "' (one of " + allowed + ")");
  }
  // "UI/Atlas/Common:btn_green", or "btn_green" in the layout's default atlas.
  bool SpriteValue(const Json& j, const char* key, std::shared_ptr<const Sprite>& out);
  // Fails on keys outside `allowed` ("type" and "enabled" are always allowed).
  bool Fields(const Json& j, std::initializer_list<const char*> allowed);

  // An object reference: a path from the component's object ("Check", "../Group"),
  // or from the layout's root with a leading "/" ("/Panel/Tabs"); "" is the object
  // itself. `set` runs once the tree is complete; a missing object fails the build.
  // `set` returns false (after calling Fail) if the object does not suit.
  bool Reference(GameObject& from, const Json& j, const char* key, std::function<bool(GameObject*)> set);
  // A reference to a component of type T on the referenced object.
  template <class T>
  bool ComponentRef(GameObject& from, const Json& j, const char* key, std::function<void(T*)> set,
                    const char* typeName) {
    std::string k = key, tn = typeName;
    return Reference(from, j, key, [this, set, k, tn](GameObject* o) {
      T* c = o->GetComponent<T>();
      if (!c) return Fail("field '" + k + "': '" + o->name() + "' has no " + tn);
      set(c);
      return true;
    });
  }
  // Runs after the tree is complete (checks that need the whole tree).
  void AfterBuild(std::function<bool()> check);

 private:
  friend class LayoutBuilder;
  LayoutContext(LayoutBuild& b, Resources& r) : build_(b), res_(r) {}
  LayoutBuild& build_;
  Resources& res_;
  std::string file_;
  std::string nodePath_;
  // How deep the node being built lies and how many were built: a layout past the
  // limits is refused before it can exhaust the stack or memory.
  int depth_ = 0;
  int nodes_ = 0;
  std::string includedFrom_;  // "UI/GameView: Panel/Slot" for a template's nodes
  std::string defaultAtlas_;
  GameObject* root_ = nullptr;
};

// bool factory(GameObject& obj, const json& fields, LayoutContext& ctx): adds and sets
// up the component; on bad fields calls ctx.Fail(...) and returns false.
using LayoutComponentFactory = std::function<bool(GameObject&, const nlohmann::json&, LayoutContext&)>;

// The fields of the built-in "Text" type read into a Text (or a widget derived from it);
// the caller checks the allowed keys first.
bool LayoutTextFields(ui::Text& text, const nlohmann::json& j, LayoutContext& c);

class LayoutComponentRegistry {
 public:
  // Adds or replaces the factory of a type.
  static void Register(std::string type, LayoutComponentFactory factory);
  static const LayoutComponentFactory* Find(std::string_view type);
  static std::vector<std::string> Types();
};

}  // namespace tt

#pragma once
// Internal to the layout loader: one build of a layout instance.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/res/LayoutLoader.h"
#include "engine/res/Resources.h"

namespace tt {

struct LayoutBuild {
  struct Fixup {
    LayoutContext* ctx;
    std::string nodePath;
    Ref<GameObject> from;
    GameObject* root;
    std::string key;
    std::string path;
    std::function<bool(GameObject*)> set;
  };
  struct Check {
    LayoutContext* ctx;
    std::string nodePath;
    std::function<bool()> check;
  };
  std::string error;
  std::vector<std::unique_ptr<LayoutContext>> contexts;
  std::vector<Fixup> fixups;
  std::vector<Check> checks;
};

class LayoutBuilder {
 public:
  explicit LayoutBuilder(Resources& res);
  // Builds the layout's tree under parent; null on error (error() says why; the
  // partial tree stays under parent for the caller to drop).
  GameObject* BuildLayoutRoot(const LayoutTemplate& t, GameObject* parent, std::string includedFrom,
                              std::string inheritedAtlas);
  // Resolves references and runs checks; false on error.
  bool Finish();
  const std::string& error() const { return build_.error; }

 private:
  using Json = nlohmann::json;
  LayoutContext& NewContext(std::string file, std::string includedFrom, std::string defaultAtlas);
  GameObject* BuildNode(const Json& node, GameObject* parent, LayoutContext& ctx, const std::string& path, bool isRoot);
  bool ApplyCommon(const Json& node, GameObject& obj, LayoutContext& ctx);
  bool ApplyRect(const Json& node, GameObject& obj, LayoutContext& ctx);
  bool ApplyWorld(const Json& node, GameObject& obj, LayoutContext& ctx);

  Resources& res_;
  LayoutBuild build_;
  std::vector<std::string> stack_;  // templates being built, to refuse cycles
};

// Follows a layout reference path from `from` ("..", names, a leading "/" = root).
GameObject* ResolveLayoutPath(GameObject* from, GameObject* root, std::string_view path);
// Installs the engine's own component types (once).
void RegisterBuiltinLayoutComponents();
void RegisterLayoutFactoryRaw(std::string type, LayoutComponentFactory factory);

}  // namespace tt

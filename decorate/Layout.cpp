/*
 * Makes the module's three components creatable from layout JSON. Each callback first checks the
 * allowed field names, then adds the component and reads values straight into it, so a false
 * return can leave the component already attached.
 */
#include "decorate/Layout.h"

#include <mutex>

#include "decorate/Furniture.h"
#include "decorate/LanguageMgr.h"
#include "engine/core/GameObject.h"
#include "engine/res/LayoutLoader.h"

namespace tt::decorate {

void RegisterDecorateLayoutComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    using Json = nlohmann::json;
    LayoutComponentRegistry::Register("FurnitureItem", [](GameObject& o, const Json& j, LayoutContext& c) {
      if (!c.Fields(j, {"id"})) return false;
      auto* item = o.AddComponent<FurnitureItem>();
      if (!c.Int(j, "id", item->id)) return false;
      // An id of 0 or -3 is a layout error here.
      if (item->id <= 0) return c.Fail("field 'id': a piece needs a positive id");
      return true;
    });
    LayoutComponentRegistry::Register("FurnitureItemChild", [](GameObject& o, const Json& j, LayoutContext& c) {
      if (!c.Fields(j, {})) return false;
      o.AddComponent<FurnitureItemChild>();
      return true;
    });
    LayoutComponentRegistry::Register("LanguageText", [](GameObject& o, const Json& j, LayoutContext& c) {
      if (!c.Fields(j, {"key"})) return false;
      auto* t = o.AddComponent<LanguageText>();
      return c.Int(j, "key", t->key);
    });
  });
}

// Registers during static initialization; call_once turns later explicit calls into no-ops.
[[maybe_unused]] static const bool kRegistered = (RegisterDecorateLayoutComponents(), true);

}  // namespace tt::decorate

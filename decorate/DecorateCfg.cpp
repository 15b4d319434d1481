/*
 * Fills the decorating tables' records from configuration rows and answers lookups on styles and
 * settings. Each Read lets the base class go first, because id is copied from the Key it reads.
 */
#include "decorate/DecorateCfg.h"

#include "common/config/ConfigMgr.h"
#include "engine/log/Log.h"
#include "engine/text/Strings.h"

namespace tt::decorate {

void DecorateLanguageCfg::Read(ConfigRow& r) {
  AbstractConfig::Read(r);
  id = Key;
  r("module", module);
  r("en", en);
  r("jp", jp);
  r("de", de);
  r("fr", fr);
  r("es", es);
  r("pt", pt);
  r("ru", ru);
  r("th", th);
  r("tw", tw);
}

void DecorateStuffCfg::Read(ConfigRow& r) {
  AbstractConfig::Read(r);
  id = Key;
  r("room", room);
  r("stuff", stuff);
  r("cost", cost);
}

void DecorateStyleCfg::Read(ConfigRow& r) {
  AbstractConfig::Read(r);
  id = Key;
  r("room", room);
  r("styleColor", styleColor);
  const nlohmann::json& row = r.json();
  auto it = row.find("stuffColor");
  // A row without the column is accepted quietly and leaves the list empty.
  if (it == row.end()) return;
  if (!it->is_array()) {
    log::Error("DecorateStyleCfg " + std::to_string(id) + ": stuffColor is not a list; the style colours no parts");
    return;
  }
  for (const auto& v : *it) {
    if (v.is_string()) {
      stuffColor.push_back(v.get<std::string>());
    } else {
      log::Error("DecorateStyleCfg " + std::to_string(id) + ": a stuffColor entry is not text; it is left white");
      // The slot is filled, not skipped, because colours pair with parts by position: a bad second
      // entry must not shift the third part's colour.
      stuffColor.emplace_back("FFFFFF");
    }
  }
}

// The three lists grow together, so one position describes one style in all of them. An unknown
// piece yields empty lists.
DecorateStyleCfg::AllData DecorateStyleCfg::GetIDAllData(int id) {
  AllData out;
  bool matched = false;
  for (const DecorateStyleCfg* c : ConfigMgr::Instance().GetAllConfig<DecorateStyleCfg>()) {
    if (c->room == id) {
      matched = true;
      out.ids.push_back(c->id);
      out.styleHexs.push_back(c->styleColor);
      out.stuffHexs.push_back(c->stuffColor);
    } else if (matched) {
      break;
    }
  }
  return out;
}

void DecorateSystemCfg::Read(ConfigRow& r) {
  AbstractConfig::Read(r);
  id = Key;
  r("value", value);
  r("desc", desc);
}

std::string DecorateSystemCfg::GetValue(int key) {
  const DecorateSystemCfg* c = ConfigMgr::Instance().GetConfig<DecorateSystemCfg>(key);
  return c ? c->value : std::string();
}

int DecorateSystemCfg::GetInt(int key, int fallback) {
  const std::string v = GetValue(key);
  // A missing setting arrives here as "" and takes the same way out as text that is no number.
  if (auto n = text::ParseInt(v)) return *n;
  log::Error("DecorateSystemCfg " + std::to_string(key) + ": \"" + v + "\" is not an integer; using " +
             std::to_string(fallback));
  return fallback;
}

}  // namespace tt::decorate

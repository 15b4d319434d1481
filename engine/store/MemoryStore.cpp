/*
 * Keeps the settings in a sorted map in memory, where writes take effect at once and report
 * success. A transaction copies the whole map first and puts the copy back if its body returns
 * false.
 */
#include "engine/store/MemoryStore.h"

namespace tt::store {

std::optional<std::string> MemoryStore::Get(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::Set(std::string_view name, std::string_view value) {
  // The map's transparent comparator lets the lookup use the view directly; strings are built only
  // for a new name.
  auto it = entries_.find(name);
  if (it == entries_.end()) entries_.emplace(std::string(name), std::string(value));
  else it->second.assign(value);
  return true;
}

bool MemoryStore::Has(std::string_view name) { return entries_.find(name) != entries_.end(); }

bool MemoryStore::Delete(std::string_view name) {
  auto it = entries_.find(name);
  if (it != entries_.end()) entries_.erase(it);
  // Deleting an absent name also succeeds.
  return true;
}

bool MemoryStore::DeleteAll() {
  entries_.clear();
  return true;
}

bool MemoryStore::Save() {
  ++saveCount_;
  return true;
}

bool MemoryStore::Transaction(const std::function<bool()>& body) {
  // A nested call joins the outer transaction and takes no copy of its own.
  if (inTransaction_) return body();
  auto before = entries_;
  inTransaction_ = true;
  bool ok = body();
  inTransaction_ = false;
  if (!ok) entries_ = std::move(before);
  return ok;
}

std::vector<std::string> MemoryStore::Keys() {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (auto& [k, v] : entries_) out.push_back(k);
  return out;
}

}  // namespace tt::store

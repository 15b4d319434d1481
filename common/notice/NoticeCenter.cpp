/*
 * Keeps a list of shared entries per notice number and delivers over a copy of it; the removed
 * flag on the shared entry lets Remove reach a delivery already under way.
 */
#include "common/notice/NoticeCenter.h"

namespace tt {

void NoticeCenter::Register(ENotice type, NoticeHandler handler) {
  m_NoticeDict[type].push_back(std::make_shared<Entry>(Entry{std::move(handler)}));
}

void NoticeCenter::Remove(ENotice type, const NoticeHandler& handler) {
  auto it = m_NoticeDict.find(type);
  if (it == m_NoticeDict.end()) return;
  auto& list = it->second;
  for (auto e = list.rbegin(); e != list.rend(); ++e) {
    if ((*e)->handler == handler) {
      (*e)->removed = true;
      // A reverse iterator's base() is one element further on, hence std::next to hit the entry
      // itself.
      list.erase(std::next(e).base());
      break;
    }
  }
  // Dropping empty lists keeps HasNotice true only while a handler is registered.
  if (list.empty()) m_NoticeDict.erase(it);
}

void NoticeCenter::SentNotification(ENotice type, const std::any& payload) {
  auto it = m_NoticeDict.find(type);
  if (it == m_NoticeDict.end()) return;
  // A snapshot: handlers may register, remove, or send further notices meanwhile.
  std::vector<std::shared_ptr<Entry>> snapshot = it->second;
  for (const auto& e : snapshot) {
    if (e->removed) continue;
    e->handler(type, payload);
  }
}

size_t NoticeCenter::HandlerCount(ENotice type) const {
  auto it = m_NoticeDict.find(type);
  return it == m_NoticeDict.end() ? 0 : it->second.size();
}

}  // namespace tt

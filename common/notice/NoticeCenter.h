#pragma once
// The process-wide notice hub: synchronous publish and subscribe by ENotice number.
// Delivery happens on the sender's stack, in registration order. Registering or removing
// during a delivery is safe: the delivery runs over the handlers registered when it
// began, minus any removed meanwhile (a receiver that unsubscribes is not called again).
#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/core/Singleton.h"
#include "common/notice/ENotice.h"
#include "common/notice/Notice.h"

namespace tt {

using NoticeCallback = std::function<void(ENotice, const std::any&)>;

// A handler with an identity, so the same handler can be removed again: an owner object
// and a method (or a tag of the owner's choosing for a callable).
class NoticeHandler {
 public:
  NoticeHandler(const void* owner, NoticeCallback fn, int tag = 0)
      : owner_(owner), tag_(std::to_string(tag)), fn_(std::move(fn)) {}

  template <class T>
  static NoticeHandler Of(T* obj, void (T::*method)(ENotice, const std::any&)) {
    NoticeHandler h(obj, [obj, method](ENotice n, const std::any& p) { (obj->*method)(n, p); });
    h.tag_.assign(sizeof(method), '\0');
    std::memcpy(h.tag_.data(), &method, sizeof(method));
    return h;
  }

  bool operator==(const NoticeHandler& o) const { return owner_ == o.owner_ && tag_ == o.tag_; }
  void operator()(ENotice n, const std::any& payload) const {
    if (fn_) fn_(n, payload);
  }
  const void* owner() const { return owner_; }

 private:
  const void* owner_;
  std::string tag_;
  NoticeCallback fn_;
};

class NoticeCenter : public Singleton<NoticeCenter> {
 public:
  // Appends the handler; registering it twice makes it run twice.
  void Register(ENotice type, NoticeHandler handler);
  // Removes the last registration equal to the handler; unknown handlers are ignored.
  void Remove(ENotice type, const NoticeHandler& handler);
  // Calls every handler of the number with (type, payload) before returning. An
  // exception thrown by a handler ends this delivery and reaches the sender.
  void SentNotification(ENotice type, const std::any& payload = {});

  size_t HandlerCount(ENotice type) const;
  bool HasNotice(ENotice type) const { return m_NoticeDict.count(type) != 0; }

 private:
  struct Entry {
    NoticeHandler handler;
    bool removed = false;
  };
  std::map<ENotice, std::vector<std::shared_ptr<Entry>>> m_NoticeDict;
};

}  // namespace tt

#pragma once
// Seams through which the meta game's models reach features built beside or above them:
// the cash switch (the cash reward controller), the A/B tuning value of the lives, the
// life refill countdown and the analytics events. The game fills them at start-up; until
// then each gives the documented fallback (cash features off, A/B defaults) or does
// nothing. Reset with the other singletons, so a test sees only the hooks it installs.
#include <functional>
#include <string>

#include "common/core/Singleton.h"

namespace tt {

class MetaHooks : public Singleton<MetaHooks> {
 public:
  static MetaHooks& Get() { return Instance(); }

  using Upload = std::function<void(const std::string& operationCode, const std::string& entrance,
                                    const std::string& tab, const std::string& objects)>;

  // CashRewardControl.CanRewardCash: the gift-card switch is on and the balance is below
  // its cap. Without a hook the cash features are off.
  std::function<bool()> canRewardCash;
  // GlobalABTest live_full: lives at which refilling stops; 5 without a hook.
  std::function<int()> liveFull;
  // LifeCounter.StartLifeCounter, after every stored change of the life count.
  std::function<void()> startLifeCounter;
  // Statistic.CashGetType as its member name ("BagInGame", ...); "None" without a hook,
  // which stops the cash reports.
  std::function<std::string()> cashGetType;
  // Statistic.Upload: one analytics event, named in full ("tile_coin_get").
  Upload upload;

  bool CanRewardCash() const { return canRewardCash ? canRewardCash() : false; }
  int LiveFull() const { return liveFull ? liveFull() : 5; }
  void StartLifeCounter() const {
    if (startLifeCounter) startLifeCounter();
  }
  std::string CashGetType() const { return cashGetType ? cashGetType() : std::string("None"); }
  void UploadEvent(const std::string& operationCode, const std::string& entrance, const std::string& tab,
                   const std::string& objects) const {
    if (upload) upload(operationCode, entrance, tab, objects);
  }
};

}  // namespace tt

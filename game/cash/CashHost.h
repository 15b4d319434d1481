#pragma once
// The host's redemption pages, as the cash dialogs reach them. The shell's bridge fills
// it (and opens them only while the gift-card switch is on); the null object logs that
// no host is connected and opens nothing.
#include "common/core/Provider.h"
#include "engine/log/Log.h"

namespace tt {

class NullCashHost;

class ICashHost {
 public:
  using Null = NullCashHost;
  virtual ~ICashHost() = default;
  // The coin redemption page (GameToHost.OpenPointView).
  virtual void OpenPointView() = 0;
  // The cash redemption page (GameToHost.OpenCheckView).
  virtual void OpenCheckView() = 0;
};

class NullCashHost : public ICashHost {
 public:
  void OpenPointView() override { log::Warning("cash: no host for the coin redemption page"); }
  void OpenCheckView() override { log::Warning("cash: no host for the cash redemption page"); }
};

}  // namespace tt

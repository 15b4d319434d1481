#pragma once
// Banner on or off: only a change of state goes to the host. Full screens call it with
// their ShowBanner value on every show.
#include "common/core/Singleton.h"

namespace tt {

class BannerMgr : public Singleton<BannerMgr> {
 public:
  static BannerMgr& Instance() { return Singleton<BannerMgr>::Instance(); }
  void ShowBanner(bool show);
  bool m_bShow = false;

 private:
  friend class Singleton<BannerMgr>;
  BannerMgr() = default;
};

}  // namespace tt

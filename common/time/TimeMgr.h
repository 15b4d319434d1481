#pragma once
// The game's "now": the last network time moved on by the real-time clock, or the
// device's local time when network time is switched off.
#include "common/core/Singleton.h"
#include "common/time/TimeUtil.h"

namespace tt {

class TimeMgr : public Singleton<TimeMgr> {
 public:
  DateTime NowTime() const;
  // The network time (already in local time) as of now.
  void SyncTime(DateTime dateTime);
  bool HasSynced() const { return synced_; }

  bool isUseNetTime = true;
  DateTime m_NetTime = DateTime::MinValue();
  double m_LastSyncTime = 0;  // real-time clock at the last sync, seconds

 private:
  bool synced_ = false;
};

}  // namespace tt

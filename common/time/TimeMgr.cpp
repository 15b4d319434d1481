/*
 * Adds the real-time seconds elapsed since the last sync to the synced time; before a sync it
 * counts up from DateTime::MinValue().
 */
#include "common/time/TimeMgr.h"

#include "engine/time/Time.h"

namespace tt {

DateTime TimeMgr::NowTime() const {
  if (!isUseNetTime) return TimeUtil::LocalNow();
  return m_NetTime.AddSeconds(Time::realtimeSinceStartup() - m_LastSyncTime);
}

void TimeMgr::SyncTime(DateTime dateTime) {
  m_NetTime = dateTime;
  m_LastSyncTime = Time::realtimeSinceStartup();
  synced_ = true;
}

}  // namespace tt

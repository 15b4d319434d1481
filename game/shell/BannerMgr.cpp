/*
 * Remembers the last banner state and drops requests that repeat it.
 */
#include "game/shell/BannerMgr.h"

#include "common/host/AppFace.h"

namespace tt {

void BannerMgr::ShowBanner(bool show) {
  if (show == m_bShow) return;
  m_bShow = show;
  common::AppFace::Instance().ShowBanner(show);
}

}  // namespace tt

/*
 * Opens the title view through the meta game provider, unless the UI manager already reports it
 * open.
 */
#include "game/board/HomeScreens.h"

#include "common/seams/MetaGame.h"
#include "common/ui/UIMgr.h"
#include "game/meta/TitleView.h"

namespace tt {

void TitleHomeScreens::OpenHome() {
  UIMgr* ui = UIMgr::Instance();
  if (ui && ui->GetState<TitleView>() == EViewState::Open) return;
  Provider<IMetaGame>::Get().OpenTitleView();
}

}  // namespace tt

#pragma once
// The game screen's way home: the title screen. The other meta screens answer as the
// null object does until their screens are built.
#include "game/board/MetaScreens.h"

namespace tt {

class TitleHomeScreens : public NullMetaScreens {
 public:
  bool HasHome() override { return true; }
  // The title screen, unless closing the game screen already brought it back.
  void OpenHome() override;
};

}  // namespace tt

#pragma once
// The desktop run of the reward screens (--demo rewards): the box dialogs, the check-in
// calendar, the stores, the collection and the gold reward, one screenshot each once its
// opening has ended.
#include <string>

namespace tt {

class GameApp;
class IRenderer;

namespace runtime {

int RunRewardsDemo(GameApp& app, IRenderer* renderer, const std::string& shotsDir);

}  // namespace runtime
}  // namespace tt

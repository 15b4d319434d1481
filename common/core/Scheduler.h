#pragma once
// The framework's scheduler: routines and delayed calls that keep running while views
// are hidden (the view manager's helpers, controllers' helpers, framework clockers). It
// is the engine's default scheduler, so it lives as long as the engine does.
#include <functional>

#include "engine/routine/Routine.h"

namespace tt::FrameworkScheduler {

RoutineHandle Start(Routine r, GameObject* lifetime = nullptr);
// Runs fn at the end of the current frame (not at all once `lifetime`, if given, is gone).
RoutineHandle WaitForFrame(std::function<void()> fn, GameObject* lifetime = nullptr);
// Runs fn after `seconds` of game time (not at all once `lifetime`, if given, is gone).
RoutineHandle WaitForSeconds(float seconds, std::function<void()> fn, GameObject* lifetime = nullptr);
void Stop(RoutineHandle h);

}  // namespace tt::FrameworkScheduler

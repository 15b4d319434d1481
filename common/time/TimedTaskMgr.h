#pragma once
// The daily scheduler: a per-second loop on the game clock (online time, tasks due at
// their time of day) and a catch-up for the days that passed while the game was closed
// or in the background. One task exists: id 0 at 00:00:00, the daily reset (ZeroTask).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace tt {

class TimedTaskMgr : public Component {
 public:
  struct InternalTask {
    int id = 0;
    int hour = 0, minute = 0, second = 0;
    // times: how many runs this call stands for; first: there was no earlier run.
    std::function<void(int times, bool first)> taskAction;
  };

  // The live scheduler, or null before Create.
  static TimedTaskMgr* Instance();
  // Makes the scheduler object (persistent across scenes); it starts on the next frame.
  // With network time on, call it after the first network-time sync.
  static TimedTaskMgr* Create();

  void AddTask(InternalTask task);
  // Catch-up, then the per-second loop. Start() calls it after adding the daily task.
  void Run();
  void OfflineRestore();
  // The application went to the background (true) or came back (false).
  void OnApplicationPause(bool paused);
  // One second of the loop (the loop calls it; public so the shell can drive it).
  void Tick();

  // The daily reset. The arguments are not used.
  static void ZeroTask(int times, bool first);

  const std::vector<InternalTask>& Tasks() const { return m_taskList; }

  void Start() override;
  void OnDestroy() override;

 private:
  Routine SecondLoop();

  std::vector<InternalTask> m_taskList;
  RoutineHandle loop_;
};

}  // namespace tt

#pragma once
// Reading an atlas's files (the JSON index and the image) apart from making the atlas, so
// the slow part, decoding the image, can run on a worker thread ahead of need.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/Renderer.h"

struct SDL_Thread;

namespace tt {

// An atlas's files as read from disk.
struct AtlasFiles {
  nlohmann::json index;
  Image image;
};

// Reads the index and the image of the atlas `path` under `root`; nullopt with the reason
// in `why`. Quiet, nothing is logged (a worker thread); otherwise the image decoder logs
// as Image::Load does.
std::optional<AtlasFiles> ReadAtlasFiles(const std::string& root, std::string_view path, bool quiet,
                                         std::string& why);

// One atlas asked for ahead of need.
struct AtlasWorkerJob {
  std::string path, root;
  std::optional<AtlasFiles> files;     // set by the worker before it marks the job done; empty: failed
  bool running = false, done = false;  // under the worker's lock
};

// One thread reading atlases in the order they were asked for.
//
// Why this is safe: the worker touches no engine object and writes no log. It reads files,
// parses JSON into a value of its own and decodes through SDL_image into a surface and a
// buffer of its own (SDL keeps the error text per thread; the codecs are started on the
// main thread before the first job). The only state it shares is the job it works on,
// handed back under the lock; the atlas and its texture are made on the main thread.
class AtlasWorker {
 public:
  using Job = AtlasWorkerJob;

  AtlasWorker() = default;
  AtlasWorker(const AtlasWorker&) = delete;
  AtlasWorker& operator=(const AtlasWorker&) = delete;
  // Drops what is queued and waits for the job in hand.
  ~AtlasWorker();

  void Submit(std::shared_ptr<Job> job);
  // A queued job is taken back (true); a started one is waited for until done (false).
  bool TakeBackOrWait(const std::shared_ptr<Job>& job);
  // Takes a queued job back; a started one finishes unheeded.
  void Drop(const std::shared_ptr<Job>& job);
  bool Done(const Job& job);
  // Until nothing is queued or in hand.
  void WaitIdle();

 private:
  void Run();
  std::mutex m_;
  std::condition_variable wake_, finished_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool stop_ = false, busy_ = false;
  // An SDL thread, so SDL frees what it keeps per thread (its error text) when it ends.
  SDL_Thread* thread_ = nullptr;
};

}  // namespace tt

/*
 * Reads an atlas's index and image from disk, either directly through ReadAtlasFiles or ahead of
 * need on one background thread. Submit queues a job and starts the thread on first use; Run takes
 * jobs from the front, reads them with the lock released, then stores the result and wakes the
 * waiters. One mutex guards the queue, the busy flag and the flags of the jobs, so a job's files
 * may be used only after it was seen done under that lock. When TakeBackOrWait returns true, the
 * caller has to read the files itself.
 */
#include "engine/res/AtlasWorker.h"

#include <algorithm>

#include <SDL.h>

#include "engine/json/File.h"

namespace tt {

std::optional<AtlasFiles> ReadAtlasFiles(const std::string& root, std::string_view path, bool quiet,
                                         std::string& why) {
  std::string base = root + "/" + std::string(path);
  std::string indexFile = base + ".json";
  std::optional<std::string> text = file::ReadFile(indexFile);
  if (!text) {
    why = "no such atlas index " + indexFile;
    return std::nullopt;
  }
  AtlasFiles out;
  try {
    out.index = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    why = std::string("bad atlas JSON: ") + e.what();
    return std::nullopt;
  }
  std::string imageName;
  if (out.index.is_object())
    if (auto im = out.index.find("image"); im != out.index.end() && im->is_string()) imageName = im->get<std::string>();
  std::string imageFile;
  if (imageName.empty()) {
    imageFile = base + ".png";
  } else {
    // The image name is relative to the index's folder: path "ui/main" with image "a.png" gives
    // root/ui/a.png.
    std::string dir(path);
    std::size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    imageFile = root + "/" + dir + imageName;
  }
  if (!file::Exists(imageFile)) {
    why = "no atlas image " + imageFile;
    return std::nullopt;
  }
  std::string decodeWhy;
  std::optional<Image> img = quiet ? Image::LoadQuiet(imageFile, decodeWhy) : Image::Load(imageFile);
  if (!img) {
    why = "cannot read atlas image " + imageFile;
    return std::nullopt;
  }
  out.image = std::move(*img);
  return out;
}

AtlasWorker::~AtlasWorker() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (thread_) SDL_WaitThread(thread_, nullptr);
}

void AtlasWorker::Submit(std::shared_ptr<Job> job) {
  {
    std::lock_guard lock(m_);
    queue_.push_back(std::move(job));
    // Started with the lock held, so Run blocks on its first line until Submit lets go.
    if (!thread_)
      thread_ = SDL_CreateThread(
          [](void* self) {
            static_cast<AtlasWorker*>(self)->Run();
            return 0;
          },
          "atlas-decode", this);
    if (!thread_) {  // no thread to be had: every job counts as failed and is read on the spot
      for (auto& j : queue_) j->done = true;
      queue_.clear();
    }
  }
  wake_.notify_one();
}

bool AtlasWorker::TakeBackOrWait(const std::shared_ptr<Job>& job) {
  std::unique_lock lock(m_);
  if (auto it = std::find(queue_.begin(), queue_.end(), job); it != queue_.end()) {
    queue_.erase(it);
    return true;
  }
  finished_.wait(lock, [&] { return job->done || !job->running; });
  // A failed read is done too and gives false, with files empty. A dropped job is neither running
  // nor done, so it gives true without waiting.
  return !job->done;
}

void AtlasWorker::Drop(const std::shared_ptr<Job>& job) {
  std::lock_guard lock(m_);
  if (auto it = std::find(queue_.begin(), queue_.end(), job); it != queue_.end()) queue_.erase(it);
}

bool AtlasWorker::Done(const Job& job) {
  std::lock_guard lock(m_);
  return job.done;
}

void AtlasWorker::WaitIdle() {
  std::unique_lock lock(m_);
  finished_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void AtlasWorker::Run() {
  std::unique_lock lock(m_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    std::shared_ptr<Job> job = std::move(queue_.front());
    queue_.pop_front();
    job->running = true;
    busy_ = true;
    // Decoding is slow; holding the lock through it would stall Submit and Done.
    lock.unlock();
    std::string why;  // a failure is read again, and reported, by the synchronous load
    std::optional<AtlasFiles> files = ReadAtlasFiles(job->root, job->path, true, why);
    lock.lock();
    job->files = std::move(files);
    job->running = false;
    job->done = true;
    busy_ = false;
    // Wakes all, since TakeBackOrWait and WaitIdle wait here for different conditions.
    finished_.notify_all();
  }
}

}  // namespace tt

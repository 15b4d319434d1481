/*
 * Carries messages from the host to the game and prints bridge values as text. SendToGame finds
 * the running engine and posts to its HostChannel, where messages wait until TakeAll collects
 * them. One mutex guards the queue in each channel method.
 */
#include "host/HostHandler.h"

#include "engine/log/Log.h"

namespace tt::host {

std::string ArgText(const Arg& a) {
  if (const int32_t* i = std::get_if<int32_t>(&a)) return std::to_string(*i);
  if (const bool* b = std::get_if<bool>(&a)) return *b ? "True" : "False";
  return std::get<std::string>(a);
}

std::string ValueText(const Value& v) {
  if (const int32_t* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

void HostChannel::Post(HostMessage message) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(message));
}

std::vector<HostMessage> HostChannel::TakeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HostMessage> out;
  // Swapping keeps the lock short, and a message posted while the caller works through the batch
  // waits for the next TakeAll.
  out.swap(queue_);
  return out;
}

std::size_t HostChannel::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

bool SendToGame(std::string method, std::string payload, std::string receiver) {
  // Checked before anything is moved, so the error line can still name the method.
  Engine* e = Engine::Current();
  if (!e) {
    log::Error("host: no game runs to receive " + method);
    return false;
  }
  e->Module<HostChannel>().Post({std::move(receiver), std::move(method), std::move(payload)});
  return true;
}

}  // namespace tt::host

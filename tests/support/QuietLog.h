#pragma once
// For its lifetime the log goes to a capture in place of stderr, so the warnings a test
// provokes stay off the test output and can be checked.
#include <memory>

#include "engine/log/Log.h"

namespace tt::testing {

class QuietLog {
 public:
  QuietLog() {
    log::RemoveSink(log::StderrSink());
    capture_ = std::make_unique<log::ScopedCapture>();
  }
  ~QuietLog() {
    capture_.reset();
    log::AddSink(log::StderrSink());
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

  log::CaptureSink& sink() { return capture_->sink(); }
  log::CaptureSink* operator->() { return &capture_->sink(); }

 private:
  std::unique_ptr<log::ScopedCapture> capture_;
};

}  // namespace tt::testing

#pragma once
// Three-level log with pluggable sinks. Messages are plain text lines.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tt::log {

enum class Level { Info = 0, Warning = 1, Error = 2 };
const char* LevelName(Level l);

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(Level level, std::string_view line) = 0;
};

void Info(std::string_view msg);
void Warning(std::string_view msg);
void Error(std::string_view msg);
void Write(Level level, std::string_view msg);
// A line that records what the code saw, at the level its text has always had (some at
// error level), but that asks nobody to act: the file keeps it, a terminal may skip it.
void Diagnostic(Level level, std::string_view msg);

// What one sink is given: lines from minLevel up, and diagnostics only when asked for.
struct SinkFilter {
  Level minLevel = Level::Info;
  bool diagnostics = true;
};
// Sets the filter of a sink already added (every sink starts with the default filter).
void SetSinkFilter(const std::shared_ptr<Sink>& sink, SinkFilter filter);
SinkFilter GetSinkFilter(const std::shared_ptr<Sink>& sink);

// Logging as a whole can be switched off (the host may ask for it).
void SetEnabled(bool on);
bool Enabled();
// Lines below this level are dropped (Info by default).
void SetMinLevel(Level l);

void AddSink(std::shared_ptr<Sink> sink);
void RemoveSink(const std::shared_ptr<Sink>& sink);
// The stderr sink installed at start; tests and tools may remove it to keep output quiet.
std::shared_ptr<Sink> StderrSink();

// Keeps every line in memory, for tests.
class CaptureSink : public Sink {
 public:
  struct Entry {
    Level level;
    std::string text;
  };
  void Write(Level level, std::string_view line) override { entries.push_back({level, std::string(line)}); }
  bool Contains(std::string_view part) const;
  int Count(std::string_view part) const;
  int CountAtLeast(Level l) const;
  void Clear() { entries.clear(); }
  std::vector<Entry> entries;
};

// Appends lines to a file (the data folder's log).
class FileSink : public Sink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool ok() const { return file_ != nullptr; }
  void Write(Level level, std::string_view line) override;

 private:
  std::FILE* file_ = nullptr;
};

// Installs a capture sink for its lifetime.
class ScopedCapture {
 public:
  ScopedCapture();
  ~ScopedCapture();
  CaptureSink& sink() { return *sink_; }
  CaptureSink* operator->() { return sink_.get(); }

 private:
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace tt::log

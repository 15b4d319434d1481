/*
 * Passes log lines to a list of sinks kept in one process-wide state, which starts out with a
 * stderr sink. A line has to pass the global switch and minimum level first, and then the filter
 * of each sink that is to write it. Capture and file sinks join that list through AddSink, and a
 * ScopedCapture adds and removes its own.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace tt::log {
namespace {

// The terminal gets the head of a very long line (a dumped server answer); the file
// sink keeps it whole.
// Texts written for the screen may carry colour tags; a terminal shows them plain.
std::string WithoutColourTags(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '<') {
      std::string_view rest = line.substr(i);
      const bool tag = rest.rfind("<color=", 0) == 0 || rest.rfind("</color>", 0) == 0;
      const std::size_t close = rest.find('>');
      // Only a complete tag is dropped: in "<color=red>Hi</color>" the index jumps 11 bytes,
      // copies "Hi" and jumps 8 more. An unclosed tag or another one such as "<b>" stays as text.
      if (tag && close != std::string_view::npos) {
        i += close + 1;
        continue;
      }
    }
    out += line[i++];
  }
  return out;
}

class StderrSinkImpl : public Sink {
 public:
  static constexpr std::size_t kMaxBytes = 400;
  void Write(Level level, std::string_view raw) override {
    const std::string plain = WithoutColourTags(raw);
    std::string_view line = plain;
    if (line.size() <= kMaxBytes) {
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
      return;
    }
    // line[cut] is the first byte left out. If it continues a character, the cut moves back to
    // that character's start: with a three-byte character at 399 to 401 of a 500-byte line, 399
    // bytes are printed and 101 reported as more.
    std::size_t cut = kMaxBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    std::fprintf(stderr, "[%s] %.*s ... (%zu more bytes)\n", LevelName(level), static_cast<int>(cut), line.data(),
                 line.size() - cut);
  }
};

struct Entry {
  std::shared_ptr<Sink> sink;
  SinkFilter filter;
};

struct LogState {
  bool enabled = true;
  Level minLevel = Level::Info;
  // Must stay declared before sinks, whose initializer uses it; members are initialized in
  // declaration order.
  std::shared_ptr<Sink> stderrSink = std::make_shared<StderrSinkImpl>();
  std::vector<Entry> sinks{{stderrSink, {}}};
  // The terminal's filter is kept while its sink is out (tests take it out and put it back).
  SinkFilter stderrFilter;
};

// Built on first use, so code that logs during static initialization finds it ready.
LogState& St() {
  static LogState s;
  return s;
}

}  // namespace

const char* LevelName(Level l) {
  switch (l) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}

namespace {
void Dispatch(Level level, std::string_view msg, bool diagnostic) {
  LogState& s = St();
  if (!s.enabled || level < s.minLevel) return;
  // Copy: a sink may remove itself while writing.
  auto sinks = s.sinks;
  // Filters are copied along with the sinks, so a change made by a sink while writing does not
  // affect the rest of this pass.
  for (auto& e : sinks) {
    // With a filter of Warning and diagnostics off, a plain error passes but a diagnostic at error
    // level does not.
    if (level < e.filter.minLevel || (diagnostic && !e.filter.diagnostics)) continue;
    e.sink->Write(level, msg);
  }
}
}  // namespace

void Write(Level level, std::string_view msg) { Dispatch(level, msg, false); }
void Diagnostic(Level level, std::string_view msg) { Dispatch(level, msg, true); }

void Info(std::string_view msg) { Write(Level::Info, msg); }
void Warning(std::string_view msg) { Write(Level::Warning, msg); }
void Error(std::string_view msg) { Write(Level::Error, msg); }
void SetEnabled(bool on) { St().enabled = on; }
bool Enabled() { return St().enabled; }
void SetMinLevel(Level l) { St().minLevel = l; }

void AddSink(std::shared_ptr<Sink> sink) {
  if (!sink) return;
  LogState& s = St();
  // Worked out before the next line moves `sink` away. Nothing checks for duplicates: a sink added
  // twice gets each line twice.
  SinkFilter f = sink == s.stderrSink ? s.stderrFilter : SinkFilter{};
  s.sinks.push_back({std::move(sink), f});
}

void RemoveSink(const std::shared_ptr<Sink>& sink) {
  auto& v = St().sinks;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Entry& e) { return e.sink == sink; }), v.end());
}

void SetSinkFilter(const std::shared_ptr<Sink>& sink, SinkFilter filter) {
  LogState& s = St();
  // Stored even when the sink is not in the list, so that AddSink can restore it.
  if (sink == s.stderrSink) s.stderrFilter = filter;
  for (auto& e : s.sinks)
    if (e.sink == sink) e.filter = filter;
}

SinkFilter GetSinkFilter(const std::shared_ptr<Sink>& sink) {
  LogState& s = St();
  for (auto& e : s.sinks)
    if (e.sink == sink) return e.filter;
  return sink == s.stderrSink ? s.stderrFilter : SinkFilter{};
}

std::shared_ptr<Sink> StderrSink() { return St().stderrSink; }

bool CaptureSink::Contains(std::string_view part) const { return Count(part) > 0; }

// Counts entries, not occurrences: a line holding `part` twice counts once.
int CaptureSink::Count(std::string_view part) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [&](const Entry& e) { return e.text.find(part) != std::string::npos; }));
}

int CaptureSink::CountAtLeast(Level l) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.level >= l; }));
}

// If the file cannot be opened, file_ stays null, ok() is false and Write does nothing.
FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(Level level, std::string_view line) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
  std::fflush(file_);  // a crash must not eat the last lines
}

ScopedCapture::ScopedCapture() : sink_(std::make_shared<CaptureSink>()) { AddSink(sink_); }
ScopedCapture::~ScopedCapture() { RemoveSink(sink_); }

}  // namespace tt::log

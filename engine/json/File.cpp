/*
 * Reads whole files and replaces files with plain POSIX calls. A write goes through a temporary
 * file in a fixed order: create the folder, write, fsync, close, rename, sync the folder. A
 * failure up to and including the rename removes any temporary file it made and leaves the target
 * as it was.
 */
#include "engine/json/File.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/log/Log.h"

namespace tt::file {
namespace fs = std::filesystem;

std::optional<std::string> ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt the call before any byte arrives; that means try again, not failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;  // a folder, or an I/O error
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
  auto fail = [&](const std::string& what) {
    log::Error("file: cannot write " + path + ": " + what);
    return false;
  };
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // The error code is not checked: a folder that could not be made shows up as the failure of the
  // open below.
  if (!parent.empty()) fs::create_directories(parent, ec);

  // The pid separates processes and the counter separates calls within one, so writers of the same
  // path do not share a temporary file.
  static std::atomic<unsigned> counter{0};
  std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Taken before close and unlink, which may change errno.
      std::string err = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(err);
    }
    // A write may take only part: if 60 of 100 bytes went out, the next round sends the remaining
    // 40.
    p += n;
    left -= static_cast<size_t>(n);
  }
  int syncErr = ::fsync(fd) == 0 ? 0 : errno;
  int closeErr = ::close(fd) == 0 ? 0 : errno;
  if (syncErr || closeErr) {
    ::unlink(tmp.c_str());
    return fail(std::strerror(syncErr ? syncErr : closeErr));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(err);
  }
  // Make the rename itself durable.
  int dfd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace tt::file

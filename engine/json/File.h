#pragma once
// Whole-file reads and crash-safe writes.
#include <optional>
#include <string>
#include <string_view>

namespace tt::file {

// The whole file as bytes; nullopt if it cannot be opened or read. Does not log: a
// missing file is often expected, and the caller knows what it means.
std::optional<std::string> ReadFile(const std::string& path);

// Writes to a temporary file beside `path`, syncs it and renames it over `path`, so a
// crash leaves either the old or the new content, never a torn one. Creates the folder.
// Failures are logged naming the file; returns false.
bool WriteFileAtomic(const std::string& path, std::string_view data);

bool Exists(const std::string& path);

}  // namespace tt::file

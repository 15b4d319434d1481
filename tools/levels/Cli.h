#pragma once
// The `tiletrio-levels` command line: validate, solve, analyse, generate, report.
#include <iosfwd>
#include <string>
#include <vector>

namespace tt::levels {

// Runs one command; returns the process exit status (0 when everything was fine).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tt::levels

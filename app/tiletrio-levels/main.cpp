// tiletrio-levels: validate, solve, analyse and generate level assets.
#include "tools/levels/Cli.h"

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return tt::levels::RunCli(args, std::cout, std::cerr);
}

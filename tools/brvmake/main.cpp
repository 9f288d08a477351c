// brvmake: the authoring tool. Runs natively on Linux and on Windows.
#include <iostream>

#include "Commands.h"

int main(int argc, char** argv) {
  return brvmake::RunBrvmake(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}

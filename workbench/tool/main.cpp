// vantrel: the workbench's command-line tool; `vantrel --help` lists its
// commands, and tool/Tool.cpp is where they are dispatched.
#include <string>
#include <vector>

#include "tool/Commands.h"

int main(int argc, char** argv) { return workbench::tool::ToolMain(std::vector<std::string>(argv + 1, argv + argc)); }

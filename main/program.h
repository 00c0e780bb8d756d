// The program as a function: what main() runs, so that a test can start the
// real program, through its own start-up, inside the test's process.
#pragma once

#include <string>
#include <vector>

// Takes the command line of noctivane (see program.cpp) and returns its exit code.
int NoctivaneMain(int argc, char** argv);

// What the program plugs into the frame before its start-up (the modules'
// services and forms); NoctivaneMain does it first.
void InstallModuleHooks();

// Every services table back to empty (the tables start empty; tests that ran
// the program's start-up reset them in one call).
void ResetAllServices();
// The start-up self-check: "table.entry" of every services entry still empty,
// in table order. The program runs it after InstallModuleHooks (debug builds
// print the list).
std::vector<std::string> EmptyServices();

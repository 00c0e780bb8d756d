// The program as a function: what main() runs, so that a test can start the
// real program, through its own start-up, inside the test's process.
#pragma once

// Takes the command line of noctivane (see program.cpp) and returns its exit code.
int NoctivaneMain(int argc, char** argv);

// What the program plugs into the frame before its start-up (the modules'
// services and forms); NoctivaneMain does it first.
void InstallModuleHooks();

// noctivane: planetarium and telescope control.
#include "main/program.h"

int main(int argc, char** argv) { return NoctivaneMain(argc, argv); }

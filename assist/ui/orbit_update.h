// The comet and asteroid elements refreshed from the Minor Planet Center.
#pragma once

#include <cstddef>
#include <string>

// The address of the Minor Planet Center the default bright-asteroid file is
// fetched from (the tests point it at a local server).
extern std::string elementServerBase;

// The bright-asteroid file of a year at the Minor Planet Center.
void DefaultAsteroidUrl(char* out, size_t size, int year);

// Mode 3 replaces the database by the comet file and the bright-asteroid file
// (the records the editor wrote kept behind them); mode 2 overwrites the
// stored records of the same names. Both files are read and checked before
// anything is written; any failure leaves the database as it was. 1 when the
// database was rewritten.
int UpdateComets(int mode);

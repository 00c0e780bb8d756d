// The comet database refreshed from the Minor Planet Center's element files:
// each line checked before it becomes a record, the two files merged with the
// stored records, the database order, and the new database written in one
// piece (the old file stays as it was until the new one is complete).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ephem/cometrecord.h"

// The longest element line read; longer lines are refused.
constexpr size_t kMpcMaxLineLength = 255;

// One line (no line end; a trailing carriage return is allowed) into *out.
// A comet line (column 21 a digit or blank) needs its columns through the
// name at 103, printable characters, whole numbers in every element field,
// q > 0, e >= 0, month 1-12, day 0-32 and angles 0-360. A minor-planet line
// needs its name in columns 167-194 (the readable designation, trimmed), a
// packed epoch of century I, J or K, a > 0, 0 <= e < 1, angles 0-360 and a
// perihelion within 30000 years of the epoch (the record's year).
// False (and *out cleared) for any other line.
bool ParseCheckedMpcLine(const char* line, size_t length, CometRecord* out);
// Why ParseCheckedMpcLine refuses the line ("no valid epoch" and the like);
// nullptr for a line it reads. The update and the comet list tool share it.
const char* MpcLineFault(const char* line, size_t length);

// Every line of an element file's text (size bytes; zero bytes are
// characters like any other and make their line unprintable). A last line
// without its line end may be a download broken off: it is skipped.
struct MpcFileLines {
  std::vector<CometRecord> records;
  int skipped = 0;
};
MpcFileLines ParseMpcFile(const char* text, size_t size);

// The database order: minor planets (kind 18) before comets (kind 13), then
// by the number the name starts with ("2P/" 2, "(433) Eros" 0), then by name
// as 8-bit text. Negative, zero or positive.
int CompareComets(const CometRecord* a, const CometRecord* b);

// What an update makes of the stored records. Mode 3: the comet lines take the
// first places (overwriting, then appending), the stored records behind them
// are removed, the minor-planet lines follow; records the editor wrote
// (reserved2 == 1) are kept after them unless a downloaded record has the
// same name. Mode 2: each line overwrites the first stored record of its name
// (a name stored nowhere is dropped). The result is in the database order.
struct CometMerge {
  std::vector<CometRecord> records;
  int cometsWritten = 0;  // comet-file records written (mode 3) or overwritten (mode 2)
  int written = 0;        // over both files
  int removed = 0;        // stored records the comet file did not overwrite (mode 3)
};
CometMerge MergeCometFiles(int mode, const std::vector<CometRecord>& stored, const MpcFileLines& comets,
                           const MpcFileLines& asteroids);

// The records the editor wrote carry this mark in reserved2.
constexpr int16_t kUserCometMark = 1;

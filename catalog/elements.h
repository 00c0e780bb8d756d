// Orbital element lines: Minor Planet Center one-line comet and minor-planet
// elements become CometRecords; three-line satellite element sets become
// SatelliteRecords and back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/records.h"

// Columns (counted from 1) of one MPC line of `length` characters (no line
// end) into a cleared record. Column 21 decides: up to '9' a comet line (kind
// 13), else a minor-planet line (kind 18). Columns past the end read as blanks.
// The packed epoch century letter is 'I' (1800), 'J' (1900) or 'K' (2000);
// others give 0.
// A comet's name columns (31 of them from 103) lose their last column when
// the line fills them all. A minor planet's name is its readable designation,
// columns 167-194 ("(1) Ceres", "2024 AB1") with the blanks around it
// removed; columns 195-202 hold the date of its last observation.
void MpcColumnsToComet(const char* line, size_t length, CometRecord* out);
constexpr int kMpcNameFirstColumn = 167, kMpcNameLastColumn = 194;

// Reads the line at the start of text (at most 255 characters, up to the line
// end) and parses it. Returns the offset of the next line.
int32_t ParseMpcOrbitLine(const char* text, CometRecord* out);

// The packed-date character: '1'..'9' are 1..9, any other c gives c - 55 ('A' = 10).
int MpcPackedDigit(char c);

// Perihelion of an elliptic orbit from a, M (degrees) and e at the epoch:
// T = epoch - a^1.5 x 365.2568984 x M / 360 days, q = (1 - e) a.
void PerihelionFromMeanAnomaly(double epochJD, double a, double meanAnomalyDeg, double e, double* perihelionJD,
                               double* q);

// Reads a name line and the two element lines (each at most 69 characters,
// blank lines between them skipped). Returns the offset after the third
// line, -1 when the first or the second line ends beyond the text.
int32_t ParseTleLines(const char* text, SatelliteRecord* out);

// Appends the three lines, each followed by a line feed. 1, or 0 when they do
// not fit in outSize (out unchanged).
int FormatTle(char* out, size_t outSize, const SatelliteRecord* satellite);

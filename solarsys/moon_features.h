// The Moon feature index (record order or type order, with the range of one
// type), the features near the terminator at a moment, and the terminator
// list the Terminator page fills and sorts.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/records.h"

// One index entry: a record index of the feature database with that record's
// map x and feature type.
struct MoonIndexEntry {
  int16_t record = 0;
  int16_t mapX = 0;
  int16_t type = 0;
};

// The index (empty: not built), the type filter (row of the type popups: 0 All,
// 1 Catena, 2 Crater, 3 Lacus, 4 Mare, 5 Mons, 6 Oceanus) and the filtered
// range: position p of the filtered index is entry moonIndexFirst + p.
extern std::vector<MoonIndexEntry> moonFeatureIndex;
extern int moonTypeFilter;
extern int moonIndexFirst;
extern int moonIndexCount;
// Record indices of the last terminator search (kTerminatorListSize entries
// once allocated; empty: not allocated).
constexpr int kTerminatorListSize = 100;
extern std::vector<int> terminatorList;

// The feature type of a type popup row (-1 for row 0 and rows past the list).
int MoonTypeOfFilterRow(int row);
// Two-letter abbreviation of a feature type ("" for an unknown one).
const char* MoonFeatureTypeAbbrev(int type);

// Builds the index in record order when it is absent (result 0); a rebuilt
// index starts with the type filter at All. With the index present: 1.
int BuildMoonFeatureIndex();
int FreeMoonFeatureIndex();
// mode 0: by record index; 1: by type, then record index.
void SortMoonFeatureIndex(int mode);
// First position of the first run of entries of that type and its length;
// -1 and 0 when none; without an index 0 and *count untouched.
int FindMoonFeatureTypeRange(int type, int* count);
void SetMoonFeatureRange(int first, int count);
// Applies the type popup's row (sort and range); the caller resets its
// selection and redraws.
void ApplyMoonTypeFilter(int row);
// Record at position p of the filtered index: 0 when none.
int GetIndexedMoonFeature(int position, MoonFeatureRecord* out);
// Position of a record in the filtered range (by map x and name), -1 when none.
int FindMoonFeaturePosition(const MoonFeatureRecord* rec);

// The record indices (in record order) of the features of at least minSize
// km whose Sun stands between 0 and maxSunAltDeg degrees above their horizon
// at jd; at most maxCount. -> their count.
int FindTerminatorFeatures(double jd, int* indices, int maxCount, int minSize, int maxSunAltDeg);
// The sine of the Sun's altitude over a feature (latitude north positive).
double TerminatorSunSine(double b0Deg, double c0Deg, double latDeg, double lonDeg);

void FreeMoonFeatureList();
// Sorts the first count entries of the terminator list: mode 0 by size
// (largest first), 1 by record index, 2 by latitude (north first).
void SortMoonFeatureList(int mode, int count);
int CompareTerminatorSize(int a, int b);
int CompareTerminatorRecord(int a, int b);
int CompareTerminatorLatitude(int a, int b);

// The feature nearest to a point of the 960-pixel map: a binary search of mx
// among the records sorted by map x (n .. 2n - 1), then the least Manhattan
// distance among the 20 records around it (ties: the later record). -> 1 and
// *out when one lies within 500 map pixels; 0 when none does; -1 when a
// record cannot be read.
int FindMoonFeatureNear(int mx, int my, MoonFeatureRecord* out);

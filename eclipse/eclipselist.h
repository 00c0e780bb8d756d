// The list of the eclipse form: the next solar and lunar eclipses from a
// starting date, optionally of one type, by successive lunations.
#pragma once

#include <cstdint>

#include "eclipse/phases.h"

struct EclipseRecord {
  int32_t body;         // 1 solar, 0 lunar
  EclipseType type;     // 1 penumbral, 2 partial, 3 annular, 4 total
  int32_t year, month, day;
  int32_t hour, minute, second;  // UT of greatest eclipse
  int32_t duration;     // seconds: lunar, the longest phase that occurs; solar, 0 until the form completes it
  int32_t separation;   // -1 until the form refines the entry; then arcseconds
};

// The form's list and its length; the array is owned through eclipseList.
extern EclipseRecord* eclipseList;
extern int eclipseCount;

// Frees the array held by *list, then makes count records from the starting
// date (UT). filter: 0 every eclipse; a positive value the solar eclipses of
// that type; a negative value the lunar eclipses whose type is its opposite.
// Each entry takes the delta T of its own date. Eclipses whose greatest
// phase lies before 0 h of the start date are not listed. Returns the number
// of records (count), 0 with an empty list when count is not positive, or -1
// with an empty list when the array cannot be allocated (the caller says
// "Can't allocate eclispe buffer.").
int BuildEclipseList(EclipseRecord** list, int count, int year, int month, int day, double filter);

// Frees *list and clears it; safe on an empty list.
void FreeEclipseList(EclipseRecord** list);

// A lunar eclipse whose umbral magnitude by the lunation series lies near 0
// or 1, where that series' few terms cannot tell the kind: the magnitude at
// the least distance of the Moon from the shadow's centre from the apparent
// Sun and Moon of the long series, by the published rules (Danjon's
// enlargement of the shadow), its kind (total from magnitude 1) and the
// contacts of totality. Other eclipses are left as they are.
void RefineLunarEclipse(EclipseType* type, LunarEclipseData* data);

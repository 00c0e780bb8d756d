// The object search: the per-object test against the selection criteria, the
// search over the catalogs that fills the selection list, and the removal of
// the objects that meet the criteria. The criteria record itself is
// selectionCriteria (state/globals.h); the criteria form reads it from its
// controls (catalog/ui).
#pragma once

#include <cstdint>

#include "state/globals.h"
#include "catalog/records.h"

// Degrees above the horizon by `elevation`: 0 none, 1 "Visible" (the
// horizon), 2..9 15..50, 10 "Not Visible" (the horizon).
constexpr int kElevationRows = 12;
extern int16_t elevationTable[kElevationRows];
// Sine x 2^24 of the elevation limit, and of the latitude's sine and cosine.
extern int32_t criteriaSinLimit, criteriaSinLat, criteriaCosLat;

// The horizon of the observing site (degrees) into the "Visible" and "Not
// Visible" rows of elevationTable.
void SetSearchHorizon(int horizonDeg);
// Sine and cosine of the current latitude into criteriaSinLat, criteriaCosLat.
void ComputeCriteriaLatitude();
// criteriaSinLimit from elevationTable for selectionCriteria.elevation.
void ComputeCriteriaSinLimit();

// Prepares the criteria for a search another form starts (home form, chart):
// the selected object forgotten, the list at the program's moment again
// (ListMoment), catalog, kind and kind group from the arguments, the other
// criteria cleared, "Visible" for the chart types that show the horizon.
void InitSelectionContext(int kindGroup, int catalog, int kind);

// 1 when the object meets the criteria, its height judged at local sidereal
// time lst (hours; criteriaLst when not given). An object without magnitude
// (0) gets 99.0 written into it and fails every magnitude criterion.
int ObjectMatchesCriteria(const SelectionCriteria& c, double lst, ObjectRecord* obj);
int ObjectMatchesCriteria(const SelectionCriteria& c, ObjectRecord* obj);
// 1 when the altitude's sine (2^24 fixed point) at local sidereal time lst
// (hours) is at least limit.
int IsAboveElevation(double lst, double ra, double dec, int32_t limit);
// The magnitude limit of a `magnitude` criterion 1..8; 0 for none.
double CriteriaMagnitudeLimit(const SelectionCriteria& c);

// Scans the catalogs with selectionCriteria at the list's moment (ListMoment)
// and appends what matches to the selection list (the caller empties it first
// or keeps it to add).
void SearchObjects();
// Removes every record that meets the criteria at the list's moment; returns
// the records left.
int RemoveMatchingObjects();

// The event searches of the satellites form: the passes and the transit of
// the current satellite, and the next passes and Iridium flares of every
// satellite in the database. All of them fill one event list.
#pragma once

#include <cstdint>

#include "astro/observer.h"
#include "satellite/satgeom.h"
#include "satellite/tle.h"

// One row of the event list.
struct SatPassRecord {
  double aosLocal;      // rise, local Julian date (UT + zone offset)
  double losLocal;      // set, local Julian date
  double eventLocal;    // flare or transit instant; the rise in the Next list
  double topLocal;      // culmination (the pass's highest point), local Julian date
  double angleDeg;      // flare angle or transit distance; 0 in the Next list
  int32_t durationSec;  // losLocal - aosLocal, rounded
  int32_t maxElevDeg;   // elevation at the culmination, or at the flare
  int32_t satIndex;     // record number in the satellite database
  int32_t magnitude;    // estimated flare magnitude (Flare list)
  char name[36];        // at most the first 20 characters of the name
  int32_t body;         // transit: the body passed, 0 Moon, 1 Sun
  double bodyRadiusDeg; // transit: the body's apparent radius at the closest approach
};

constexpr int kMaxPassRows = 30;
extern SatPassRecord* passList;  // kMaxPassRows rows, owned by the satellites form
extern int passCount;
extern int passSelection;
extern int minElevationIndex;
extern const int passElevationThresholds[10];

// True for an Iridium satellite's name slot ("IRIDIUM ..."): the Flare
// search takes these only, the Next search all others.
bool IsIridiumName(const char* name);

// The minimum elevation of the popup's choice; an index out of range is 0.
int MinElevationThreshold();

// Where a search stops early and draws its progress. The form installs it;
// tests leave it empty (no key is ever held).
struct SatSearchUi {
  bool (*keyHeld)() = nullptr;                                 // an arrow or page key is down
  void (*progress)(const char* text, int x, int y) = nullptr;  // a line of the progress frame
};
extern SatSearchUi satSearchUi;

// One pass: its rise, culmination (the highest point) and set as UT Julian
// dates, and the elevation at the culmination in degrees.
struct SatPass {
  double aosJd = 0.0;
  double topJd = 0.0;
  double losJd = 0.0;
  double topElevDeg = 0.0;
};

// The next pass of elements after jdFrom that starts before jdTo (UT), or the
// one in progress at jdFrom: 1 with *pass filled; 0 (and *pass zero) when
// none starts in time, the orbit cannot rise at the observer's latitude or
// is geostationary, a position is refused, the rise or the set cannot be
// found, or the user stops the search.
//
// The search evaluates the elevation alone, with its rate of change, from
// the site's place built once. It steps as far as the satellite surely
// stays on its side of the horizon (bounded by its speed, its nearest
// possible distance and how far the site stands from its orbit's plane),
// and never less than kPassStepDays; a pass that rises and sets within one
// such step (a few seconds on the horizon) shows as the elevation's rate
// turning from rising to falling, and that highest point is sought and
// tested. Rise and set are refined by Newton's method on the elevation's
// sine, the culmination on its rate; a pass with two humps gives the higher.
int FindNextPass(double jdFrom, double jdTo, SatPass* pass, SatElements* elements, const Site& site, int x, int y);

// The shortest step of the pass search (days). Near the horizon a
// satellite's elevation turns from rising to falling or back at most once in
// that time (over the shipped sets, such turns above -20 degrees come 11
// minutes apart or more: tests/satellite/make_turn_gaps.py), so a step whose
// ends both lie below the horizon holds a pass only when the elevation rises
// at its start and falls at its end. Further from the horizon the bounds
// cover the steps.
constexpr double kPassStepDays = 180.0 / 86400.0;

// Where the search goes on after a pass: it skips the revolutions on which the
// satellite cannot come up at the site (a minute after the set for the orbits
// of 225 minutes or more).
double NextPassSearchStart(double aosJd, double losJd, SatElements* elements, const Site& site);

// Flare magnitude estimated from the flare angle in degrees.
int FlareMagnitude(double angleDeg);

// With "Visible" chosen (minElevationIndex 0) the Pass and the Next search
// list only the passes that can be seen (IsPassVisible).

// The Pass search (transitMode 0) or the Transit search (transitMode 1) of
// record satIndex from the local date and time given, into passList. Rows
// already in passList (passCount above 0) are kept as they are: the form
// empties the list when what it was searched for changes. Returns 0 when the
// record cannot be read or its orbit refused (said once), else 1.
int SearchPasses(int satIndex, int year, int month, int day, int hour, int minute, int second);

// The Next search (flareMode 0) or the Flare search (flareMode 1) of every
// satellite, of the events from the local date and time given to
// kEventSearchDays later, into passList; rows already there are kept as
// SearchPasses keeps them.
constexpr double kEventSearchDays = 1.3;
void SearchFlares(int year, int month, int day, int hour, int minute, int second);

// True when the user stopped the last search (a held arrow or page key,
// Escape): the list holds what was found before.
bool SatSearchStopped();
// Elements further than this many days from the date computed for give
// positions that are plainly wrong; the views say so.
constexpr int kOldElementsDays = 120;
// The largest distance in days between the date of the last Next or Flare
// search and the epoch of a set it used (0 before any).
extern double searchedElementsAgeDays;

// Row order of the Next list (rise, then highest elevation) and of the Flare
// list (flare instant).
int CompareEventRows(const void* a, const void* b);

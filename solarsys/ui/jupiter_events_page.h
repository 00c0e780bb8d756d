// The events page of the planet view: the day's events of Jupiter's or
// Saturn's moons, cached per view date, under the Sun's and the planet's day
// bars on tall screens.
#pragma once

#include "solarsys/jupiter_events.h"

extern MoonEvent moonEventTable[kMoonEventRecords];
extern int moonEventsDate[5];  // year -1: no table

// The rise, transit and set (local hours) of the Sun (0) or a planet on the
// view's day, as its day bar shows them; false when the body has no place
// then.
bool PlanetViewDayTimes(int body, double* rise, double* transit, double* set);

// Forgets the table (the mode changed).
void ClearMoonEvents();
void MoonEventsList();

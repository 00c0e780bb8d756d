// The events page of the planet view: the day's events of Jupiter's or
// Saturn's moons, cached per view date, under the Sun's and the planet's day
// bars on tall screens.
#pragma once

#include "solarsys/jupiter_events.h"

extern MoonEvent moonEventTable[kMoonEventRecords];
extern int moonEventsDate[5];  // year -1: no table

// Forgets the table (the mode changed).
void ClearMoonEvents();
void MoonEventsList();

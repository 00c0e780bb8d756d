// The body data service: where a member of the solar system stands and how it
// looks at an instant from a site.
#pragma once

#include "astro/astrometry.h"
#include "astro/observer.h"
#include "ephem/bodies.h"

// The observer handed to the astrometry pipelines, refilled from the site on
// every GetBodyData call (longitude EAST positive).
extern AstroSite bodyDataSite;

// Why a body has no place at a Julian date of TT: its theory does not reach
// the date ("outside 1885-2099" for Pluto's series, "outside 1694-2296" for
// the planets' theory, kept a day inside its ends for the light time).
// nullptr when the body is computed there (the Sun, the Moon and the Earth's
// shadow always are).
const char* BodyOutsideTheory(BodyId body, double jdTT);

// Fills the fields the body receives (see BodyData) for an instant (delta T
// taken in whole seconds) at a site. options.correctionMode >= 2 gives the
// place seen from the observer, below 2 from the Earth's centre; modes 1 and
// 3 lift ra and dec by the refraction at the site (its temperature and
// pressure) as it is seen, the ecliptic place staying the unrefracted one.
// A rise, transit or set search wants the places of the mode without
// refraction (UnrefractedMode): its standard altitude holds the refraction.
// Bodies 11, 12 and ids outside 0..13 write nothing.
// Returns false, writing nothing, for a body outside its theory's range
// (BodyOutsideTheory says why) or one its ephemeris refused: the caller
// shows no place for it.
bool GetBodyData(BodyData* out, BodyId body, const Site& site, const Instant& instant, const Options& options);

// The place alone, for a caller that reads nothing else: ra (hours), dec
// (degrees) and distance as GetBodyData gives them. For the Sun, the Moon and
// the Earth's shadow nothing else is worked out (no phase, size or ecliptic
// place: read no other field); any other body gets GetBodyData's whole record.
// Returns false as GetBodyData does.
bool GetBodyPlace(BodyData* out, BodyId body, const Site& site, const Instant& instant, const Options& options);

// Sun (0), Moon (1), Pluto (9) and the Earth's shadow (13) at a Julian date
// of TT (the Moon's phase at the UT of the whole seconds of its Delta T); ra
// leaves in hours, dec in degrees, refracted as GetBodyData's. Other ids
// write nothing.
void ComputeBodyPhysical(BodyData* out, BodyId body, double jdTT, const Site& site, const Options& options);

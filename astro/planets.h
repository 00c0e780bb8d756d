// Heliocentric planets from the mean elements of Simon et al. (1994) with
// their periodic terms, solved as Kepler ellipses.
#pragma once

// Planet index of PlanetHeliocentric: 0 Mercury, 1 Venus, 2 Earth-Moon
// barycentre, 3 Mars, 4 Jupiter, 5 Saturn, 6 Uranus, 7 Neptune.
//
// The TDB Julian date is dateA + dateB. Any output may be null:
//   pv        heliocentric position (AU) then velocity (AU/day), mean equator
//             and equinox of J2000.0;
//   longitude heliocentric ecliptic longitude (radians, J2000.0, not reduced);
//   latitude  heliocentric ecliptic latitude (radians);
//   radius    heliocentric distance (AU).
// An index outside 0..7 writes nothing. No range of dates is enforced.
void PlanetHeliocentric(double dateA, double dateB, int index, double* pv, double* longitude,
                        double* latitude, double* radius);

// Mean elements and periodic terms of the planets of Simon et al. (1994),
// generated into tables_planets.cpp by astro/gen/gentables.cpp. Rows by the
// planet index of PlanetHeliocentric: 0 Mercury, 1 Venus, 2 Earth-Moon
// barycentre, 3 Mars, 4 Jupiter, 5 Saturn, 6 Uranus, 7 Neptune.
#pragma once

extern const double kPlanetA[8][3];      // semi-major axis: AU, AU/millennium, AU/millennium^2
extern const double kPlanetDlm[8][3];    // mean longitude: degrees, arcsec/millennium, arcsec/millennium^2
extern const double kPlanetE[8][3];      // eccentricity
extern const double kPlanetPi[8][3];     // longitude of perihelion (as the mean longitude)
extern const double kPlanetDinc[8][3];   // inclination (as the mean longitude)
extern const double kPlanetOmega[8][3];  // longitude of the ascending node (as the mean longitude)
extern const double kPlanetKp[8][9];     // multipliers of the semi-major-axis terms
extern const double kPlanetCa[8][9];     // their cosine amplitudes, 1e-7 AU
extern const double kPlanetSa[8][9];     // their sine amplitudes, 1e-7 AU
extern const double kPlanetKq[8][10];    // multipliers of the mean-longitude terms
extern const double kPlanetCl[8][10];    // their cosine amplitudes, 1e-7 rad
extern const double kPlanetSl[8][10];    // their sine amplitudes, 1e-7 rad
extern const double kPlanetAmas[8];      // Sun mass / planet mass

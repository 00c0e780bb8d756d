// Saturn in the planet view: the rings at their opening and five moons.
#pragma once

// Modes: 0 offsets (pixels from the centre of {x, y, w, h}) and codes only;
// 2 also draws planet, rings, moons and legend; 4 draws planet and rings
// with the tilt; any other mode draws nothing. Outside modes 0 and 2 every
// outX holds the ring opening in pixels, signed like the tilt.
// The ring page's tilt label: the Earth's angle from the ring plane to a tenth
// of a degree and the face of the rings it sees ("Tilt 6.1\xB0 S face" while
// the Earth is south of the plane, "edge-on" at 0.0).
void SaturnTiltText(char* out, int size, double tiltDeg);

void DrawSaturnMoons(int year, int month, int day, int hour, int minute, int x, int y, int w, int h, double outX[5],
                     double outY[5], int codes[5], int mode, const int colours[5], int flipX, int flipY);

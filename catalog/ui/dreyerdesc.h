// The Dreyer description of an NGC or IC object on an information page: the
// code under "Dreyer desc." and its plain words under "Translation".
#pragma once

#include "drawing/draw.h"
#include "catalog/records.h"

// Erases the area, then draws the description of the object when it has one.
// The area's y moves to the top of the translation. 1 when drawn, else 0
// (no object or area, a planet, a catalog without descriptions, none found).
int DrawDreyerDesc(const ObjectRecord* object, Rectangle* area);

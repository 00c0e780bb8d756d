// The orbit assistant's record and page, chosen by other forms (the object
// information, the Finder, the catalog forms) before form 2550 opens.
#pragma once

#include <cstdint>

extern int32_t orbitCometIndex;  // record of the comet database the assistant shows
extern int32_t orbitPage;        // the assistant's page (0 "3D View", 1 "Sky View", ...)

void SetOrbitComet(int index);
void SetOrbitPage(int page);

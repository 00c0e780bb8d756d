/*
 * Holds the orbit assistant's comet record and page; the setters store any value unchecked.
 */
#include "assist/orbitstate.h"

int32_t orbitCometIndex = 0;
int32_t orbitPage = 0;

void SetOrbitComet(int index) { orbitCometIndex = index; }
void SetOrbitPage(int page) { orbitPage = page; }

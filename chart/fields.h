#pragma once
// Sky fields: orthographic views of the sky around a centre direction, drawn
// by the chart's whole-sky types and lent to other forms.
#include "drawing/draw.h"
#include "astro/fixtrig.h"
#include "catalog/records.h"
#include "catalog/selection_record.h"

extern int fieldVisibleSkyOnly;  // 1 when the last field was a Visible Sky
extern int fieldAltAzGrid;       // chartAltAzGrid at the last field drawing
extern int fieldCursorBoxX;      // window position of the cursor save area
extern int fieldCursorBoxY;

int DrawSkyField(SelectionRecord* records, int count, Rectangle* area, DrawWindow* offscreen, int zoom, float lon,
                 float lat, int fullDraw);
void DrawFinderChart(const ObjectRecord* object, const char* label, const Rectangle* area, int zoom, int year,
                     int month, int day, int hour, int minute);
int EqToFieldPoint(FixAngle ra, FixAngle dec, int* x, int* y);

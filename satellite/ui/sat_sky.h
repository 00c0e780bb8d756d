// The Sky View of the satellites form: the sky around the satellite's path,
// drawn by the chart's field renderer with the Sun, the Moon and 38 positions
// of the satellite labelled with their local day and time.
#pragma once

#include "catalog/selection_record.h"

constexpr int kSatSkyPathSize = 40;
extern SelectionRecord satSkyPath[kSatSkyPathSize];
extern int satSkyPathCount;   // 0: computed again at the next drawing
extern int satSkyZoom;        // chart zoom level of the field popup
extern int satSkySpanEntry;   // entry of the span popup: "Auto", "30s", "1mn", "2mn", "3mn"
extern int satSkySpanMode;    // -1 after a satellite or view change, 10 on clock ticks
extern float satSkyCentreAz;  // both 0: centred on the focus entry
extern float satSkyCentreAlt;
extern int satSkyFocusPoint;  // path entry centred on; below 0 the middle one

// The path's span in minutes for the span popup's entry, the span argument
// and the orbital period.
int SatSkySpanMinutes(int spanEntry, int spanArgument, double periodMin);

// The label of a path entry at a local Julian date: "3 21:05:30".
void SatSkyLabel(double jdLocal, char* out, int size);

// Draws the view for satellite index from jdUT; the form's date and time
// become its start. Makes the path first when satSkyPathCount is 0.
void DrawSatelliteSkyView(int index, double jdUT, int spanArgument);

// The start and span argument of the Sky View of an event row in a view
// (2 Pass, 3 Next, 4 Flare, 5 Transit).
void SatSkyEventStart(int view, int row, double* jdUT, int* spanArgument);

// The pen in the Sky View: a drag of 4 pixels or more pans, one field width a
// 120 pixels; returns 1 when the view was drawn again.
int SatSkyPan(int dx, int dy, bool lifted);

// A tap in the Sky View without a drag (form coordinates): the object under
// the pen, a path entry, a star or a drawn object, is named on the view. The
// path entry found (-1 for none) becomes the entry to centre on, and the tap
// point the one that a change of field centres on.
int SatSkyTap(int x, int y);

// A change of field: the sky under the tap point becomes the centre, the
// tap point goes back to the view's middle. The path is kept; the caller
// draws the view again.
void SatSkyZoomTo(int zoom);

// The offscreen window the field is drawn through: made when the form opens,
// freed when it closes.
void SatSkyOpen();
void SatSkyClose();

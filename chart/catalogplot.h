#pragma once
// Faint catalog stars and index objects plotted at every chart drawing, with
// what was drawn recorded in the hit buffers starBuffer and objectBuffer.
#include <cstdint>

#include "drawing/draw.h"
#include "astro/fixtrig.h"
#include "catalog/selection_record.h"

constexpr int kStarMarkSize = 8;
constexpr int kStarMarkSlots = 2000;
constexpr int kObjectMarkSize = 24;
constexpr int kObjectMarkSlots = 900;

// Field accessors of the hit buffers (little-endian, at the documented offsets).
struct StarMarkView {
  uint32_t star;
  int16_t x, y;
};
struct ObjectMarkView {
  int16_t record;    // object database record; 30000 ends the list
  int16_t catalog;
  int32_t number;
  uint16_t kind;
  FixAngle ra, dec;
  int16_t x, y;
};
// Number of marks before the end mark (0 without a buffer).
int CountStarMarks();
int CountObjectMarks();
StarMarkView GetStarMark(int index);
ObjectMarkView GetObjectMark(int index);
void WriteStarMark(int index, uint32_t star, int x, int y);
void WriteObjectMark(int index, const ObjectMarkView& mark);
void ClearStarMarks();
void ClearObjectMarks();

// The catalog stars the last PlotCatalogStars looked at (those of the
// right-ascension zones its windows touch, in its declination band).
extern int catalogStarsScanned;
int PlotCatalogStars(int centreX, int centreY, int useFixed, int divisor, float zoomScale, float lstHours,
                     float centreRa, float centreDec, int zoomLevel, int flipX, int flipY);
int PlotCatalogStarsSmall(const Rectangle* area, int centreX, int centreY, int zoomLevel, FixAngle radius,
                          int32_t scaleX, int32_t scaleY, FixAngle lon, FixAngle lat, int offsetX, int offsetY);
int PlotIndexObjects(SelectionRecord* records, int count, const Rectangle* area, int centreX, int centreY,
                     int zoomLevel, FixAngle sixth, int32_t scaleX, int32_t scaleY, FixAngle lon, FixAngle lat,
                     int offsetX, int offsetY);

// Mars in the planet view: the globe page (textured globe, wire-frame axis
// globe, Phobos and Deimos), the endless surface map with its feature names,
// a chosen feature's marker and information, and the naming of a feature
// under the stylus on the globe.
#pragma once

#include <cstdint>

#include "drawing/draw.h"
#include "catalog/records.h"
#include "platform/gfx/surface.h"

constexpr int kMarsMapBitmap = 6012;     // west half; 6013 the east half, each 320 x 320
constexpr int kMarsSpriteBitmap = 6014;  // 24 frames of 22 x 20
constexpr int kMarsPictureButton = 2408;

// The globe page for a local date and time into the rectangle; mirrorMode
// (0..3) holds for the length of the drawing.
void MarsViewPage(int x, int y, int w, int h, int year, int month, int day, int hour, int minute,
                  const platform::ColorRef moonColours[2], int mirrorMode);
// The centre of the textured globe MarsViewPage drew last.
void MarsGlobeCentre(int* cx, int* cy);
// The two moons at a local date and time, offsets multiplied by the flips;
// draws the diagram into the rectangle when draw is non-zero.
void DrawMarsSatellites(int year, int month, int day, int hour, int minute, int x, int y, int w, int h, double xs[2],
                        double ys[2], int visible[2], int draw, const platform::ColorRef colours[2], int flipX,
                        int flipY);
// The sprite frame of the strip for an angle in degrees (any integer).
int RotatedSpriteFrame(int angle);
int DrawRotatedSprite(int x, int y, int angle);
void FreeRotatedSprite();
// The map from bitmapId and bitmapId + 1 into rect, the offsets clamped and
// written back.
void DrawMapBitmap(int bitmapId, const Rectangle* rect, int* scrollX, int* scrollY);
void DrawMarsFeatureNames(const Rectangle* rect, int scrollX, int scrollY);
void MarsFeatureInfo(const MarsFeatureRecord* feature, int scrollX, int scrollY, const Rectangle* rect);
int ShowMarsFeaturePicture(const MarsFeatureRecord* feature);
int LabelMarsFeatureAt(MarsFeatureRecord* buffer, int cx, int cy, int tapX, int tapY);
void NopPlanetView(int);

// A record's name as text: at most its 20 bytes.
void MarsFeatureName(const MarsFeatureRecord& feature, char out[21]);
// The picture key of a feature ("mons_" and the name's first word); false
// for a name that cannot be a file name (a path separator or "..").
bool MarsFeaturePictureKey(const MarsFeatureRecord& feature, char* out, int outSize);
// Whether a feature is named on the map (the large plains, plateaus and lands).
bool MarsFeatureNamedOnMap(const MarsFeatureRecord& feature);

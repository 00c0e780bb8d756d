/*
 * Converts the observer's location record and the preference block between their in-memory structs
 * and the 2096-byte little-endian stored value, and repairs or resets them after a load. A
 * constant table with one entry per block member drives generic encode, decode, validate and
 * default loops. Each entry holds the member's block offset, element type and count, load rule and
 * default. The location record is packed by hand at fixed offsets. LoadPrefsFromBytes decodes into
 * the globals prefs and currentLocation, migrates layouts 24 to 27 or discards unknown ones, then
 * always calls ValidatePrefs before other code reads the globals; BuildPrefsBlob encodes the same
 * globals back.
 */
#include "state/prefs.h"

#include <cmath>
#include <cstring>

#include "state/globals.h"
#include "state/helpers.h"
#include "platform/net/http.h"

// Filled by LoadPrefsFromBytes and SetDefaultPrefs, each of which zeroes both records first, and
// encoded by BuildPrefsBlob.
PrefsBlock prefs{};
CurrentLocationRecord currentLocation{};
// Set to 1 by LoadPrefsFromBytes whenever it falls back to defaults; nothing in this file clears
// it, and SetDefaultPrefs leaves it as it is.
int firstRunPending = 0;

// Written by SetDefaultUrls on a reset; SetText keeps at most kUrlSize - 1 characters of each.
const char kDefaultCometUrl[] = "https://www.minorplanetcenter.net/iau/Ephemerides/Comets/Soft00Cmt.txt";
const char kDefaultAsteroidUrl[] = "https://www.minorplanetcenter.net/iau/Ephemerides/Bright/2010/Soft00Bright.txt";
const char kDefaultIridiumUrl[] = "https://celestrak.org/NORAD/elements/iridium.txt";
const char kDefaultSatelliteUrl[] = "https://celestrak.org/NORAD/elements/visual.txt";
// The program's own data server has no public host; the user enters it on
// preference page 7/7. The reserved .invalid name never resolves.
const char kDefaultDataUrl[] = "https://data.noctivane.invalid/data";
// Written into the 52-byte userCatalogName on a reset; SetText keeps at most 51 characters.
const char kDefaultUserCatalogName[] = "noctivane_user_catalog.pdb";

namespace {

// The asteroid address that a migration from layouts 26 and 27 writes.
const char kMigratedAsteroidUrl[] = "https://www.minorplanetcenter.net/iau/Ephemerides/Bright/2013/Soft00Bright.txt";
// Great Red Spot longitude written by that migration.
constexpr float kMigratedGrsLongitude = 157.0f;

constexpr double kDefaultLatitude = 51.0;
// Passed with kDefaultLatitude to SetLatitudeOf, which takes the sine and cosine from this radian
// value, not from the degree value.
constexpr double kDefaultLatitudeRad = 0.8901179185171082;

// Builds one PrefsField: the member name as text, its block offset, element type and count, its
// offset in PrefsBlock via offsetof, then rule, limits, fix and default. The shorthands below
// cover a ranged int32, an int32 kept as stored, and raw bytes whose default is zero.
#define NOCT_FIELD(member, off, type, cnt, rule, lo, hi, fix, def) \
  {#member, off, PrefType::type, cnt, offsetof(PrefsBlock, member), PrefRule::rule, lo, hi, fix, def}
#define NOCT_RANGE(member, off, lo, hi, def) NOCT_FIELD(member, off, I32, 1, Range, lo, hi, 0, def)
#define NOCT_KEEP(member, off, def) NOCT_FIELD(member, off, I32, 1, Keep, 0, 0, 0, def)
#define NOCT_BYTES(member, off, n) NOCT_FIELD(member, off, Bytes, n, Keep, 0, 0, 0, 0)

// Entries run in block offset order, each starting where the previous one ends; for example,
// zoomStarLimit at 216 holds 11 four-byte elements, so zoomObjectLimit starts at 260. A member
// without an entry is never encoded, decoded or validated.
const PrefsField kFields[] = {
    NOCT_RANGE(scopeDrive, 0, 0, 20, 0),
    NOCT_RANGE(scopePort, 4, 0, 9, 0),
    NOCT_RANGE(reserved8, 8, 0, 9, 0),
    NOCT_RANGE(gpsPort, 12, 0, 9, 0),
    NOCT_RANGE(reserved16, 16, 0, 2, 2),
    NOCT_RANGE(raFormat, 20, 0, 3, 2),
    NOCT_RANGE(decFormat, 24, 0, 3, 2),
    NOCT_RANGE(reserved28, 28, 0, 1, 0),
    NOCT_RANGE(alignMethod, 32, 0, 1, 1),
    NOCT_RANGE(mountType, 36, 0, 2, 0),
    NOCT_RANGE(correctionMode, 40, 0, 3, 0),
    NOCT_FIELD(encoderStepsAz, 44, I32, 1, Range, -32127, 32127, -32127, 0),
    NOCT_FIELD(encoderStepsAlt, 48, I32, 1, Range, -32127, 32127, -32127, 0),
    NOCT_RANGE(scopeDiameter, 52, 0, 6000, 8),
    NOCT_RANGE(scopeFRatio, 56, 0, 300, 6),
    NOCT_FIELD(reserved60, 60, Bytes, 8, LastByteZero, 0, 0, 0, 0),
    NOCT_FIELD(reserved68, 68, I32, 1, Always, 0, 0, 0, 0),
    NOCT_RANGE(maxSelectedItems, 72, 0, 10, 9),
    NOCT_RANGE(observerExperience, 76, 0, 2, 1),
    NOCT_RANGE(observerAge, 80, 0, 8, 2),
    NOCT_RANGE(observerVision, 84, 0, 11, 8),
    NOCT_RANGE(horizonChoice, 88, 0, 6, 0),
    NOCT_RANGE(timeUpdate, 92, 0, 1, 0),
    NOCT_RANGE(nightMode, 96, 0, 3, 0),
    NOCT_RANGE(starColor, 100, 0, 1, 0),
    NOCT_RANGE(chartBackground, 104, 0, 2, 2),
    NOCT_RANGE(lineColor, 108, 0, 3, 2),
    NOCT_RANGE(chartStarsMode, 112, 0, 3, 0),
    NOCT_RANGE(timeStep, 116, 0, 17, 0),
    NOCT_FIELD(reserved120, 120, I32, 4, Zero, 0, 0, 0, 0),
    NOCT_KEEP(reserved136, 136, 0),
    NOCT_RANGE(chartFloatMath, 140, 0, 1, 0),
    NOCT_FIELD(prefsVersion, 144, I32, 1, Always, 0, 0, kPrefsVersion, kPrefsVersion),
    NOCT_FIELD(grsLongitude, 148, F32, 1, Range, 0.0, 360.0, 0.0, 173.0),
    NOCT_FIELD(polarResolution, 152, F32, 1, Keep, 0, 0, 0, 0),
    NOCT_FIELD(deltaTUser, 156, F32, 1, DeltaT, 40.0, 200.0, 66.6925, 66.6925),
    NOCT_FIELD(chartRedrawMode, 160, I32, 1, Always, 0, 0, 1, 1),
    NOCT_RANGE(chartObjNames, 164, 0, 1, 0),
    NOCT_RANGE(chartHideGrid, 168, 0, 1, 0),
    NOCT_RANGE(chartTelrad, 172, 0, 1, 0),
    NOCT_KEEP(chartCcdFov, 176, 0),
    NOCT_KEEP(chartEyepieceFov, 180, 0),
    NOCT_RANGE(eyepieceChoice, 184, 0, 400, 0),
    NOCT_RANGE(chartStarsLegend, 188, 0, 1, 0),
    NOCT_RANGE(ccdCamera, 192, 0, 9, 1),
    NOCT_RANGE(ccdWidth, 196, 0, 20000, 0),
    NOCT_RANGE(ccdHeight, 200, 0, 20000, 0),
    NOCT_RANGE(ccdPixelWidth, 204, 0, 10000, 0),
    NOCT_RANGE(ccdPixelHeight, 208, 0, 10000, 0),
    NOCT_RANGE(ccdFocalLength, 212, 0, 20000, 1000),
    NOCT_FIELD(zoomStarLimit, 216, I32, 11, Range, 0, 7, 0, 2),
    NOCT_FIELD(zoomObjectLimit, 260, I32, 11, Range, 0, 7, 0, 3),
    NOCT_RANGE(chartViewOption, 304, 0, 2, 0),
    NOCT_BYTES(checklistItems, 308, 150),
    NOCT_BYTES(reserved458, 458, 2),
    NOCT_RANGE(starCatalog, 460, 0, 6, 4),
    NOCT_RANGE(fontSize, 464, 0, 2, 1),
    NOCT_RANGE(chartType, 468, 0, 4, 2),
    NOCT_RANGE(serialDelay, 472, 0, 14, 0),
    NOCT_RANGE(reserved476, 476, 0, 1, 1),
    NOCT_RANGE(chartStarSymbols, 480, 0, 1, 1),
    NOCT_RANGE(chartConstNames, 484, 0, 1, 1),
    NOCT_RANGE(chartConstLines, 488, 0, 1, 1),
    NOCT_RANGE(chartMoreStars, 492, 0, 1, 1),
    NOCT_RANGE(chartMoreObjects, 496, 0, 1, 1),
    NOCT_RANGE(alignPickFlag, 500, 0, 1, 0),
    NOCT_RANGE(chartAltAzGrid, 504, 0, 1, 0),
    NOCT_RANGE(chartEcliptic, 508, 0, 1, 1),
    NOCT_FIELD(chartTelradCircles, 512, I32, 3, Keep, 0, 0, 0, 0),  // default 5, 20, 40
    NOCT_RANGE(chartShowGrid, 524, 0, 1, 1),
    NOCT_RANGE(chartStarsAsPixel, 528, 0, 1, 0),
    NOCT_RANGE(cameraPort, 532, 0, 9, 0),
    NOCT_FIELD(savedDateTime, 536, I32, 5, Keep, 0, 0, 0, 0),  // default: the device time
    NOCT_KEEP(currentFormId, 556, 1950),
    NOCT_FIELD(zoomView, 560, I32, 11, Range, 0, 3, 0, 0),
    NOCT_KEEP(lastSatelliteIndex, 604, 0),
    NOCT_KEEP(reserved608, 608, 0),
    NOCT_RANGE(savedChartZoom, 612, 0, 13, 2),
    NOCT_FIELD(alignmentJD, 616, F64, 1, Keep, 0, 0, 0, 0),
    NOCT_BYTES(alignStar1, 624, 128),
    NOCT_BYTES(alignStar2, 752, 128),
    NOCT_KEEP(encoderOffsetAlt, 880, 0),
    NOCT_KEEP(encoderOffsetAz, 884, 0),
    NOCT_BYTES(userCatalogName, 888, 52),  // default: kDefaultUserCatalogName
    NOCT_KEEP(chartHideToolBar, 940, 0),
    NOCT_KEEP(chartNoProjection, 944, 0),
    NOCT_RANGE(chartObjDrilldown, 948, 0, 1, 1),
    NOCT_RANGE(chartCursorStyle, 952, 0, 2, 0),
    NOCT_KEEP(deltaTFormula, 956, 0),
    NOCT_RANGE(chartHideInfoBar, 960, 0, 1, 0),
    NOCT_RANGE(chartHideCompass, 964, 0, 1, 0),
    NOCT_RANGE(serialConnection, 968, 0, 1, 0),
    NOCT_RANGE(constellationLineSet, 972, 0, 1, 0),
    NOCT_FIELD(eqPlatformDelay, 976, I16, 1, Range, 0, 10000, 0, 0),
    // Bytes that were reserved and zero, so an older stored value loads with
    // no Delta T of the user's own.
    NOCT_FIELD(deltaTUserYear, 978, I16, 1, Keep, 0, 0, 0, 0),
    NOCT_BYTES(reserved980, 980, 12),
    NOCT_FIELD(reserved992, 992, I16, 1, Keep, 0, 0, 0, 0),
    NOCT_FIELD(distanceFormat, 994, I16, 1, Range, 0, 1, 0, 0),
    NOCT_BYTES(reserved996, 996, 8),
    NOCT_FIELD(dataServerUrl, 1004, Bytes, 256, ServerAddress, 0, 0, 0, 0),
    NOCT_BYTES(reserved1260, 1260, 54),
    // The five addresses; a reset writes the default addresses.
    NOCT_FIELD(cometUrl, 1314, Bytes, 128, LastByteZero, 0, 0, 0, 0),
    NOCT_FIELD(asteroidUrl, 1442, Bytes, 128, LastByteZero, 0, 0, 0, 0),
    NOCT_FIELD(iridiumUrl, 1570, Bytes, 128, LastByteZero, 0, 0, 0, 0),
    NOCT_FIELD(satelliteUrl, 1698, Bytes, 128, LastByteZero, 0, 0, 0, 0),
    NOCT_FIELD(dataUrl, 1826, Bytes, 128, LastByteZero, 0, 0, 0, 0),
    NOCT_BYTES(reserved1954, 1954, 2),
    NOCT_FIELD(reserved1956, 1956, I32, 2, Zero, 0, 0, 0, 0),
    NOCT_KEEP(reserved1964, 1964, 0),
};

#undef NOCT_BYTES
#undef NOCT_KEEP
#undef NOCT_RANGE
#undef NOCT_FIELD

// Counted at compile time, so the loops and PrefsFieldTable follow any edit of the table.
constexpr std::size_t kFieldCount = sizeof kFields / sizeof kFields[0];

// Bytes per element; for Bytes fields, count is therefore the field's byte length.
std::size_t ElementSize(PrefType t) {
  switch (t) {
    case PrefType::I16: return 2;
    case PrefType::I32: return 4;
    case PrefType::F32: return 4;
    case PrefType::F64: return 8;
    case PrefType::Bytes: return 1;
  }
  return 1;
}

// ---- little-endian bytes ----------------------------------------------------

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// The lowest byte is written first, so 0x04030201 becomes bytes 01 02 03 04 whatever the host byte
// order.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  // Folds from the highest byte down, reversing Put32: bytes 01 02 03 04 give 0x04030201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void PutI16(uint8_t* p, int16_t v) { Put16(p, static_cast<uint16_t>(v)); }
// Floats travel as their raw 32-bit pattern, so NaN and infinities round-trip unchanged and
// ValidatePrefs decides what to do with them.
void PutF32(uint8_t* p, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  Put32(p, u);
}
int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(Get16(p)); }
float GetF32(const uint8_t* p) {
  uint32_t u = Get32(p);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

// Copies one element between the blob and the member in memory.
void EncodeElement(PrefType t, const uint8_t* mem, uint8_t* out) {
  // Copies the member's native bytes out with memcpy rather than through a typed pointer, then
  // emits them little-endian; I32 and F32 share a path because only the bit pattern matters.
  switch (t) {
    case PrefType::I16: {
      uint16_t v;
      std::memcpy(&v, mem, 2);
      Put16(out, v);
      break;
    }
    case PrefType::I32:
    case PrefType::F32: {
      uint32_t v;
      std::memcpy(&v, mem, 4);
      Put32(out, v);
      break;
    }
    case PrefType::F64: {
      uint64_t v;
      std::memcpy(&v, mem, 8);
      Put64(out, v);
      break;
    }
    case PrefType::Bytes: *out = *mem; break;
  }
}

// Mirror of EncodeElement: assembles the little-endian value and stores its bits into the member
// with no check, since validation comes later in ValidatePrefs.
void DecodeElement(PrefType t, const uint8_t* in, uint8_t* mem) {
  switch (t) {
    case PrefType::I16: {
      uint16_t v = Get16(in);
      std::memcpy(mem, &v, 2);
      break;
    }
    case PrefType::I32:
    case PrefType::F32: {
      uint32_t v = Get32(in);
      std::memcpy(mem, &v, 4);
      break;
    }
    case PrefType::F64: {
      uint64_t v = Get64(in);
      std::memcpy(mem, &v, 8);
      break;
    }
    case PrefType::Bytes: *mem = *in; break;
  }
}

// Numeric value of element i of a field, and writing it back.
template <typename T>
double LoadAs(const uint8_t* mem) {
  // Widening to double holds every int16, int32 and float value exactly, so the range checks
  // compare without rounding.
  T v;
  std::memcpy(&v, mem, sizeof v);
  return v;
}

template <typename T>
void StoreAs(uint8_t* mem, double value) {
  // The table's fix and default values for integer fields are whole numbers, so this cast does not
  // drop a fraction for them.
  T v = static_cast<T>(value);
  std::memcpy(mem, &v, sizeof v);
}

double ReadNumber(const PrefsField& f, const uint8_t* mem) {
  switch (f.type) {
    case PrefType::I16: return LoadAs<int16_t>(mem);
    case PrefType::I32: return LoadAs<int32_t>(mem);
    case PrefType::F32: return LoadAs<float>(mem);
    case PrefType::F64: return LoadAs<double>(mem);
    // A Bytes element compares as the unsigned value of its single byte.
    case PrefType::Bytes: return *mem;
  }
  return 0;
}

void WriteNumber(const PrefsField& f, uint8_t* mem, double value) {
  switch (f.type) {
    case PrefType::I16: StoreAs<int16_t>(mem, value); break;
    case PrefType::I32: StoreAs<int32_t>(mem, value); break;
    case PrefType::F32: StoreAs<float>(mem, value); break;
    case PrefType::F64: StoreAs<double>(mem, value); break;
    case PrefType::Bytes: *mem = static_cast<uint8_t>(value); break;
  }
}

// The load rule of one field, element by element.
void ApplyRule(const PrefsField& f, uint8_t* base) {
  // base points at the member, not the block. The two text rules act on the whole field and return
  // early; the other rules run per element below, stepping by size.
  std::size_t size = ElementSize(f.type);
  if (f.rule == PrefRule::LastByteZero) {
    // Only the final byte is forced to zero and earlier bytes are kept, so an over-long text ends
    // one byte early; for reserved60 this is byte 7 of 8.
    base[f.count - 1] = 0;
    return;
  }
  if (f.rule == PrefRule::ServerAddress) {
    char* text = reinterpret_cast<char*>(base);
    // strnlen stops at count, so length == count means no zero inside the field; such a text, or
    // one CheckServerAddress rejects, empties the whole field.
    const std::size_t length = strnlen(text, f.count);
    if (length == f.count || platform::CheckServerAddress(text) != platform::ServerAddressProblem::None) {
      std::memset(base, 0, f.count);
    } else {
      // A valid address keeps its text and everything behind it is zeroed; a 20-character address
      // leaves bytes 20..255 zero, so the stored bytes depend only on the text.
      std::memset(base + length, 0, f.count - length);
    }
    return;
  }
  for (std::size_t i = 0; i < f.count; ++i) {
    uint8_t* mem = base + i * size;
    switch (f.rule) {
      case PrefRule::Keep:
      case PrefRule::LastByteZero:
      // Text rules were handled above; Keep leaves the element as read.
      case PrefRule::ServerAddress: break;
      case PrefRule::Range: {
        // Example: scopePort stored as 12 lies outside 0..9 and becomes its fix 0; encoderStepsAz
        // stored as 40000 becomes -32127.
        double v = ReadNumber(f, mem);
        if (!(v >= f.lo && v <= f.hi)) WriteNumber(f, mem, f.fix);  // NaN is out of range too
        break;
      }
      // The table gives this rule to reserved68, prefsVersion and chartRedrawMode, so these never
      // keep a stored value.
      case PrefRule::Always: WriteNumber(f, mem, f.fix); break;
      case PrefRule::DeltaT: {
        double v = ReadNumber(f, mem);
        // The lower limit is exclusive here: deltaTUser of exactly 40 becomes 66.6925, while 200
        // is kept.
        if (!(v > f.lo && v <= f.hi)) WriteNumber(f, mem, f.fix);
        break;
      }
      // EncodePrefsBlob skips Zero fields too, so they are zero both in memory and in the stored
      // value.
      case PrefRule::Zero: std::memset(mem, 0, size); break;
    }
  }
}

// Runs only on a reset, after ApplyRule, so the default replaces the rule's result. Every byte
// field, texts included, becomes all zero; ValidatePrefs writes the catalog name and URLs
// afterwards. Numeric fields get def in every element, e.g. each of the 11 zoomStarLimit words
// becomes 2.
void ApplyDefault(const PrefsField& f, uint8_t* base) {
  std::size_t size = ElementSize(f.type);
  if (f.type == PrefType::Bytes) {
    std::memset(base, 0, f.count);
    return;
  }
  for (std::size_t i = 0; i < f.count; ++i) WriteNumber(f, base + i * size, f.def);
}

// Zero-fills first and then copies at most size - 1 characters, so the result always ends inside
// the field: a 200-character text in a 128-byte field keeps 127 characters and byte 127 is zero.
// size must be at least 1.
void SetText(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  std::size_t n = std::strlen(text);
  if (n >= size) n = size - 1;
  std::memcpy(field, text, n);
}

// The asteroid address is a parameter because a reset writes kDefaultAsteroidUrl while the 26/27
// migration writes kMigratedAsteroidUrl; the other four addresses are the same in both cases.
void SetDefaultUrls(PrefsBlock* block, const char* asteroidUrl) {
  SetText(block->cometUrl, kUrlSize, kDefaultCometUrl);
  SetText(block->asteroidUrl, kUrlSize, asteroidUrl);
  SetText(block->iridiumUrl, kUrlSize, kDefaultIridiumUrl);
  SetText(block->satelliteUrl, kUrlSize, kDefaultSatelliteUrl);
  SetText(block->dataUrl, kUrlSize, kDefaultDataUrl);
}

template <typename T>
void RangeFix(T& v, double lo, double hi, double fix) {
  // The negated test also replaces NaN in float members. In ValidateLocation each fix is the lower
  // limit, so a longitude of 200 becomes -180.
  double d = static_cast<double>(v);
  if (!(d >= lo && d <= hi)) v = static_cast<T>(fix);
}

// The caller supplies the radian angle, either computed from the degree value or taken from a
// constant.
void SetLatitudeOf(CurrentLocationRecord* loc, double latitudeDeg, double latitudeRad) {
  loc->latitude = static_cast<float>(latitudeDeg);
  loc->sinLatitude = static_cast<float>(std::sin(latitudeRad));
  loc->cosLatitude = static_cast<float>(std::cos(latitudeRad));
}

void ValidateLocation(CurrentLocationRecord* loc, bool reset) {
  // Sine and cosine are recomputed only when RangeFix changed the latitude's bit pattern; for
  // example, 95 becomes -90 with sine -1. An in-range latitude keeps the sine and cosine as read.
  float oldLatitude = loc->latitude;
  RangeFix(loc->latitude, -90, 90, -90);
  if (std::memcmp(&oldLatitude, &loc->latitude, sizeof(float)) != 0)
    SetLatitudeOf(loc, loc->latitude, loc->latitude * (M_PI / 180.0));
  RangeFix(loc->longitude, -180, 180, -180);
  RangeFix(loc->siteCondition, 0, 4, 0);
  // On a reset, the reset values overwrite the range result: site condition 3 here, then
  // temperature 10, pressure 1013 and humidity 40 below.
  if (reset) loc->siteCondition = 3;
  RangeFix(loc->height, 0, 9000, 0);
  RangeFix(loc->gmtOffset, -720, 720, -720);
  RangeFix(loc->daylightSaving, 0, 1, 0);
  RangeFix(loc->temperature, -40, 50, -40);
  if (reset) loc->temperature = 10;
  RangeFix(loc->pressure, 900, 1100, 900);
  if (reset) loc->pressure = 1013;
  RangeFix(loc->humidity, 0, 100, 0);
  if (reset) loc->humidity = 40;
  // Ends the 12-byte name inside its field, leaving at most 11 characters of text.
  loc->name[sizeof loc->name - 1] = '\0';
  // The three saved slots get the same range rules, minus temperature, pressure and humidity,
  // which slots lack.
  for (LocationSlot& slot : loc->savedSlots) {
    RangeFix(slot.latitude, -90, 90, -90);
    RangeFix(slot.longitude, -180, 180, -180);
    RangeFix(slot.siteCondition, 0, 4, 0);
    if (reset) slot.siteCondition = 3;
    RangeFix(slot.height, 0, 9000, 0);
    RangeFix(slot.gmtOffset, -720, 720, -720);
    RangeFix(slot.daylightSaving, 0, 1, 0);
    slot.name[sizeof slot.name - 1] = '\0';
  }
}

// ---- the location record in the blob -------------------------------------------

constexpr std::size_t kSlotOffset = 40;
// The slots sit at record bytes 40, 68 and 96, each 28 bytes long, so they end at 124, where
// daylightSaving follows.
constexpr std::size_t kSlotSize = 28;

// Packs at fixed offsets, independent of struct padding; within a slot, siteCondition precedes
// height, unlike the main record, and DecodeLocation must use the same order.
void EncodeLocation(const CurrentLocationRecord& loc, uint8_t* p) {
  // The name is copied as 12 raw bytes, terminated or not.
  std::memcpy(p, loc.name, 12);
  PutF32(p + 12, loc.latitude);
  PutF32(p + 16, loc.longitude);
  PutF32(p + 20, loc.sinLatitude);
  PutF32(p + 24, loc.cosLatitude);
  PutI16(p + 28, loc.height);
  PutI16(p + 30, loc.gmtOffset);
  PutI16(p + 32, loc.temperature);
  PutI16(p + 34, loc.pressure);
  PutI16(p + 36, loc.humidity);
  PutI16(p + 38, loc.siteCondition);
  for (int i = 0; i < 3; ++i) {
    const LocationSlot& s = loc.savedSlots[i];
    uint8_t* q = p + kSlotOffset + kSlotSize * i;
    std::memcpy(q, s.name, 12);
    PutF32(q + 12, s.latitude);
    PutF32(q + 16, s.longitude);
    PutI16(q + 20, s.siteCondition);
    PutI16(q + 22, s.height);
    PutI16(q + 24, s.gmtOffset);
    PutI16(q + 26, s.daylightSaving);
  }
  PutI16(p + 124, loc.daylightSaving);
  // The reserved bytes are carried through so that a loaded value saves back unchanged.
  p[126] = loc.reserved126[0];
  p[127] = loc.reserved126[1];
}

// Exact inverse of EncodeLocation, with no checks; ValidateLocation repairs the result.
void DecodeLocation(const uint8_t* p, CurrentLocationRecord* loc) {
  std::memcpy(loc->name, p, 12);
  loc->latitude = GetF32(p + 12);
  loc->longitude = GetF32(p + 16);
  loc->sinLatitude = GetF32(p + 20);
  loc->cosLatitude = GetF32(p + 24);
  loc->height = GetI16(p + 28);
  loc->gmtOffset = GetI16(p + 30);
  loc->temperature = GetI16(p + 32);
  loc->pressure = GetI16(p + 34);
  loc->humidity = GetI16(p + 36);
  loc->siteCondition = GetI16(p + 38);
  for (int i = 0; i < 3; ++i) {
    LocationSlot& s = loc->savedSlots[i];
    const uint8_t* q = p + kSlotOffset + kSlotSize * i;
    std::memcpy(s.name, q, 12);
    s.latitude = GetF32(q + 12);
    s.longitude = GetF32(q + 16);
    s.siteCondition = GetI16(q + 20);
    s.height = GetI16(q + 22);
    s.gmtOffset = GetI16(q + 24);
    s.daylightSaving = GetI16(q + 26);
  }
  loc->daylightSaving = GetI16(p + 124);
  loc->reserved126[0] = p[126];
  loc->reserved126[1] = p[127];
}

// The location a reset without a stored value starts from.
void NoValueLocation(CurrentLocationRecord* loc) {
  *loc = CurrentLocationRecord{};
  // Starts from a zeroed record and sets name and latitude with its sine and cosine;
  // ValidateLocation with reset then supplies site condition, temperature, pressure and humidity.
  SetText(loc->name, sizeof loc->name, "None");
  SetLatitudeOf(loc, kDefaultLatitude, kDefaultLatitudeRad);
  loc->longitude = 0.0f;
  loc->gmtOffset = 0;
}

}  // namespace

// count may be null when only the table is wanted.
const PrefsField* PrefsFieldTable(std::size_t* count) {
  if (count) *count = kFieldCount;
  return kFields;
}

void EncodePrefsBlob(const CurrentLocationRecord& location, const PrefsBlock& block, PrefsBlob* blob) {
  if (!blob) return;
  // The blob is zeroed first, so Zero-rule fields, which the loop skips, end as zero. The block
  // starts at blob byte 128, so prefsVersion at block offset 144 lands at blob byte 272.
  std::memset(blob->bytes, 0, kPrefsBlobSize);
  EncodeLocation(location, blob->bytes);
  const uint8_t* mem = reinterpret_cast<const uint8_t*>(&block);
  uint8_t* out = blob->bytes + kCurrentLocationSize;
  for (const PrefsField& f : kFields) {
    if (f.rule == PrefRule::Zero) continue;  // stays zero
    std::size_t size = ElementSize(f.type);
    for (std::size_t i = 0; i < f.count; ++i)
      EncodeElement(f.type, mem + f.memberOffset + i * size, out + f.offset + i * size);
  }
}

void DecodePrefsBlob(const PrefsBlob& blob, CurrentLocationRecord* location, PrefsBlock* block) {
  // Either output may be null to decode only the other; Zero-rule fields are decoded as stored,
  // and only ValidatePrefs clears them.
  if (location) DecodeLocation(blob.bytes, location);
  if (!block) return;
  uint8_t* mem = reinterpret_cast<uint8_t*>(block);
  const uint8_t* in = blob.bytes + kCurrentLocationSize;
  for (const PrefsField& f : kFields) {
    std::size_t size = ElementSize(f.type);
    for (std::size_t i = 0; i < f.count; ++i)
      DecodeElement(f.type, in + f.offset + i * size, mem + f.memberOffset + i * size);
  }
}

void ValidatePrefs(CurrentLocationRecord* location, PrefsBlock* block, bool reset) {
  if (location) ValidateLocation(location, reset);
  if (!block) return;
  // For each field, in table order, the load rule runs first and then, on a reset, the default.
  // After the loop, a reset also sets what the table cannot express: the telrad circles, the
  // device date and time, the catalog name and the five URLs.
  uint8_t* mem = reinterpret_cast<uint8_t*>(block);
  for (const PrefsField& f : kFields) {
    ApplyRule(f, mem + f.memberOffset);
    if (reset) ApplyDefault(f, mem + f.memberOffset);
  }
  if (reset) {
    block->chartTelradCircles[0] = 5;
    block->chartTelradCircles[1] = 20;
    block->chartTelradCircles[2] = 40;
    // Receives the device's seconds, for which savedDateTime has no element.
    int second = 0;
    GetLocalDateTime(&block->savedDateTime[0], &block->savedDateTime[1], &block->savedDateTime[2],
                     &block->savedDateTime[3], &block->savedDateTime[4], &second);
    SetText(block->userCatalogName, sizeof block->userCatalogName, kDefaultUserCatalogName);
    SetDefaultUrls(block, kDefaultAsteroidUrl);
  }
  // Texts that readers print or use as file names end inside their fields.
  for (auto& item : block->checklistItems) item[sizeof item - 1] = '\0';
  block->userCatalogName[sizeof block->userCatalogName - 1] = '\0';
}

int LoadPrefsFromBytes(const uint8_t* data, std::size_t size) {
  // Both globals are cleared first, so a short or rejected value leaves nothing behind from
  // earlier state.
  currentLocation = CurrentLocationRecord{};
  prefs = PrefsBlock{};
  bool reset = false;
  int result = 0;
  // Non-null data with size 0 still takes this branch: the zeroed blob reads as version 0 and
  // falls to the unknown-layout reset.
  if (data && size <= kPrefsBlobSize) {
    PrefsBlob blob{};
    std::memcpy(blob.bytes, data, size);
    DecodePrefsBlob(blob, &currentLocation, &prefs);
    // Versions 28 and 29, like any other value not listed, go to default.
    switch (prefs.prefsVersion) {
      case kPrefsVersion: break;
      case 24:
      case 25:
        // Layouts 24 and 25 get fixed values for these two halfwords; the range rule on
        // distanceFormat still runs later.
        prefs.reserved992 = 4;
        prefs.distanceFormat = 0;
        break;
      case 26:
      case 27:
        // Block bytes 1004..1313: what these layouts kept before the URLs.
        std::memset(prefs.dataServerUrl, 0, sizeof prefs.dataServerUrl);
        std::memset(prefs.reserved1260, 0, sizeof prefs.reserved1260);
        // Written before ValidatePrefs, whose LastByteZero rule then only re-ends them; without a
        // reset, the table defaults do not touch them.
        SetDefaultUrls(&prefs, kMigratedAsteroidUrl);
        prefs.reserved1956[0] = prefs.reserved1956[1] = 0;
        // Overwrites the stored longitude; the 0..360 range check still follows.
        prefs.grsLongitude = kMigratedGrsLongitude;
        break;
      default:
        // An unknown layout: nothing of it is trusted.
        currentLocation = CurrentLocationRecord{};
        // Latitude 0 with sine 0 and cosine 1 is self-consistent, and ValidateLocation keeps these
        // values because 0 is in range.
        currentLocation.sinLatitude = 0.0f;
        currentLocation.cosLatitude = 1.0f;
        prefs = PrefsBlock{};
        reset = true;
        break;
    }
    // Only a current or migrated value reports 2096; every reset returns 0.
    if (!reset) result = static_cast<int>(kPrefsBlobSize);
  } else {
    NoValueLocation(&currentLocation);
    reset = true;
  }
  // The Always rule on prefsVersion writes kPrefsVersion again during validation.
  prefs.prefsVersion = kPrefsVersion;
  if (reset) firstRunPending = 1;
  // Runs on every path, so even a value of the current version is range-checked and has its texts
  // terminated.
  ValidatePrefs(&currentLocation, &prefs, reset);
  return result;
}

// Encodes the globals as they stand; no validation runs on the way out.
void BuildPrefsBlob(PrefsBlob* blob) { EncodePrefsBlob(currentLocation, prefs, blob); }

// Gives the same records as a load with no stored value, but leaves firstRunPending as it is.
void SetDefaultPrefs() {
  currentLocation = CurrentLocationRecord{};
  prefs = PrefsBlock{};
  NoValueLocation(&currentLocation);
  ValidatePrefs(&currentLocation, &prefs, true);
}

void SetLocationLatitude(float latitudeDeg) {
  // The degree value is stored as given; ValidatePrefs is the step that range-checks latitude.
  SetLatitudeOf(&currentLocation, latitudeDeg, latitudeDeg * (M_PI / 180.0));
}

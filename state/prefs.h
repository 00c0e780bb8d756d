// The preference block and the observer's current location: program-wide
// records that every subsystem reads field by field.
//
// In memory these are plain structs with named fields; the stored form (the
// 2096-byte preference value, PrefsBlob) is written and read field by field at
// fixed little-endian offsets, never by copying the structs. Blob bytes 0..127
// hold the location record, bytes 128..2095 the preference block. The field
// table in prefs.cpp gives every field's offset, type, load rule and default.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kCurrentLocationSize = 128;
constexpr std::size_t kPrefsBlockSize = 1968;
constexpr std::size_t kPrefsBlobSize = kCurrentLocationSize + kPrefsBlockSize;  // 2096
constexpr int32_t kPrefsVersion = 30;

constexpr std::size_t kUrlSize = 128;
// The data server's address: at most 255 characters and the zero behind them.
constexpr std::size_t kServerUrlSize = 256;
constexpr std::size_t kAlignStarSize = 128;

struct LocationSlot {  // 28 bytes stored
  char name[12];
  float latitude;
  float longitude;
  int16_t siteCondition;
  int16_t height;
  int16_t gmtOffset;
  int16_t daylightSaving;
};

struct CurrentLocationRecord {  // 128 bytes stored
  char name[12];        // at most 11 characters
  float latitude;       // degrees, north positive; 0/0 means no location set
  float longitude;      // degrees, WEST positive
  float sinLatitude;    // always the sine of latitude
  float cosLatitude;    // always the cosine of latitude
  int16_t height;       // metres
  int16_t gmtOffset;    // minutes, local time minus UT, daylight saving included
  int16_t temperature;  // degrees Celsius
  int16_t pressure;     // millibars
  int16_t humidity;     // percent
  int16_t siteCondition;  // 0 "Bright town" .. 4 "Desert/Mountain"
  LocationSlot savedSlots[3];
  int16_t daylightSaving;  // 1 when gmtOffset includes an hour of daylight saving
  uint8_t reserved126[2];
};

// Reserved fields are named by their byte offset in the block. They are kept
// so that a stored value loads and saves back unchanged.
struct PrefsBlock {  // 1968 bytes stored
  int32_t scopeDrive;        // 0 "None" .. 20 "SkyScan EQ6"
  int32_t scopePort;         // 0 none, n = "COM%d:"
  int32_t reserved8;
  int32_t gpsPort;           // coded as scopePort
  int32_t reserved16;
  int32_t raFormat;          // AngleFormatId of hour-like texts
  int32_t decFormat;         // AngleFormatId of degree-like texts
  int32_t reserved28;
  int32_t alignMethod;       // 0 own 2-star alignment, 1 external
  int32_t mountType;         // 0 equatorial, 1 azimuth, 2 azimuth + eq platform
  int32_t correctionMode;    // 0 geocentric, 1 + refraction, 2 topocentric, 3 topo + refraction
  int32_t encoderStepsAz;    // steps per turn, sign = direction
  int32_t encoderStepsAlt;
  int32_t scopeDiameter;     // 0..18 list row, 19 and more millimetres
  int32_t scopeFRatio;       // 0..11 list row (F/4..F/15), 12 and more ratio x 10
  char reserved60[8];
  int32_t reserved68;
  int32_t maxSelectedItems;  // row of {25, 50, .. 500}
  int32_t observerExperience;
  int32_t observerAge;
  int32_t observerVision;
  int32_t horizonChoice;     // row of {0, 2, 4, 5, 6, 8, 10} degrees
  int32_t timeUpdate;        // 0 automatic, 1 manual
  int32_t nightMode;         // 0 off, 1 dark, 2 medium, 3 bright
  int32_t starColor;
  int32_t chartBackground;   // 0 black, 1 dark blue, 2 white
  int32_t lineColor;
  int32_t chartStarsMode;
  int32_t timeStep;
  int32_t reserved120[4];    // zero in the stored value
  int32_t reserved136;
  int32_t chartFloatMath;
  int32_t prefsVersion;      // layout version, 30
  float grsLongitude;        // Great Red Spot longitude, degrees
  float polarResolution;
  float deltaTUser;          // the user's own delta T, seconds, for deltaTUserYear
  int32_t chartRedrawMode;   // always 1 after a load
  int32_t chartObjNames;
  int32_t chartHideGrid;
  int32_t chartTelrad;
  int32_t chartCcdFov;
  int32_t chartEyepieceFov;
  int32_t eyepieceChoice;    // 0 none, n = eyepiece record n - 1
  int32_t chartStarsLegend;
  int32_t ccdCamera;
  int32_t ccdWidth;          // mm x 100
  int32_t ccdHeight;
  int32_t ccdPixelWidth;     // micrometres x 100
  int32_t ccdPixelHeight;
  int32_t ccdFocalLength;    // mm, 0 = the telescope's
  int32_t zoomStarLimit[11];
  int32_t zoomObjectLimit[11];
  int32_t chartViewOption;
  char checklistItems[5][30];
  uint8_t reserved458[2];
  int32_t starCatalog;
  int32_t fontSize;
  int32_t chartType;         // 0 Sky Map .. 4 Equatorial Sky
  int32_t serialDelay;       // 0 the drive's own, n x 100 ms
  int32_t reserved476;
  int32_t chartStarSymbols;
  int32_t chartConstNames;
  int32_t chartConstLines;
  int32_t chartMoreStars;
  int32_t chartMoreObjects;
  int32_t alignPickFlag;
  int32_t chartAltAzGrid;
  int32_t chartEcliptic;
  int32_t chartTelradCircles[3];  // degrees x 10
  int32_t chartShowGrid;
  int32_t chartStarsAsPixel;
  int32_t cameraPort;
  int32_t savedDateTime[5];  // year, month, day, hour, minute saved at stop
  int32_t currentFormId;
  int32_t zoomView[11];      // 0 normal, 1 flip y, 2 flip x and y, 3 flip x
  int32_t lastSatelliteIndex;
  int32_t reserved608;
  int32_t savedChartZoom;    // 0..13
  double alignmentJD;        // last 2-star alignment, 0 = none
  // The two alignment stars of the last 2-star alignment, kept as the raw
  // 128-byte records; the telescope code reads and writes them field by field.
  uint8_t alignStar1[kAlignStarSize];
  uint8_t alignStar2[kAlignStarSize];
  int32_t encoderOffsetAlt;
  int32_t encoderOffsetAz;
  char userCatalogName[52];
  int32_t chartHideToolBar;
  int32_t chartNoProjection;
  int32_t chartObjDrilldown;
  int32_t chartCursorStyle;  // 0 "Fix", 1 "Blinking", 2 "None"
  int32_t deltaTFormula;
  int32_t chartHideInfoBar;
  int32_t chartHideCompass;
  int32_t serialConnection;  // 0 upon need, 1 persistent
  int32_t constellationLineSet;
  int16_t eqPlatformDelay;   // minutes
  int16_t deltaTUserYear;    // the year deltaTUser holds for; 0: the user set none
  uint8_t reserved980[12];
  int16_t reserved992;       // 4 after a migration from layout 24 or 25
  int16_t distanceFormat;    // 0 parsec, 1 light year
  uint8_t reserved996[8];
  // The data server's base address (page 7/7 Data Server): empty for none,
  // else an http or https address (platform::CheckServerAddress). It lives in
  // bytes that were reserved and zero, so older stored values load with no
  // server; a load empties anything that is not such an address.
  char dataServerUrl[kServerUrlSize];
  uint8_t reserved1260[54];
  char cometUrl[kUrlSize];
  char asteroidUrl[kUrlSize];
  char iridiumUrl[kUrlSize];
  char satelliteUrl[kUrlSize];
  char dataUrl[kUrlSize];
  uint8_t reserved1954[2];
  int32_t reserved1956[2];   // zero in the stored value
  int32_t reserved1964;
};

// The stored value: location record then preference block, little-endian.
struct PrefsBlob {
  uint8_t bytes[kPrefsBlobSize];
};

extern PrefsBlock prefs;
extern CurrentLocationRecord currentLocation;

// Set to 1 when a load had to apply the defaults; the home form clears it and
// starts the first-run path.
extern int firstRunPending;

// Default addresses a reset writes.
extern const char kDefaultCometUrl[];
extern const char kDefaultAsteroidUrl[];
extern const char kDefaultIridiumUrl[];
extern const char kDefaultSatelliteUrl[];
extern const char kDefaultDataUrl[];
extern const char kDefaultUserCatalogName[];

// Fills both records with the defaults a reset without a stored value gives:
// location "None" at latitude 51, every block field its default, the saved
// date and time from the device clock.
void SetDefaultPrefs();

// Sets latitude and keeps its sine and cosine in step.
void SetLocationLatitude(float latitudeDeg);

// Writes both records into the blob field by field (reserved words that the
// stored value keeps zero are written as zero).
void EncodePrefsBlob(const CurrentLocationRecord& location, const PrefsBlock& block, PrefsBlob* blob);

// Reads both records from the blob field by field, exactly as stored (no
// validation).
void DecodePrefsBlob(const PrefsBlob& blob, CurrentLocationRecord* location, PrefsBlock* block);

// Applies the load rules to both records: every out-of-range word is replaced,
// texts are terminated within their fields. With reset set, every field then
// gets its default (savedDateTime from the device clock).
void ValidatePrefs(CurrentLocationRecord* location, PrefsBlock* block, bool reset);

// The whole load from a stored value into `currentLocation` and `prefs`:
// data == nullptr or size > 2096 means no stored value; a shorter value is
// padded with zeros. Older layouts (24..27) are migrated, any other version
// discards the value. Sets firstRunPending on a reset. Returns 2096 when the
// stored value was used, 0 when the defaults were applied.
int LoadPrefsFromBytes(const uint8_t* data, std::size_t size);

// The stored value of the current `currentLocation` and `prefs`.
void BuildPrefsBlob(PrefsBlob* blob);

// ---- the field table ---------------------------------------------------------

enum class PrefType : uint8_t { I16, I32, F32, F64, Bytes };

enum class PrefRule : uint8_t {
  Keep,          // taken as stored
  Range,         // outside lo..hi becomes fix (signed comparison)
  Always,        // always becomes fix
  DeltaT,        // kept when 40 < value <= 200, else fix
  LastByteZero,  // the field's last byte becomes 0
  Zero,          // zero after a load and in the stored value
  ServerAddress, // a text ending inside the field that is empty or a server
                 // address; anything else becomes empty. Zero behind the text.
};

struct PrefsField {
  const char* name;
  uint16_t offset;       // byte offset within the block (blob offset - 128)
  PrefType type;
  uint16_t count;        // elements, or bytes for PrefType::Bytes
  std::size_t memberOffset;  // offset of the member in PrefsBlock
  PrefRule rule;
  double lo, hi, fix;
  double def;            // default of every element (texts and a few arrays are set apart)
};

// Every field of the block, in offset order, covering all 1968 bytes.
const PrefsField* PrefsFieldTable(std::size_t* count);

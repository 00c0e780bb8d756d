// Records of the comet ("pl11"), satellite ("pl12"), eyepiece ("pl62"),
// location ("pl63"), object and feature databases.
// In memory these are plain structs; on disk they are read and written field by
// field (the *ToBytes / *FromBytes functions below).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ephem/cometrecord.h"  // CometRecord, shared with the orbit solvers

// 213 bytes on disk: three NUL-terminated texts of 71 bytes, no padding.
struct SatelliteRecord {
    char nameLine[71] = {};
    char line1[71] = {};
    char line2[71] = {};
};

constexpr size_t kSatelliteRecordSize = 213;

// Eyepiece database ("pl62") record, 72 bytes on disk.
struct EyepieceRecord {
    char brandName[28] = {};     // 0
    char brandCode[4] = {};      // 28
    char eyepieceName[32] = {};  // 32
    float focalLength = 0;       // 64 millimetres
    float apparentField = 0;     // 68 degrees
};
constexpr size_t kEyepieceRecordSize = 72;

// Location database ("pl63") record, 64 bytes on disk. The record (in memory
// and on disk) keeps the longitude east positive; the exchange line has it west
// positive, and the location database negates it for the current location.
struct LocationRecord {
    char country[21] = {};     // 0
    char countryCode[3] = {};  // 21
    char town[24] = {};        // 24
    float latitude = 0;        // 48 north positive
    float longitude = 0;       // 52 east positive
    int16_t gmtOffset = 0;     // 56 minutes
};
constexpr size_t kLocationRecordSize = 64;

// The object record every subsystem handles a sky object through, 64 bytes.
// The deep-sky database stores its first 44 bytes; the user-object database
// all 64 (or 60 in the old layout: name at 40, no distance).
struct ObjectRecord {
    int32_t catalog = 0;        // 0  CatalogId
    int32_t number = 0;         // 4
    int32_t kind = 0;           // 8  ObjectKind
    int32_t constellation = 0;  // 12 row of the constellation table
    float ra = 0;               // 16 hours
    float dec = 0;              // 20 degrees
    float magnitude = 0;        // 24
    float size1 = 0;            // 28 arcminutes
    float size2 = 0;            // 32
    int16_t extra = 0;          // 36
    int16_t typeCode = 0;       // 38 ObjectTypeCode
    float distance = 0;         // 40
    char name[20] = {};         // 44
};
constexpr size_t kObjectRecordSize = 64;
constexpr size_t kObjectStoredSize = 44;
constexpr size_t kUserObjectOldSize = 60;

// Moon feature ("pl08", 44 bytes) and Mars feature ("pl09", 36 bytes) records.
// The Moon database holds every feature twice: records 0..n-1 sorted by name,
// n..2n-1 by map x.
struct MoonFeatureRecord {
    int16_t type = 0;       // 0  feature type: 1 mons, 2 crater, 6 catena, 10 oceanus, 11 lacus, 12 mare
    int16_t mapX = 0;       // 2  pixels of the 960 x 960 Moon map
    int16_t mapY = 0;       // 4
    int16_t radius = 0;     // 6  map pixels
    float latitude = 0;     // 8  degrees, stored south positive
    float longitude = 0;    // 12 degrees, east positive
    float diameter = 0;     // 16 km
    char name[24] = {};     // 20
};
constexpr size_t kMoonFeatureRecordSize = 44;

struct MarsFeatureRecord {
    char name[20] = {};
    int16_t kind = 0, mapX = 0, mapY = 0, size = 0;
    float latitude = 0, longitude = 0;
};
constexpr size_t kMarsFeatureRecordSize = 36;

// Field-by-field serialisation. `out` must hold the record size in bytes.
void CometRecordToBytes(const CometRecord& rec, uint8_t* out);
void CometRecordFromBytes(const uint8_t* in, CometRecord* rec);
// Every element of the record is a number (the work area is not looked at).
// Elements that are numbers but describe no orbit are the orbit solver's to
// refuse: such a comet keeps its name and has no place.
bool CometRecordInRange(const CometRecord& rec);
void SatelliteRecordToBytes(const SatelliteRecord& rec, uint8_t* out);
void SatelliteRecordFromBytes(const uint8_t* in, SatelliteRecord* rec);
void EyepieceRecordToBytes(const EyepieceRecord& rec, uint8_t* out);
void EyepieceRecordFromBytes(const uint8_t* in, EyepieceRecord* rec);
// One observation, 456 bytes, one per file "userlogs\<object name>.log".
struct ObserverLogRecord {
    int32_t ident = 0;          // 0  kObserverLogIdent in a valid record
    int32_t listIndex = 0;      // 4  list position it was loaded from
    char objectName[20] = {};   // 8
    int32_t year = 0;           // 28
    int32_t month = 0;          // 32
    int32_t day = 0;            // 36
    int32_t hour = 0;           // 40
    int32_t minute = 0;         // 44
    float ra = 0;               // 48 hours
    float dec = 0;              // 52 degrees
    int32_t moonPercent = 0;    // 56
    int32_t sunAltitude = 0;    // 60 degrees
    int32_t visualLimit = 0;    // 64 tenths of a magnitude
    int32_t kind = 0;           // 68 objectKindTable row
    int32_t magnitude = 0;      // 72 whole number
    int32_t constellation = 0;  // 76
    int32_t transparency = 0;   // 80
    int32_t seeing = 0;         // 84
    char telescope[20] = {};    // 88
    char location[30] = {};     // 108
    char filter[15] = {};       // 138
    char logText[288] = {};     // 153
    int8_t magnitudeTenths = 0; // 441 the tenths `magnitude` leaves out, with its sign (0 in older logs)
    int32_t choices[3] = {};    // 444, 448, 452: the log form's three popups
};
// The object's magnitude of a log to a tenth, and the two fields set from one.
double ObserverLogMagnitude(const ObserverLogRecord& log);
void SetObserverLogMagnitude(ObserverLogRecord* log, double magnitude);
constexpr size_t kObserverLogRecordSize = 456;
constexpr int32_t kObserverLogIdent = 123456789;
void ObserverLogRecordToBytes(const ObserverLogRecord& rec, uint8_t* out);
void ObserverLogRecordFromBytes(const uint8_t* in, ObserverLogRecord* rec);

void LocationRecordToBytes(const LocationRecord& rec, uint8_t* out);
void LocationRecordFromBytes(const uint8_t* in, LocationRecord* rec);
// size 64 (current), 60 (old layout: name at 40, no distance) or 44 (deep-sky: no name).
void ObjectRecordToBytes(const ObjectRecord& rec, uint8_t* out, size_t size = kObjectRecordSize);
void ObjectRecordFromBytes(const uint8_t* in, ObjectRecord* rec, size_t size = kObjectRecordSize);
void MoonFeatureRecordFromBytes(const uint8_t* in, MoonFeatureRecord* rec);
void MoonFeatureRecordToBytes(const MoonFeatureRecord& rec, uint8_t* out);
void MarsFeatureRecordFromBytes(const uint8_t* in, MarsFeatureRecord* rec);
// The feature's angles are finite degrees on the globe (latitude within
// +-90, longitude within +-360) and, on the Moon, its diameter a size in km
// the Moon can hold; anything else is a damaged record.
bool MoonFeatureRecordInRange(const MoonFeatureRecord& rec);
bool MarsFeatureRecordInRange(const MarsFeatureRecord& rec);
void MarsFeatureRecordToBytes(const MarsFeatureRecord& rec, uint8_t* out);

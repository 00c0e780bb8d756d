/*
 * Converts each record struct to and from its fixed byte layout on disk, one field at a time at
 * fixed offsets, through the Put and Get helpers of bytes.h. It also checks loaded comet, Moon and
 * Mars records for values that can be used. Writers that start with memset leave every gap and
 * trailing byte zero. Readers take the same offsets back, so each ToBytes and FromBytes pair must
 * change together. Texts are written with memcpy of the whole field and read with GetText, bounded
 * to the field width. ObjectRecord takes a size that picks one of three layouts.
 */
#include "catalog/records.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "catalog/bytes.h"

// The fields end at byte 128, and the memset zeroes the record first, so unwritten bytes never
// carry old memory.
void CometRecordToBytes(const CometRecord& r, uint8_t* out) {
  std::memset(out, 0, kCometRecordSize);
  PutU32(out + 0, r.kind);
  std::memcpy(out + 4, r.name, 32);
  out[36] = static_cast<uint8_t>(r.orbitType);
  std::memcpy(out + 37, r.reserved1, 3);
  std::memcpy(out + 40, r.designation, 8);
  // Eighteen floats of four bytes each, from byte 48 up to 120. CometRecordFromBytes must list the
  // same fields in the same order, or every element after a change lands in the wrong field.
  const float reals[] = {r.perihelionDay, r.epochJD, r.workPerihelionJD, r.workE, r.workA, r.workQ,
                         r.workPeri, r.workNode, r.workIncl, r.workEquinox, r.q, r.meanAnomaly,
                         r.e, r.peri, r.node, r.incl, r.h, r.g};
  for (size_t i = 0; i < sizeof reals / sizeof reals[0]; ++i) PutF32(out + 48 + 4 * i, reals[i]);
  PutI16(out + 120, r.number);
  PutI16(out + 122, r.perihelionYear);
  PutI16(out + 124, r.perihelionMonth);
  PutI16(out + 126, r.reserved2);
}

// Only these ten elements are checked; orbitType, the texts and the integer fields are not. A NaN
// or an infinity in any listed element fails the whole record.
bool CometRecordInRange(const CometRecord& r) {
  for (float v : {r.perihelionDay, r.epochJD, r.q, r.meanAnomaly, r.e, r.peri, r.node, r.incl, r.h, r.g})
    if (!std::isfinite(v)) return false;
  return true;
}

namespace {
// A NaN or infinite angle fails here before the range tests. Because longitude may reach 360, both
// a -180..180 and a 0..360 convention pass: 350 passes, 361 fails.
bool AnglesOnGlobe(float latitude, float longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0f &&
         std::fabs(longitude) <= 360.0f;
}
}  // namespace

// A zero diameter passes; a negative one fails.
bool MoonFeatureRecordInRange(const MoonFeatureRecord& r) {
  return AnglesOnGlobe(r.latitude, r.longitude) && std::isfinite(r.diameter) && r.diameter >= 0.0f &&
         r.diameter <= 4000.0f;
}

// Only the angles are checked; the size and map fields are not.
bool MarsFeatureRecordInRange(const MarsFeatureRecord& r) { return AnglesOnGlobe(r.latitude, r.longitude); }

// The floats come back in the order CometRecordToBytes wrote them; GetText stops each text at its
// field width.
void CometRecordFromBytes(const uint8_t* in, CometRecord* r) {
  r->kind = GetU32(in + 0);
  GetText(r->name, in + 4, 32);
  r->orbitType = static_cast<char>(in[36]);
  std::memcpy(r->reserved1, in + 37, 3);
  GetText(r->designation, in + 40, 8);
  float* reals[] = {&r->perihelionDay, &r->epochJD, &r->workPerihelionJD, &r->workE, &r->workA, &r->workQ,
                    &r->workPeri, &r->workNode, &r->workIncl, &r->workEquinox, &r->q, &r->meanAnomaly,
                    &r->e, &r->peri, &r->node, &r->incl, &r->h, &r->g};
  for (size_t i = 0; i < sizeof reals / sizeof reals[0]; ++i) *reals[i] = GetF32(in + 48 + 4 * i);
  r->number = GetI16(in + 120);
  r->perihelionYear = GetI16(in + 122);
  r->perihelionMonth = GetI16(in + 124);
  r->reserved2 = GetI16(in + 126);
}

// No memset is needed: three 71-byte fields fill all 213 bytes with no gap.
void SatelliteRecordToBytes(const SatelliteRecord& r, uint8_t* out) {
  std::memcpy(out, r.nameLine, 71);
  std::memcpy(out + 71, r.line1, 71);
  std::memcpy(out + 142, r.line2, 71);
}

void SatelliteRecordFromBytes(const uint8_t* in, SatelliteRecord* r) {
  GetText(r->nameLine, in, 71);
  GetText(r->line1, in + 71, 71);
  GetText(r->line2, in + 142, 71);
}

// The texts fill bytes 0..63 and the two floats 64..71, so every one of the 72 bytes is written.
void EyepieceRecordToBytes(const EyepieceRecord& r, uint8_t* out) {
  std::memcpy(out, r.brandName, 28);
  std::memcpy(out + 28, r.brandCode, 4);
  std::memcpy(out + 32, r.eyepieceName, 32);
  PutF32(out + 64, r.focalLength);
  PutF32(out + 68, r.apparentField);
}

void EyepieceRecordFromBytes(const uint8_t* in, EyepieceRecord* r) {
  GetText(r->brandName, in, 28);
  GetText(r->brandCode, in + 28, 4);
  GetText(r->eyepieceName, in + 32, 32);
  r->focalLength = GetF32(in + 64);
  r->apparentField = GetF32(in + 68);
}

void LocationRecordToBytes(const LocationRecord& r, uint8_t* out) {
  // The memset matters here: gmtOffset ends at byte 58, so bytes 58..63 stay zero.
  std::memset(out, 0, kLocationRecordSize);
  std::memcpy(out, r.country, 21);
  std::memcpy(out + 21, r.countryCode, 3);
  std::memcpy(out + 24, r.town, 24);
  PutF32(out + 48, r.latitude);
  PutF32(out + 52, r.longitude);
  PutI16(out + 56, r.gmtOffset);
}

void LocationRecordFromBytes(const uint8_t* in, LocationRecord* r) {
  GetText(r->country, in, 21);
  GetText(r->countryCode, in + 21, 3);
  GetText(r->town, in + 24, 24);
  r->latitude = GetF32(in + 48);
  r->longitude = GetF32(in + 52);
  r->gmtOffset = GetI16(in + 56);
}

namespace {

// The 40-byte head shared by every object layout: four int32 values, five floats and two int16
// values. GetObjectHead reads the same offsets.
void PutObjectHead(const ObjectRecord& r, uint8_t* out) {
  PutI32(out + 0, r.catalog);
  PutI32(out + 4, r.number);
  PutI32(out + 8, r.kind);
  PutI32(out + 12, r.constellation);
  PutF32(out + 16, r.ra);
  PutF32(out + 20, r.dec);
  PutF32(out + 24, r.magnitude);
  PutF32(out + 28, r.size1);
  PutF32(out + 32, r.size2);
  PutI16(out + 36, r.extra);
  PutI16(out + 38, r.typeCode);
}

void GetObjectHead(const uint8_t* in, ObjectRecord* r) {
  r->catalog = GetI32(in + 0);
  r->number = GetI32(in + 4);
  r->kind = GetI32(in + 8);
  r->constellation = GetI32(in + 12);
  r->ra = GetF32(in + 16);
  r->dec = GetF32(in + 20);
  r->magnitude = GetF32(in + 24);
  r->size1 = GetF32(in + 28);
  r->size2 = GetF32(in + 32);
  r->extra = GetI16(in + 36);
  r->typeCode = GetI16(in + 38);
}

}  // namespace

// Size 44 writes the head and the distance in bytes 40..43, then stops, since 44 is below 64. Size
// 60 puts the name in 40..59 and drops the distance. Size 64 puts the distance at 40 and the name
// at 44.
void ObjectRecordToBytes(const ObjectRecord& r, uint8_t* out, size_t size) {
  std::memset(out, 0, size);
  PutObjectHead(r, out);
  if (size == kUserObjectOldSize) {
    std::memcpy(out + 40, r.name, 20);
    return;
  }
  PutF32(out + 40, r.distance);
  if (size >= kObjectRecordSize) std::memcpy(out + 44, r.name, 20);
}

// In the old layout the distance is set to 0, since the record has none. With size 44 the name is
// not read and keeps whatever the caller's struct held.
void ObjectRecordFromBytes(const uint8_t* in, ObjectRecord* r, size_t size) {
  GetObjectHead(in, r);
  if (size == kUserObjectOldSize) {
    r->distance = 0;
    GetText(r->name, in + 40, 20);
    return;
  }
  r->distance = GetF32(in + 40);
  if (size >= kObjectRecordSize) GetText(r->name, in + 44, 20);
}

void MoonFeatureRecordFromBytes(const uint8_t* in, MoonFeatureRecord* r) {
  r->type = GetI16(in);
  r->mapX = GetI16(in + 2);
  r->mapY = GetI16(in + 4);
  r->radius = GetI16(in + 6);
  r->latitude = GetF32(in + 8);
  r->longitude = GetF32(in + 12);
  r->diameter = GetF32(in + 16);
  GetText(r->name, in + 20, 24);
}

// Byte 43 is forced to NUL, so a name that fills all 24 bytes is cut to 23 on disk and always
// reads back terminated.
void MoonFeatureRecordToBytes(const MoonFeatureRecord& r, uint8_t* out) {
  std::memset(out, 0, kMoonFeatureRecordSize);
  PutI16(out, r.type);
  PutI16(out + 2, r.mapX);
  PutI16(out + 4, r.mapY);
  PutI16(out + 6, r.radius);
  PutF32(out + 8, r.latitude);
  PutF32(out + 12, r.longitude);
  PutF32(out + 16, r.diameter);
  std::memcpy(out + 20, r.name, 24);
  out[43] = 0;
}

void MarsFeatureRecordFromBytes(const uint8_t* in, MarsFeatureRecord* r) {
  GetText(r->name, in, 20);
  r->kind = GetI16(in + 20);
  r->mapX = GetI16(in + 22);
  r->mapY = GetI16(in + 24);
  r->size = GetI16(in + 26);
  r->latitude = GetF32(in + 28);
  r->longitude = GetF32(in + 32);
}

void MarsFeatureRecordToBytes(const MarsFeatureRecord& r, uint8_t* out) {
  std::memset(out, 0, kMarsFeatureRecordSize);
  std::memcpy(out, r.name, 20);
  // Same as the Moon record: the last name byte is forced to NUL, cutting a 20-character name to
  // 19.
  out[19] = 0;
  PutI16(out + 20, r.kind);
  PutI16(out + 22, r.mapX);
  PutI16(out + 24, r.mapY);
  PutI16(out + 26, r.size);
  PutF32(out + 28, r.latitude);
  PutF32(out + 32, r.longitude);
}

// The memset zeroes bytes 442 and 443, which lie between magnitudeTenths and choices.
void ObserverLogRecordToBytes(const ObserverLogRecord& r, uint8_t* out) {
  std::memset(out, 0, kObserverLogRecordSize);
  PutI32(out + 0, r.ident);
  PutI32(out + 4, r.listIndex);
  std::memcpy(out + 8, r.objectName, 20);
  PutI32(out + 28, r.year);
  PutI32(out + 32, r.month);
  PutI32(out + 36, r.day);
  PutI32(out + 40, r.hour);
  PutI32(out + 44, r.minute);
  PutF32(out + 48, r.ra);
  PutF32(out + 52, r.dec);
  PutI32(out + 56, r.moonPercent);
  PutI32(out + 60, r.sunAltitude);
  PutI32(out + 64, r.visualLimit);
  PutI32(out + 68, r.kind);
  PutI32(out + 72, r.magnitude);
  PutI32(out + 76, r.constellation);
  PutI32(out + 80, r.transparency);
  PutI32(out + 84, r.seeing);
  std::memcpy(out + 88, r.telescope, 20);
  std::memcpy(out + 108, r.location, 30);
  std::memcpy(out + 138, r.filter, 15);
  std::memcpy(out + 153, r.logText, 288);
  // One signed byte; the int8_t cast in ObserverLogRecordFromBytes restores a negative value such
  // as -7.
  out[441] = static_cast<uint8_t>(r.magnitudeTenths);
  for (int i = 0; i < 3; ++i) PutI32(out + 444 + 4 * i, r.choices[i]);
}

// Tenths outside -9..9 count as 0, so a damaged byte cannot move the result by a whole magnitude.
// For example, magnitude 7 with tenths 3 gives 7.3, and magnitude -2 with tenths -7 gives -2.7.
double ObserverLogMagnitude(const ObserverLogRecord& log) {
  const int tenths = log.magnitudeTenths >= -9 && log.magnitudeTenths <= 9 ? log.magnitudeTenths : 0;
  return log.magnitude + tenths / 10.0;
}

void SetObserverLogMagnitude(ObserverLogRecord* log, double magnitude) {
  // A non-finite or huge value is stored as 0; the bound also keeps lround and the int32 cast in
  // range.
  if (!std::isfinite(magnitude) || std::fabs(magnitude) > 1e6) magnitude = 0;
  // Division truncates toward zero, so both parts keep the value's sign. For 7.34, tenths is 73,
  // giving 7 and 3. For -2.66, tenths is -27, giving -2 and -7.
  const long tenths = std::lround(magnitude * 10.0);
  log->magnitude = static_cast<int32_t>(tenths / 10);
  log->magnitudeTenths = static_cast<int8_t>(tenths % 10);
}

void ObserverLogRecordFromBytes(const uint8_t* in, ObserverLogRecord* r) {
  r->ident = GetI32(in + 0);
  r->listIndex = GetI32(in + 4);
  GetText(r->objectName, in + 8, 20);
  r->year = GetI32(in + 28);
  r->month = GetI32(in + 32);
  r->day = GetI32(in + 36);
  r->hour = GetI32(in + 40);
  r->minute = GetI32(in + 44);
  r->ra = GetF32(in + 48);
  r->dec = GetF32(in + 52);
  r->moonPercent = GetI32(in + 56);
  r->sunAltitude = GetI32(in + 60);
  r->visualLimit = GetI32(in + 64);
  r->kind = GetI32(in + 68);
  r->magnitude = GetI32(in + 72);
  r->constellation = GetI32(in + 76);
  r->transparency = GetI32(in + 80);
  r->seeing = GetI32(in + 84);
  GetText(r->telescope, in + 88, 20);
  GetText(r->location, in + 108, 30);
  GetText(r->filter, in + 138, 15);
  GetText(r->logText, in + 153, 288);
  r->magnitudeTenths = static_cast<int8_t>(in[441]);
  for (int i = 0; i < 3; ++i) r->choices[i] = GetI32(in + 444 + 4 * i);
}

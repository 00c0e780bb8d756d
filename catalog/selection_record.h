// One entry of the selection list (76 bytes on disk, the record of ".lst"
// files). Only the struct lives here; the list itself is the selection module's.
#pragma once

#include <cstdint>

struct SelectionRecord {
  char label[15] = {};        // 0  at most 14 characters
  uint8_t noPlace = 0;        // 15 1: a body with no place at the list's time (outside its theory)
  int32_t number = 0;         // 16 -1 marks an empty slot
  int16_t index = 0;          // 20 position in its own list
  int16_t catalog = 0;        // 22 CatalogId
  int16_t kind = 0;           // 24 ObjectKind
  int16_t constellation = 0;  // 26
  float ra = 0;               // 28 hours
  float dec = 0;              // 32 degrees
  int32_t viewX = 0, viewY = 0, viewZ = 0;  // 36 chart projection
  int16_t size1 = 0;          // 48
  int16_t size2 = 0;          // 50
  int16_t category = 0;       // 52 ObjectCategory
  int8_t extra = 0;           // 54 low 8 bits of the object's extra
  int8_t typeCode = 0;        // 55 low 8 bits of the object's class code
  int32_t magnitude = 0;      // 56 tenths
  int32_t screenX = 0, screenY = 0;  // 60
  int16_t offChart = 0;       // 68
  int16_t forceShown = 0;     // 70
  float distance = 0;         // 72
};
constexpr unsigned kSelectionRecordSize = 76;

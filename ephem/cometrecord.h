// The comet and minor-planet record ("pl11") the orbit solvers work on. A
// leaf: the comet database of catalog/ reads and writes it (catalog/records.h),
// the solvers of ephem/comet.h compute from it.
#pragma once

#include <cstddef>
#include <cstdint>

// 128 bytes on disk, little-endian.
struct CometRecord {
    uint32_t kind = 0;              // 0   ObjectKind row: 13 comet, 18 minor planet
    char name[32] = {};             // 4   designation and name
    char orbitType = 0;             // 36  comet orbit type letter; 0 for minor planets
    char reserved1[3] = {};         // 37
    char designation[8] = {};       // 40  provisional designation of a comet
    float perihelionDay = 0;        // 48  day of month of perihelion, with fraction
    float epochJD = 0;              // 52  osculation epoch (minor planets), 0 for comets
    float workPerihelionJD = 0;     // 56  work area filled by readers
    float workE = 0;                // 60
    float workA = 0;                // 64  semi-major axis of a minor-planet line
    float workQ = 0;                // 68
    float workPeri = 0;             // 72
    float workNode = 0;             // 76
    float workIncl = 0;             // 80
    float workEquinox = 0;          // 84
    float q = 0;                    // 88  perihelion distance (AU)
    float meanAnomaly = 0;          // 92  degrees (minor planets)
    float e = 0;                    // 96
    float peri = 0;                 // 100 argument of perihelion (deg, J2000)
    float node = 0;                 // 104 ascending node (deg, J2000)
    float incl = 0;                 // 108 inclination (deg, J2000)
    float h = 0;                    // 112 absolute magnitude
    float g = 0;                    // 116 slope G, or the comet's K
    int16_t number = 0;             // 120 periodic comet or minor-planet number
    int16_t perihelionYear = 0;     // 122
    int16_t perihelionMonth = 0;    // 124
    int16_t reserved2 = 0;          // 126
};

constexpr size_t kCometRecordSize = 128;
constexpr uint32_t kKindComet = 13;
constexpr uint32_t kKindMinorPlanet = 18;

// Element sets shared by the satellite tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct SatelliteRecord;

namespace satfix {

// A 69-column element line: blanks, with each text placed at its 1-based column.
inline std::string MakeLine(const std::vector<std::pair<int, const char*>>& fields) {
  std::string line(69, ' ');
  for (const auto& [column, text] : fields) {
    std::string t(text);
    line.replace(column - 1, t.size(), t);
  }
  return line;
}

// The test set 88888 of the classic propagation report (its printed checksums
// do not verify, so it is built column by column).
inline std::string Line1_88888() {
  return MakeLine({{1, "1 88888U"},
                   {19, "80275.98708465"},
                   {34, " .00073094"},
                   {45, " 13844-3"},
                   {54, " 66816-4"},
                   {63, "0"},
                   {68, "8"}});
}
inline std::string Line2_88888() {
  return MakeLine({{1, "2 88888"},
                   {9, " 72.8435"},
                   {18, "115.9689"},
                   {27, "0086731"},
                   {35, " 52.6988"},
                   {44, "110.5714"},
                   {53, "16.05824518"},
                   {66, "105"}});
}

// Vanguard 1, a near-earth orbit with e = 0.186.
constexpr const char* kLine1_00005 =
    "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
constexpr const char* kLine2_00005 =
    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";

// The International Space Station in September 2008.
constexpr const char* kLine1_ISS =
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
constexpr const char* kLine2_ISS =
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

// Molniya 2-14, a 12-hour orbit of the deep-space kind (half-day resonance).
constexpr const char* kLine1_08195 =
    "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813";
constexpr const char* kLine2_08195 =
    "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656";

// A low satellite with strong drag that decays 55 minutes after its epoch
// (2005 day 333.02012661).
constexpr const char* kLine1_28872 =
    "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534";
constexpr const char* kLine2_28872 =
    "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708";

// A stored record of a name and two element lines.
SatelliteRecord MakeRecord(const char* name, const char* line1, const char* line2);

// The ISS set with its epoch moved to 2008 day 264.5 (12:00:00 UT on
// 20 September, JD 2454730.0), so that whole-second times hit exact ages.
// A record that lives for the whole test run.
SatelliteRecord* NoonEpochRecord();

}  // namespace satfix

// The ephemeris assistant through the real program: the object it opens on,
// its start and step, the date drag, the now button and the table's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/moment.h"
#include "state/observer.h"
#include "state/prefs.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/prefpages.h"
#include "app/controls.h"
#include "assist/ephemeris.h"
#include "assist/orbitstate.h"
#include "assist/ui/ephemeris_form.h"
#include "catalog/object.h"
#include "catalog/stars.h"
#include "catalog/tables.h"
#include "catalog/ui/finder.h"
#include "chart/view.h"
#include "platform/win/headless.h"
#include "tests/assistui/assist_fixture.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/ui_fixture.h"

using namespace platform;

namespace {

class EphemerisFormTest : public assisttest::AssistTest {
 protected:
  static void Drag(int fromY, int toY) {
    HWND form = GetActiveForm();
    SendMessage(form, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(100, fromY));
    SendMessage(form, WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(100, toY));
    SendMessage(form, WM_LBUTTONUP, 0, MakeLParam(100, toY));
    RunUntilIdle();
  }
  // Jupiter's table from 2024-03-05 21:30, opened afresh at 96 and then at
  // 192 dpi; `body` looks at each.
  template <class Body>
  void OnJupitersTableAtEachDensity(Body body) {
    for (int dpi : {96, 192}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi");
      StartProgram(dpi);
      ClearSelectedObject();
      OpenEphemeris(5, kCatPlanet, 2024, 3, 5, 21, 30);
      RunUntilIdle();
      body();
      TearDown();
      SetUp();
    }
  }
};

TEST_F(EphemerisFormTest, WithNothingSelectedItShowsTheSunAndLeavesItSelected) {
  StartProgram();
  ClearSelectedObject();
  formtest::Open(kEphemerisAssistantFormId);
  EXPECT_EQ(formtest::Text(kEphTitle), "EphemerisAssistant");
  EXPECT_EQ(ephemerisCatalog, kCatPlanet);
  EXPECT_EQ(ephemerisIndex, 0);
  EXPECT_EQ(IsObjectSelected(), 1);
  EXPECT_EQ(selectedObject.catalog, kCatPlanet);
  EXPECT_EQ(selectedObject.number, 0);
  // A 320-pixel screen holds twelve rows; they start on today's date.
  EXPECT_EQ(ephemerisRowsDrawn, 12);
  EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), "7d");
  EXPECT_EQ(assisttest::PopupText(kEphModeTrigger), "Rise/Set");
  EXPECT_EQ(ephemerisStart.day, 5);
  EXPECT_EQ(ephemerisStart.month, 3);
}

TEST_F(EphemerisFormTest, ShowersOpenOnTheirPeakOneDayAStep) {
  StartProgram();
  struct Case {
    int catalog, index;
    int day, month;
    const char* step;
    int rows;
  };
  const Case cases[] = {
      {kCatMeteor, 67, 14, 12, "1d", 4},   // Geminids: 14..17 December
      {kCatMeteor, 10, 1, 2, "1d", 12},    // February Leonids: no peak, their first day
      {kCatMeteor, 68, 20, 12, "1d", 12},  // Coma Berenicids, active into January
      {kCatPlanet, 5, 5, 3, "7d", 12},     // Jupiter: today
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ClearSelectedObject();
    OpenEphemeris(c.index, c.catalog, 2024, 3, 5, 21, 30);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    EXPECT_EQ(ephemerisCatalog, c.catalog);
    EXPECT_EQ(ephemerisIndex, c.index);
    EXPECT_EQ(ephemerisStart.year, 2024);
    EXPECT_EQ(ephemerisStart.month, c.month);
    EXPECT_EQ(ephemerisStart.day, c.day);
    EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), c.step);
    EXPECT_EQ(ephemerisRowsDrawn, c.rows);
    // The table's start is its own: the program's moment stays.
    EXPECT_EQ(ProgramMoment().month, 3);
    EXPECT_EQ(ProgramMoment().day, 5);
  }
  // The help follows the mode.
  formtest::ClearAlerts();
  formtest::Tap(kEphHelpButton);
  EXPECT_TRUE(formtest::AlertContaining("\x95 Display the rise and set ephemeris of an object."));
  formtest::Pick(kEphModeTrigger, kEphModeList, 1);
  EXPECT_EQ(ephemerisMode, ephemerisPosition);
  formtest::ClearAlerts();
  formtest::Tap(kEphHelpButton);
  EXPECT_TRUE(formtest::AlertContaining("\x95 Display the position ephemeris of an object."));
  formtest::Pick(kEphStepTrigger, kEphStepList, 8);
  EXPECT_EQ(ephemerisStepIndex, 8);
  EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), "90d");
}

TEST_F(EphemerisFormTest, DragsMoveTheStartByTenPixelsADayAndNowTakesTheClock) {
  StartProgram();
  ClearSelectedObject();
  formtest::Open(kEphemerisAssistantFormId);
  ASSERT_EQ(ephemerisStart.day, 5);
  Drag(100, 109);
  EXPECT_EQ(ephemerisStart.day, 5);
  Drag(100, 125);
  EXPECT_EQ(ephemerisStart.day, 7);
  Drag(125, 95);
  EXPECT_EQ(ephemerisStart.day, 4);
  // The start is the table's own: the program's time is still the clock's,
  // and the chart keeps its time.
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().day, 5);
  chartTimeCache[2] = 0;
  EXPECT_EQ(formtest::Text(kEphTimeLabel), "21:30 set");
  // Now: the device clock, for the table alone.
  formtest::Tap(kEphNowButton);
  EXPECT_EQ(ephemerisStart.day, 5);
  EXPECT_EQ(ephemerisStart.hour, 21);
  EXPECT_EQ(ephemerisStart.minute, 30);
  EXPECT_EQ(formtest::Text(kEphTimeLabel), "21:30 LT");
  EXPECT_EQ(chartTimeCache[2], 0);
}

TEST_F(EphemerisFormTest, TheDateBoxMovesTheStartAlone) {
  StartProgram();
  ClearSelectedObject();
  formtest::Open(kEphemerisAssistantFormId);
  chartTimeCache[0] = 0;
  // Inside the box: year 2025, then Done.
  uitest::ModalProbe probe([] {
    HWND dialog = GetActiveForm();
    RunUntilIdle();
    SetListSelection(dtYearList, 2025 - 1885);  // the list starts at 1885
    SendMessage(dialog, WM_COMMAND, MakeWParam(dtYearTrigger, dtYearList), 0);
    SendMessage(dialog, WM_COMMAND, cmdTitleTap, 0);
  });
  formtest::Tap(kEphDateLabel);
  ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
  EXPECT_EQ(ephemerisStart.year, 2025);
  EXPECT_EQ(ephemerisStart.day, 5);
  EXPECT_NE(formtest::Text(kEphDateLabel).find("2025"), std::string::npos);
  EXPECT_EQ(ephemerisRowsDrawn, 12);
  // Neither the program's moment nor the chart's time moved.
  EXPECT_EQ(ProgramMoment().year, 2024);
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(chartTimeCache[0], 0);
  // Left and opened again without a change of the program's state, the
  // table keeps its own start; after one, it starts at the program's moment.
  formtest::Open(kHomeFormId);
  formtest::Open(kEphemerisAssistantFormId);
  EXPECT_EQ(ephemerisStart.year, 2025);
  SetProgramMoment(2026, 7, 14, 22, 0, 0);
  formtest::Open(kEphemerisAssistantFormId);
  EXPECT_EQ(ephemerisStart.year, 2026);
  EXPECT_EQ(ephemerisStart.month, 7);
  EXPECT_EQ(formtest::Text(kEphTimeLabel), "22:00 set");
}

TEST_F(EphemerisFormTest, TheFindersEphemerisButtonOpensItOnTheChosenObject) {
  StartProgram();
  OpenFinder(kHomeFormId, kCatMeteor);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kFinderAssistantFormId);
  formtest::Pick(kFinderObjectTrigger, kFinderObjectList, 40);  // the Perseids
  ASSERT_EQ(finderObjectChosen, 1);
  formtest::Tap(kFinderEphemerisButton);
  ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
  EXPECT_EQ(ephemerisCatalog, kCatMeteor);
  EXPECT_EQ(ephemerisIndex, 40);
  EXPECT_EQ(ephemerisStart.day, 12);
  EXPECT_EQ(ephemerisStart.month, 8);
  EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), "1d");
}

TEST_F(EphemerisFormTest, TheFindersCometRowsAreTheOrbitAssistantsRecord) {
  StartProgram();
  OpenFinder(kHomeFormId, kCatComet);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kFinderAssistantFormId);
  orbitCometIndex = -1;
  formtest::Pick(kFinderObjectTrigger, kFinderObjectList, 4);
  ASSERT_EQ(finderObjectChosen, 1);
  EXPECT_EQ(orbitCometIndex, 4);
  formtest::Tap(kFinderEphemerisButton);
  ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
  EXPECT_EQ(ephemerisCatalog, kCatComet);
  EXPECT_EQ(ephemerisIndex, 4);
  EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), "7d");
  EXPECT_EQ(ephemerisRowsDrawn, 12);
}

// Public reference: a star culminates at 90 - |latitude - declination|; Vega
// (declination +38.78) at Lyon (45.75 N) about 83.0 degrees.
TEST_F(EphemerisFormTest, VegaCulminatesAtEightyThreeDegreesOverLyon) {
  StartProgram();
  int vega = -1;
  for (int k = 0; k < NumBrightStarNames() && vega < 0; ++k) {
    char name[kSelectedNameSize];
    ObjectRecord o;
    if (ResolveObject(kCatBrightStars, k, &o, name, nullptr, 0, nullptr) && std::strcmp(name, "Vega") == 0) vega = k;
  }
  ASSERT_GE(vega, 0);
  ClearSelectedObject();
  OpenEphemeris(vega, kCatBrightStars, 2024, 3, 5, 21, 30);
  RunUntilIdle();
  ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
  std::vector<EphemerisRow> rows;
  ASSERT_TRUE(BuildEphemerisRows(ephemerisStart, ProgramOptions(), 3, 0, &rows, nullptr, nullptr));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NEAR(rows[0].transitAltitude, 83.0, 0.1);
  // A week later it culminates 28 minutes earlier (sidereal day).
  double earlier = rows[0].transit - rows[1].transit;
  EXPECT_NEAR(earlier * 60.0, 27.5, 1.5);
}

// The table's columns are measured in the font the screen's dpi gives: at
// 192 dpi the last one used to run past the right edge. The edge's pixel
// column shows only the bands, in both modes and at both densities.
TEST_F(EphemerisFormTest, TheLastColumnEndsInsideTheScreen) {
  OnJupitersTableAtEachDensity([] {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode);
      if (mode == 1) formtest::Pick(kEphModeTrigger, kEphModeList, 1);
      ASSERT_EQ(ephemerisRowsDrawn, 12);
      const int x = ephemerisDisplayWidth - 1;
      const int row = static_cast<int>(20 * screenScaleY), top = static_cast<int>(50 * screenScaleY);
      const int heading = static_cast<int>(37 * screenScaleY);
      int marked = 0;
      for (int y = heading; y < top; ++y) marked += ScreenPixel(x, y) != ScreenPixel(x, heading);
      for (int r = 0; r < ephemerisRowsDrawn; ++r) {
        const int band = top + r * row;
        for (int y = band; y < band + row; ++y) marked += ScreenPixel(x, y) != ScreenPixel(x, band);
      }
      EXPECT_EQ(marked, 0) << "text reaches the screen's last pixel column";
    }
  });
}

// The Rise/Set table's times are the place's local ones, and its headings
// say so once, on the last time column; the Position table shows no time.
// Each heading is whole on the screen, at both densities.
TEST_F(EphemerisFormTest, TheRiseSetHeadingsSayTheTimesAreLocal) {
  OnJupitersTableAtEachDensity([] {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode);
      const int top = static_cast<int>(37 * screenScaleY), rows = static_cast<int>(50 * screenScaleY);
      std::vector<std::string> headings, scaled;
      for (const TextDrawn& t :
           everypage::TextsDrawnDuring([mode] { formtest::Pick(kEphModeTrigger, kEphModeList, mode); })) {
        if (t.cell.top < top || t.cell.top >= rows) continue;
        headings.push_back(t.text);
        if (t.text.find("LT") != std::string::npos || t.text.find("UT") != std::string::npos) {
          scaled.push_back(t.text);
          EXPECT_LE(t.cell.right, ephemerisDisplayWidth) << t.text;
        }
      }
      EXPECT_EQ(headings.size(), 7u);
      EXPECT_EQ(scaled, mode == 0 ? std::vector<std::string>{"Set LT"} : std::vector<std::string>{});
    }
  });
}

// The start time at the foot is the place's local time and says so; it is
// whole in its box, beside the date's, at both densities.
TEST_F(EphemerisFormTest, TheStartTimeSaysItIsLocal) {
  OnJupitersTableAtEachDensity([] {
    // Whole: drawn as it stands, not cut short to "21:3...".
    EXPECT_TRUE(everypage::DrawsTextContaining("21:30 LT", [] { everypage::PaintAfresh(GetActiveForm()); }));
    EXPECT_TRUE(everypage::DrawsTextContaining("03/05/2024", [] { everypage::PaintAfresh(GetActiveForm()); }));
    EXPECT_EQ(everypage::TextsCutOrCovered(GetActiveForm()), "");
    // The narrower step box still holds its widest row, clear of the date.
    int stepRight = -1;
    for (const TextDrawn& t : everypage::TextsDrawnDuring(
             [] { formtest::Pick(kEphStepTrigger, kEphStepList, kEphemerisStepCount - 1); }))
      if (t.text == "90d") stepRight = t.cell.right;
    EXPECT_GT(stepRight, 0);
    EXPECT_LE(stepRight, GetWindowRect(formtest::Control(kEphDateLabel)).left);
  });
}

// The numbers at the start of a cell's text ("08:36", "08h36", "-5\xB0"),
// the sign of a leading "-" on the first.
std::vector<int> NumbersIn(const std::string& text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    const size_t start = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = 10 * value + (text[i++] - '0');
    out.push_back(start > 0 && text[start - 1] == '-' && out.empty() ? -value : value);
  }
  return out;
}

// A row of PyEphem's tables (data/moon_sun_table_reference.py): the body,
// the local date, the rise, transit and set in local hours (-1: none that
// day) and the altitude at the transit.
using TableReference = assisttest::MoonSunReference;

// The open table's rows, as drawn and as computed, against PyEphem's for its
// body, one reference a row from the first: the rise, transit and set are
// computed within a minute of them and shown to the nearest minute, not cut to
// it (a set at 21:10:50 read 21:10); the altitude at transit is within half a
// degree, shown in whole degrees. A day without an event shows "-" for it, and
// a day without a transit "-" for the altitude at the transit too.
void ExpectTheRowsOf(const std::vector<TableReference>& references) {
  const int top = static_cast<int>(50 * screenScaleY), step = static_cast<int>(20 * screenScaleY);
  std::vector<std::vector<std::string>> cells(references.size());
  for (const TextDrawn& t : everypage::TextsDrawnDuring([] { everypage::PaintAfresh(GetActiveForm()); })) {
    const int row = t.cell.top < top ? -1 : (t.cell.top - top) / step;
    if (row >= 0 && row < static_cast<int>(cells.size())) cells[row].push_back(t.text);
  }
  std::vector<EphemerisRow> rows;
  ASSERT_TRUE(BuildEphemerisRows(ephemerisStart, ProgramOptions(), static_cast<int>(references.size()), 0, &rows,
                                 nullptr, nullptr));
  ASSERT_EQ(rows.size(), references.size());
  for (size_t row = 0; row < references.size(); ++row) {
    const TableReference& want = references[row];
    SCOPED_TRACE(testing::Message() << want.year << "-" << want.month << "-" << want.day);
    ASSERT_EQ(rows[row].day, want.day);
    // Date, magnitude, constellation, rise, transit, altitude, set.
    ASSERT_EQ(cells[row].size(), 7u);
    const double wanted[3] = {want.rise, want.transit, want.set};
    const double computed[3] = {rows[row].rise, rows[row].transit, rows[row].set};
    const std::string shown[3] = {cells[row][3], cells[row][4], cells[row][6]};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "event " << k << " shown " << shown[k] << ", PyEphem " << wanted[k]);
      if (wanted[k] < 0) {
        EXPECT_EQ(shown[k], "-");
        continue;
      }
      const auto minutesApart = [](double a, double b) {
        double off = a - b;
        if (off > 720) off -= 1440;
        if (off < -720) off += 1440;
        return std::fabs(off);
      };
      // Computed within a minute, shown to the nearest minute: the shown
      // minute is PyEphem's own, or the one beside it.
      EXPECT_LE(minutesApart(computed[k] * 60.0, wanted[k] * 60.0), 1.0);
      const std::vector<int> hm = NumbersIn(shown[k]);
      ASSERT_GE(hm.size(), 2u);
      EXPECT_EQ(minutesApart(hm[0] * 60 + hm[1], std::round(computed[k] * 60.0)), 0.0);
      EXPECT_LE(minutesApart(hm[0] * 60 + hm[1], std::round(wanted[k] * 60.0)), 1.0);
    }
    if (want.transit < 0) {
      EXPECT_EQ(cells[row][5], "-");
      continue;
    }
    const std::vector<int> altitude = NumbersIn(cells[row][5]);
    ASSERT_FALSE(altitude.empty()) << cells[row][5];
    EXPECT_NEAR(rows[row].transitAltitude, want.altitude, 0.5);
    EXPECT_EQ(altitude[0], std::lround(want.altitude)) << cells[row][5];
  }
}

// PyEphem's Sun and Moon at Paris over twelve weeks from 2026-12-14 (upper
// limb, refraction): the altitude at transit is the Moon's own place at its
// transit from the site, not its place at the table's time (23 for 26.8).
TEST_F(EphemerisFormTest, TheSunsAndMoonsRowsAgreeWithPyEphemAtParis) {
  const std::vector<TableReference>& references = assisttest::MoonSunReferences();
  assisttest::PlaceAtParis();
  StartProgram();
  ASSERT_NEAR(currentLocation.latitude, 48.8566, 1e-4);
  ASSERT_EQ(currentLocation.gmtOffset, 60);
  for (int body : {0, 1}) {
    SCOPED_TRACE(body == 0 ? "Sun" : "Moon");
    ClearSelectedObject();
    OpenEphemeris(body, kCatPlanet, 2026, 12, 14, 0, 0);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    std::vector<TableReference> rows;
    for (const TableReference& r : references)
      if (r.body == body) rows.push_back(r);
    ExpectTheRowsOf(rows);
  }
}

// PyEphem's Moon on twelve days in a row at Sydney and New York, with days
// without a set, a transit or a rise: each shows "-" in every column of the
// missing event, not a figure of another moment (the transit's altitude read
// 28 at Sydney on 2026-12-24 and 77 at New York on 2026-12-23).
TEST_F(EphemerisFormTest, ADayWithoutAnEventShowsNoFigureForIt) {
  struct PlaceReference {
    int place, body, year, month, day;
    double rise, transit, set, altitude;
  };
  const PlaceReference references[] = {
#include "data/moon_empty_days_reference.inc"
  };
  struct Place {
    const char* name;
    float latitude, longitude;  // west positive
    int height, zone;
  };
  const Place places[] = {{"Sydney", -33.8688f, -151.2093f, 58, 600}, {"New York", 40.7128f, 74.0060f, 10, -300}};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(places[p].name);
    std::vector<TableReference> rows;
    for (const PlaceReference& r : references)
      if (r.place == p) rows.push_back({r.body, r.year, r.month, r.day, r.rise, r.transit, r.set, r.altitude});
    ASSERT_EQ(rows.size(), 12u);
    std::snprintf(currentLocation.name, sizeof currentLocation.name, "%s", places[p].name);
    SetLocationLatitude(places[p].latitude);
    currentLocation.longitude = places[p].longitude;
    currentLocation.height = static_cast<int16_t>(places[p].height);
    currentLocation.gmtOffset = static_cast<int16_t>(places[p].zone);
    StartProgram();
    ClearSelectedObject();
    OpenEphemeris(1, kCatPlanet, rows[0].year, rows[0].month, rows[0].day, 0, 0);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    formtest::Pick(kEphStepTrigger, kEphStepList, 0);  // a day a row
    ASSERT_EQ(currentLocation.gmtOffset, places[p].zone);
    ExpectTheRowsOf(rows);
    TearDown();
    SetUp();
  }
}

// The rise, transit and set of a planet are found from its places without
// the refraction, whose share the standard altitude holds: choosing "Topo +
// Refract" instead of "Topocentric" on the Correction page moves none of
// Jupiter's rows (they moved when the places were refracted too).
TEST_F(EphemerisFormTest, APlanetsRowsStayWhenTheCorrectionAddsTheRefraction) {
  prefs.correctionMode = kCorrectionTopocentric;
  StartProgram();
  const auto table = [] {
    ClearSelectedObject();
    OpenEphemeris(5, kCatPlanet, 2026, 12, 14, 21, 30);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    std::vector<EphemerisRow> rows;
    EXPECT_TRUE(BuildEphemerisRows(ephemerisStart, ProgramOptions(), 12, 0, &rows, nullptr, nullptr));
    std::vector<std::string> texts;
    for (const TextDrawn& t : everypage::TextsDrawnDuring([] { everypage::PaintAfresh(GetActiveForm()); }))
      texts.push_back(t.text);
    return std::make_pair(rows, texts);
  };
  const auto topocentric = table();
  formtest::Open(kHomeFormId);
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 2);
  ASSERT_EQ(GetActiveFormId(), kPref1FormId);
  formtest::Pick(kCorrectionTrigger, kCorrectionList, 3);
  SendMessage(GetActiveForm(), WM_COMMAND, static_cast<WPARAM>(cmdTitleTap), 0);
  RunUntilIdle();
  ASSERT_EQ(prefs.correctionMode, kCorrectionTopocentricRefr);
  const auto refracted = table();
  ASSERT_EQ(refracted.first.size(), 12u);
  ASSERT_EQ(topocentric.first.size(), 12u);
  for (size_t r = 0; r < 12; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(refracted.first[r].rise, topocentric.first[r].rise);
    EXPECT_EQ(refracted.first[r].transit, topocentric.first[r].transit);
    EXPECT_EQ(refracted.first[r].set, topocentric.first[r].set);
    EXPECT_EQ(refracted.first[r].transitAltitude, topocentric.first[r].transitAltitude);
  }
  EXPECT_EQ(refracted.second, topocentric.second);
}

// A step chosen stays: built again in place (a turned screen, the night mode
// turned on, which changes no result) the table keeps it and its start;
// opened again from elsewhere it keeps the step, and another object starts at
// seven days.
TEST_F(EphemerisFormTest, TheChosenStepStaysWhenTheFormIsBuiltAgain) {
  StartProgram();
  ClearSelectedObject();
  OpenEphemeris(5, kCatPlanet, 2024, 3, 5, 21, 30);
  RunUntilIdle();
  formtest::Pick(kEphStepTrigger, kEphStepList, 6);  // 30d
  Drag(100, 130);  // three days on: 8 March
  ASSERT_EQ(ephemerisStart.day, 8);
  struct Case {
    const char* how;
    int startDay, secondMonth, secondDay;
  } cases[] = {{"turned screen", 8, 4, 7}, {"night mode", 8, 4, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (std::string(c.how) == "turned screen") {
      SendMessage(GetActiveForm(), WM_SETTINGCHANGE, kSettingScreenRotated, 0);
    } else {
      prefs.nightMode = 1;
      SwitchToForm(GetActiveFormId());
    }
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), "30d");
    EXPECT_EQ(ephemerisStepIndex, 6);
    EXPECT_EQ(ephemerisStart.day, c.startDay);
    std::vector<EphemerisRow> rows;
    ASSERT_TRUE(BuildEphemerisRows(ephemerisStart, ProgramOptions(), 2, 0, &rows, nullptr, nullptr));
    EXPECT_EQ(rows[1].month, c.secondMonth);
    EXPECT_EQ(rows[1].day, c.secondDay);
  }
  SwitchToForm(kHomeFormId);
  RunUntilIdle();
  formtest::Open(kEphemerisAssistantFormId);
  EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), "30d");
  OpenEphemeris(4, kCatPlanet, 2024, 3, 5, 21, 30);
  RunUntilIdle();
  EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), "7d");
}

TEST_F(EphemerisFormTest, Screens) {
  for (int mode : {0, 1})
    formtest::Screenshot("ephemeris", mode == 0 ? "riseset" : "position",
                         [&](const formtest::ScreenMode& m, const formtest::Shoot&) {
                           StartIn(m);
                           ClearSelectedObject();
                           OpenEphemeris(5, kCatPlanet, 2024, 3, 5, 21, 30);
                           ephemerisMode = mode;
                           RunUntilIdle();
                           EphemerisDraw();
                           SaveScreen();
                         });
  // Pluto's table running past the end of its series.
  formtest::Screenshot("ephemeris", "pastseries", [&](const formtest::ScreenMode& m, const formtest::Shoot&) {
    StartIn(m);
    ClearSelectedObject();
    OpenEphemeris(9, kCatPlanet, 2099, 12, 3, 21, 30);
    RunUntilIdle();
  });
}

}  // namespace

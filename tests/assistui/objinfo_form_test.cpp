// The object information form through the real program: the page and entry
// of the current object, what the page shows, GoTo and the chart centring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "state/moment.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "state/alert.h"
#include "assist/ui/compass_form.h"
#include "app/customctl.h"
#include "app/datetime.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/widgets.h"
#include "assist/ephemeris.h"
#include "assist/objinfo.h"
#include "assist/orbitstate.h"
#include "assist/ui/ephemeris_form.h"
#include "assist/ui/objinfo_form.h"
#include "astro/altaz.h"
#include "astro/angletext.h"
#include "state/observer.h"
#include "astro/constellation.h"
#include "astro/sidereal.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "catalog/selection.h"
#include "catalog/stars.h"
#include "chart/chartform.h"
#include "chart/taps.h"
#include "chart/view.h"
#include "platform/serial/serial_port.h"
#include "scope/align.h"
#include "scope/serial.h"
#include "solarsys/ui/saturn_view.h"
#include "tests/assistui/assist_fixture.h"
#include "tests/support/forms/every_page.h"
#include "tests/support/forms/sky_map_star.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/lx200_peer.h"
#include "tests/support/scope_sim.h"

using namespace platform;

namespace {

constexpr double kLyonLatitude = 45.75;
constexpr double kLyonLongitude = -4.85;  // west positive

class ObjInfoTest : public assisttest::AssistTest {
 protected:
  // The form on a page at an entry, nothing selected in the Finder.
  static void ShowEntry(int page, int number) {
    ClearSelectedObject();
    currentSelection = -1;
    objInfoPage = page;
    objInfoIndex = objInfoNumber = number;
    formtest::Open(kObjectInfoFormId);
  }
  // The form on the Finder's object.
  static void ShowSelected(const ObjectRecord& o) {
    currentSelection = -1;
    SetSelectedObject(&o, o.number);
    formtest::Open(kObjectInfoFormId);
  }
  static void Key(int key) {
    SendMessage(GetActiveForm(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    RunUntilIdle();
  }
  // A point of the sky at that altitude (on the eastern side, declination
  // dec) at a local moment of Lyon.
  static ObjectRecord PointAt(double altitude, double dec, int y, int mo, int d, int h, int mi, int s) {
    const double rad = M_PI / 180.0, lat = kLyonLatitude * rad;
    const double cosH = (std::sin(altitude * rad) - std::sin(lat) * std::sin(dec * rad)) /
                        (std::cos(lat) * std::cos(dec * rad));
    const double hourAngle = std::acos(cosH) / rad / 15.0;
    double ra = LocalSiderealTime(y, mo, d, h, mi, s, kLyonLongitude, 60) + hourAngle;
    if (ra >= 24) ra -= 24;
    ObjectRecord o;
    o.catalog = kCatNgc;
    o.number = 9999;
    o.kind = 2;
    o.ra = static_cast<float>(ra);
    o.dec = static_cast<float>(dec);
    o.magnitude = 9;
    o.size1 = o.size2 = 1;
    SetObjectName(&o, "Test point");
    return o;
  }
};

// The largest objects' sizes show whole in the size box (M31's 178' x 70',
// not "177'49x6..."), at 96 and 192 dpi, and nothing else on the page is cut.
TEST_F(ObjInfoTest, TheSizeOfTheLargestObjectsShowsWhole) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    StartProgram(dpi);
    ShowEntry(objInfoMessier, 31);
    ASSERT_STREQ(objInfoName, "M31, NGC224");
    EXPECT_EQ(formtest::Text(kObjInfoSizeField), "178'x70'");
    EXPECT_EQ(everypage::TextsCutOrCovered(GetActiveForm()), "");
    StopProgram();
  }
}

TEST_F(ObjInfoTest, HomeFindAndSetInfoObjectChooseThePageAndTheEntry) {
  StartProgram();
  formtest::Tap(homeFind);
  ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
  EXPECT_EQ(formtest::Text(kObjInfoTitleCtl), "ObjectInfo");
  EXPECT_EQ(assisttest::PopupText(kObjInfoPageTrigger), "Messier");

  // M31 as the catalogs hand it over: its Messier page and entry.
  ObjectRecord m31;
  m31.catalog = kCatMessier;
  m31.number = 31;
  SetInfoObject(&m31, kCategoryMessier);
  formtest::Open(kObjectInfoFormId);
  EXPECT_EQ(objInfoPage, objInfoMessier);
  EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "M31, NGC224");
  EXPECT_STREQ(objInfoName, "M31, NGC224");
  EXPECT_EQ(objInfoSymbol, 3030);
  EXPECT_EQ(GetListSelection(kObjInfoObjectList), 30);
  EXPECT_EQ(currentObject.catalog, kCatNgc);
  EXPECT_EQ(currentObject.number, 224);
  EXPECT_EQ(formtest::Text(kObjInfoConstField), "And");

  // A Hipparcos star shows on the Finder page under its name.
  ObjectRecord regulus;
  regulus.catalog = kCatHip;
  regulus.number = 49669;
  regulus.kind = 30;
  regulus.ra = 10.1395f;
  regulus.dec = 11.967f;
  regulus.magnitude = 1.35f;
  SetObjectName(&regulus, "Regulus");
  SetInfoObject(&regulus, kCategoryStar);
  formtest::Open(kObjectInfoFormId);
  EXPECT_EQ(assisttest::PopupText(kObjInfoPageTrigger), "Finder");
  EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "Regulus");
  EXPECT_EQ(formtest::Text(kObjInfoConstField), "Leo");
  EXPECT_EQ(objInfoValid, 1);
}

TEST_F(ObjInfoTest, KeysStepThroughThePageAndWrap) {
  StartProgram();
  struct Case {
    int page, number, key, next;
    const char* label;
  };
  const Case cases[] = {
      {objInfoPlanets, 1, VK_UP, 10, "Pluto"},
      {objInfoPlanets, 10, VK_DOWN, 1, "Sun"},
      {objInfoPlanets, 4, VK_RIGHT, 5, "Mars"},
      {objInfoPlanets, 4, VK_LEFT, 3, "Mercury"},
      {objInfoConstellations, 89, VK_DOWN, 1, nullptr},
      {objInfoMessier, 110, VK_PRIOR, 1, "M1, NGC1952"},
      {objInfoMessier, 1, VK_NEXT, 110, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(objInfoPageNames[c.page]) + " " + std::to_string(c.number));
    ShowEntry(c.page, c.number);
    Key(c.key);
    EXPECT_EQ(objInfoNumber, c.next);
    EXPECT_EQ(GetListSelection(kObjInfoObjectList), c.next - 1);
    if (c.label) {
      EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), c.label);
    }
  }
  // The first constellation's popup text: abbreviation and name.
  ShowEntry(objInfoConstellations, 1);
  EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger),
            std::string(constellationTable[0].abbr) + ", " + constellationTable[0].name);
  // Picking a page starts it with no entry.
  formtest::Pick(kObjInfoPageTrigger, kObjInfoPageList, objInfoMeteors);
  EXPECT_EQ(objInfoPage, objInfoMeteors);
  EXPECT_EQ(objInfoValid, 0);
  EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "");
}

TEST_F(ObjInfoTest, AnEmptyCometDatabaseShowsNothingAndGotoAsksForAnObject) {
  LinkData(false);
  StartProgram();
  ShowEntry(objInfoComets, 1);
  EXPECT_EQ(assisttest::PopupText(kObjInfoPageTrigger), "Comet/Asteroid");
  EXPECT_EQ(objInfoValid, 0);
  EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "");
  EXPECT_EQ(formtest::Text(kObjInfoRaField), "");
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoGotoButton);
  EXPECT_TRUE(formtest::AlertContaining("Please select at least one object."));
  formtest::Tap(kObjInfoSkyButton);
  EXPECT_EQ(GetActiveFormId(), kObjectInfoFormId);
}

// The Sun and the Moon under the horizon (Lyon, 21:30 on 5 March 2024, the
// Sun 31 degrees down, the Moon rising at five) are not "Very easy": the
// gauge says where they are.
TEST_F(ObjInfoTest, TheGaugeSaysWhenTheObjectIsBelowTheHorizon) {
  StartProgram();
  for (int entry : {1, 2}) {  // the Sun, the Moon
    SCOPED_TRACE(entry);
    std::string caption;
    for (const TextDrawn& t : everypage::TextsDrawnDuring([&] { ShowEntry(objInfoPlanets, entry); }))
      for (const char* c : {"Too faint", "Very difficult", "Difficult", "Easy", "Very easy", "Below horizon"})
        if (t.text == c) caption = t.text;
    EXPECT_EQ(formtest::Text(kObjInfoAltField).substr(0, 1), "-");
    EXPECT_EQ(caption, "Below horizon");
  }
  // Jupiter, still up in the west, keeps its difficulty.
  std::string caption;
  for (const TextDrawn& t : everypage::TextsDrawnDuring([&] { ShowEntry(objInfoPlanets, 6); }))
    if (t.text == "Very easy" || t.text == "Below horizon") caption = t.text;
  EXPECT_EQ(caption, "Very easy");
}

TEST_F(ObjInfoTest, LimitingMagnitudeEyepieceGaugeAndSizeTexts) {
  EXPECT_DOUBLE_EQ(ObjInfoLimitingMagnitude(100), 12.5);
  EXPECT_DOUBLE_EQ(ObjInfoLimitingMagnitude(50), 11.0);
  EXPECT_DOUBLE_EQ(ObjInfoLimitingMagnitude(203), 14.0);
  struct Size {
    int kind;
    float size1, size2;
    int typeCode;
    const char* text;
  };
  const Size sizes[] = {
      {31, 2.25f, 0, 0, "2.3''"},       {27, 0.5f, 0.5f, 0, "0'30"},  {30, 0, 0, -1, "-0.1"},
      {30, 0, 0, 16, "1.6"},            {2, 3.5f, 1.25f, 0, "3'30x1'15"}, {13, 1, 1, 0, ""},
      {2, 177.8f, 63.f, 0, "178'x63'"}, {2, 12.4f, 3.5f, 0, "12'x3'30"},  {2, 9.6f, 9.4f, 0, "10'x9'24"},
      {14, 0, 0, 0, ""},
      // Rounded to the second, not cut: Mars' 8.8", 59.99" carried into the minute.
      {27, 8.8f / 60, 8.8f / 60, 0, "0'09"}, {27, 59.99f / 60, 0, 0, "1'00"},
      {2, 2.9999f, 10.6f / 60, 0, "3'00x0'11"},
  };
  for (const Size& s : sizes) {
    ObjectRecord o;
    o.kind = s.kind;
    o.size1 = s.size1;
    o.size2 = s.size2;
    o.typeCode = static_cast<int16_t>(s.typeCode);
    char text[32];
    ObjInfoSizeText(&o, text, sizeof text);
    EXPECT_STREQ(text, s.text) << s.kind;
  }

  // A 100 mm telescope and an object of magnitude 12.6, just past its limit.
  prefs.scopeDiameter = 5;
  StartProgram();
  ObjectRecord faint;
  faint.catalog = kCatNgc;
  faint.number = 9998;
  faint.kind = 2;
  faint.ra = 12.0f;
  faint.dec = 30.0f;
  faint.magnitude = 12.6f;
  faint.size1 = faint.size2 = 0.5f;
  SetObjectName(&faint, "Faint");
  ShowSelected(faint);
  EXPECT_EQ(formtest::Text(kObjInfoEyepieceField), "None");
  EXPECT_STREQ(VisibilityCaption(objInfoGauge), VisibilityCaption(0));
  EXPECT_EQ(formtest::Text(kObjInfoMagField), "12.6");

  // The Quadrantids, a class-1 shower: dates in place of magnitude, size and eyepiece.
  ShowEntry(objInfoMeteors, 1);
  EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "Quadrantids");
  EXPECT_FLOAT_EQ(objInfoGauge, 3.0f);
  EXPECT_STREQ(VisibilityCaption(objInfoGauge), "Very easy");
  EXPECT_EQ(formtest::Text(kObjInfoSizeCaption), "Start");
  EXPECT_EQ(formtest::Text(kObjInfoMagCaption), "Max");
  EXPECT_EQ(formtest::Text(kObjInfoEyepieceCaption), "End");
  EXPECT_EQ(formtest::Text(kObjInfoSizeField), "01-Jan");
  EXPECT_EQ(formtest::Text(kObjInfoMagField), "03-Jan");
  EXPECT_EQ(formtest::Text(kObjInfoEyepieceField), "05-Jan");
  EXPECT_EQ(formtest::Text(kObjInfoClassField), " ");
  EXPECT_EQ(formtest::Text(kObjInfoKindField), "METEOR");
}

TEST_F(ObjInfoTest, FinderChartOrPlanetAreaBelowTheFields) {
  StartProgram();
  ShowEntry(objInfoMessier, 31);
  EXPECT_EQ(objInfoDrawArea.x, 0);
  EXPECT_EQ(objInfoDrawArea.y, 220);
  EXPECT_EQ(objInfoDrawArea.width, 240);
  EXPECT_EQ(objInfoDrawArea.height, 76);
  // Jupiter keeps the area from 218 down to the bottom row for its own drawing.
  ShowEntry(objInfoPlanets, 6);
  EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "Jupiter");
  EXPECT_EQ(objInfoDrawArea.y, 218);
  EXPECT_EQ(objInfoDrawArea.height, 320 - 22 - 218);
  // The Moon's rise and set are within the day; a planet's size is its diameter.
  ShowEntry(objInfoPlanets, 2);
  EXPECT_GE(objInfoRise, 0.0);
  EXPECT_LE(objInfoRise, 24.0);
  EXPECT_GE(objInfoSet, 0.0);
  EXPECT_LE(objInfoSet, 24.0);
  EXPECT_NE(formtest::Text(kObjInfoSizeField).find('\''), std::string::npos);
}

// M31's symbol is wider than its place in the layout: the photo button
// beside it stays whole and free to tap, left of the gauge, at 96 and 192 dpi.
TEST_F(ObjInfoTest, ThePhotoButtonStandsBesideTheSymbol) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    ShowEntry(objInfoMessier, 31);
    platform::HWND photo = formtest::Control(kObjInfoPictureButton);
    ASSERT_NE(photo, nullptr);
    ASSERT_TRUE(platform::IsWindowVisible(photo));
    const platform::Rect p = platform::GetWindowRect(photo);
    for (int id : {kObjInfoSymbolButton, kObjInfoGaugeButton}) {
      const platform::Rect o = platform::GetWindowRect(formtest::Control(id));
      const bool apart = p.right <= o.left || o.right <= p.left || p.bottom <= o.top || o.bottom <= p.top;
      EXPECT_TRUE(apart) << "the photo button meets control " << id << ": " << p.left << ".." << p.right << " and "
                         << o.left << ".." << o.right;
    }
    const platform::Rect screen = platform::GetWindowRect(currentFormWnd);
    EXPECT_LE(p.right, screen.right);
  }
}

TEST_F(ObjInfoTest, TheAreaBelowTheFieldsFollowsTheScreensShape) {
  StartProgram();
  struct Case {
    int page, number, width, height;
    Rectangle area;  // {-1, ...}: nothing drawn, the area kept
  };
  const Case cases[] = {
      {objInfoMessier, 31, 240, 240, {-1, -1, -1, -1}},     // square: no finder chart
      {objInfoPlanets, 6, 240, 240, {-1, -1, -1, -1}},      // nor Jupiter's drawing
      {objInfoMessier, 31, 320, 240, {230, 22, 90, 194}},   // landscape: beside the fields
      {objInfoMessier, 31, 240, 400, {0, 220, 240, 156}},   // taller: the chart grows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ShowEntry(c.page, c.number);
    objInfoScreenWidth = c.width;
    objInfoScreenHeight = c.height;
    objInfoDrawArea = Rectangle{-1, -1, -1, -1};
    BindFormAsDrawTarget(GetActiveForm());
    ObjInfoFill(&currentObject);
    EXPECT_EQ(objInfoDrawArea.x, c.area.x);
    EXPECT_EQ(objInfoDrawArea.y, c.area.y);
    EXPECT_EQ(objInfoDrawArea.width, c.area.width);
    EXPECT_EQ(objInfoDrawArea.height, c.area.height);
  }
}

// Saturn takes the area below the fields for the planet with its rings on a
// black sky and its moons, each where the planet view's drawing puts it.
TEST_F(ObjInfoTest, SaturnIsDrawnWithItsMoonsBelowTheFields) {
  StartProgram();
  ShowEntry(objInfoPlanets, 7);
  ASSERT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "Saturn");
  const Rectangle area = objInfoDrawArea;
  ASSERT_EQ(area.y, 218);
  ASSERT_EQ(area.height, 320 - 22 - 218);
  // The page drawn again into a white window of its own, to read its pixels.
  int error = 0;
  DrawWindow* window = CreateDibWindow(240, 320, 16, &error);
  ASSERT_NE(window, nullptr);
  DrawWindow* previous = SetDrawWindow(window);
  SetForeColor(MakeColorRef(255, 255, 255));
  const Rectangle all{0, 0, 240, 320};
  FillRectangle(&all, 0);
  ObjInfoFill(&currentObject);
  SetDrawWindow(previous);
  auto at = [&](int x, int y) { return GetSurfacePixel(window->bitmap, x, y); };
  auto litNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(x + dx, y + dy) != 0) return true;
    return false;
  };
  // The sky, not the erased area.
  EXPECT_EQ(at(area.x + area.width - 2, area.y + area.height - 2), 0);
  EXPECT_EQ(at(area.x + 60, area.y + area.height - 2), 0);
  const int cx = area.x + area.width / 2, cy = area.y + area.height / 2;
  EXPECT_TRUE(litNear(cx, cy));  // the planet
  double x[5], y[5];
  int codes[5];
  DrawSaturnMoons(curYear, curMonth, curDay, curHour, curMinute, area.x, area.y, area.width, area.height, x, y, codes,
                  0, nullptr, 1, 1);
  int seen = 0;
  for (int k = 0; k < 5; ++k) {
    const int mx = cx + static_cast<int>(x[k]), my = cy + static_cast<int>(y[k]);
    if (codes[k] == 5 || mx < area.x + 2 || mx > area.x + area.width - 3 || my < area.y + 14 ||
        my > area.y + area.height - 3)
      continue;
    EXPECT_TRUE(litNear(mx, my)) << "moon " << k << " at " << mx << ", " << my;
    ++seen;
  }
  EXPECT_GE(seen, 3);
  DeleteDrawWindow(window);
}

TEST_F(ObjInfoTest, PictureCometsAndTheOrbitAssistant) {
  StartProgram();
  // M31 has a picture: the camera button shows it full screen.
  ShowEntry(objInfoMessier, 31);
  ASSERT_TRUE(IsWindowVisible(formtest::Control(kObjInfoPictureButton)));
  std::string shown;
  uitest::ModalProbe probe([&shown] {
    shown = imageFileName;
    SendMessage(GetActiveForm(), WM_COMMAND, cmdTitleTap, 0);
  });
  formtest::Tap(kObjInfoPictureButton);
  EXPECT_EQ(shown, "m31.jpg");
  EXPECT_EQ(GetActiveFormId(), kObjectInfoFormId);
  // Pluto has none: the button stays hidden.
  ShowEntry(objInfoPlanets, 10);
  EXPECT_FALSE(IsWindowVisible(formtest::Control(kObjInfoPictureButton)));
  // A comet is also the orbit assistant's record; its description is the
  // assistant's sky view.
  ShowEntry(objInfoComets, 3);
  ASSERT_EQ(objInfoValid, 1);
  EXPECT_EQ(orbitCometIndex, 2);
  formtest::Tap(kObjInfoDescButton);
  EXPECT_EQ(orbitPage, 1);
  EXPECT_EQ(GetActiveFormId(), kOrbitAssistantFormId);
}

TEST_F(ObjInfoTest, GotoRefusesLowObjectsWhileCentringAsksOnlyBelowZero) {
  StartProgram();
  prefs.chartType = 0;
  // 1.5 degrees up at the device clock.
  ShowSelected(PointAt(1.5, 10.0, 2024, 3, 5, 21, 30, 17));
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoGotoButton);
  EXPECT_TRUE(formtest::AlertShown("This object is below the horizon now\n"));
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoSkyButton);
  EXPECT_TRUE(formtest::Alerts().empty());
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_EQ(chartObject.number, 9999);

  // Below the horizon on a horizon chart: No keeps the form, but the entry is
  // in the list and the chart's date and object are set.
  formtest::Open(kObjectInfoFormId);
  const ObjectRecord low = PointAt(-20.0, 10.0, 2024, 3, 5, 21, 30, 17);
  ShowSelected(low);
  formtest::ClearAlerts();
  formtest::Answer(BoxAnswer::No);
  formtest::Tap(kObjInfoSkyButton);
  EXPECT_TRUE(formtest::AlertContaining("This object is below horizon"));
  EXPECT_EQ(GetActiveFormId(), kObjectInfoFormId);
  EXPECT_EQ(prefs.chartType, 0);
  EXPECT_FLOAT_EQ(chartObject.ra, low.ra);
  ObjectRecord probe = low;
  EXPECT_GE(FindSelectionRecord(selectionPtr, &probe), 0);
  // Yes changes the chart to the whole sky and opens it.
  formtest::Answer(BoxAnswer::Yes);
  formtest::Tap(kObjInfoSkyButton);
  EXPECT_EQ(prefs.chartType, 2);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
}

TEST_F(ObjInfoTest, CentringMakesTheEntryOfThePageTheChartsCurrentOne) {
  StartProgram();
  prefs.chartType = 2;  // the whole sky: no question
  struct Case {
    int page, number;
    int catalog, recordNumber, index, category;
  };
  const Case cases[] = {
      {objInfoMessier, 31, kCatNgc, 224, 30, kCategoryMessier},
      {objInfoPlanets, 6, kCatPlanet, 5, 5, kCategoryPlanet},
      {objInfoMeteors, 68, kCatMeteor, 67, 67, kCategoryMeteor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(objInfoPageNames[c.page]);
    ShowEntry(c.page, c.number);
    formtest::Tap(kObjInfoSkyButton);
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    const int record = GetSelectionItem(currentSelection);
    ASSERT_GE(record, 0);
    EXPECT_EQ(selectionPtr[record].catalog, c.catalog);
    EXPECT_EQ(selectionPtr[record].number, c.recordNumber);
    EXPECT_EQ(selectionPtr[record].index, c.index);
    EXPECT_EQ(selectionPtr[record].category, c.category);
  }
}

TEST_F(ObjInfoTest, GotoJudgesTheAltitudeAtTheDeviceClock) {
  // The form shows the next morning (manual time); the point is 35 degrees up
  // then but below the horizon by the device clock, which the slew is for.
  StartProgram();
  const ObjectRecord point = PointAt(-4.8, 20.0, 2024, 3, 5, 21, 30, 17);
  SetProgramMoment(2024, 3, 6, 9, 30, 17);
  ShowSelected(point);
  EXPECT_GT(std::stod(formtest::Text(kObjInfoAltField)), 30.0);
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoGotoButton);
  EXPECT_TRUE(formtest::AlertShown("This object is below the horizon now\n"));
  EXPECT_EQ(curDay, 6);  // the form's date stays
  // The magnitude field tells what a magnitude is.
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoMagField);
  EXPECT_TRUE(formtest::AlertContaining("Magnitude:"));
}

// The date box and the clock button set the form's own moment: the
// program's time stays the clock's, and the home form shows it so. The foot
// says "set" for the form's moment and "LT" for now. Opened again without a
// change the form keeps its moment; after a change of the program's moment
// it takes that.
TEST_F(ObjInfoTest, TheDateBoxAndTheClockButtonSetTheFormsMoment) {
  StartProgram();
  ShowEntry(objInfoPlanets, 5);
  const std::string ra2024 = formtest::Text(kObjInfoRaField);
  EXPECT_EQ(formtest::Text(kObjInfoTimeField), "21:30 LT");
  uitest::ModalProbe probe([] {
    HWND dialog = GetActiveForm();
    RunUntilIdle();
    SetListSelection(dtYearList, 2025 - 1885);  // the list starts at 1885
    SendMessage(dialog, WM_COMMAND, MakeWParam(dtYearTrigger, dtYearList), 0);
    SendMessage(dialog, WM_COMMAND, cmdTitleTap, 0);
  });
  formtest::Tap(kObjInfoDateField);
  ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
  EXPECT_NE(formtest::Text(kObjInfoDateField).find("2025"), std::string::npos);
  EXPECT_EQ(formtest::Text(kObjInfoTimeField), "21:30 set");
  // Mars a year later stands elsewhere.
  EXPECT_EQ(objInfoValid, 1);
  EXPECT_NE(formtest::Text(kObjInfoRaField), ra2024);
  // The program's moment is as it was: the clock's, on the home form too.
  formtest::Open(kHomeFormId);
  EXPECT_TRUE(ProgramMomentIsNow());
  EXPECT_EQ(ProgramMoment().year, 2024);
  EXPECT_EQ(curYear, 2024);
  formtest::Open(kObjectInfoFormId);
  EXPECT_NE(formtest::Text(kObjInfoDateField).find("2025"), std::string::npos);
  // The clock button: the device clock again.
  formtest::Tap(kObjInfoNowButton);
  // The box shows the minute; the moment keeps its seconds.
  EXPECT_EQ(formtest::Text(kObjInfoTimeField), "21:30 LT");
  EXPECT_EQ(formtest::Text(kObjInfoRaField), ra2024);
  // Another moment set on the home form: the form takes it.
  SetProgramMoment(2025, 6, 1, 23, 0, 0);
  formtest::Open(kObjectInfoFormId);
  EXPECT_NE(formtest::Text(kObjInfoDateField).find("2025"), std::string::npos);
  EXPECT_EQ(formtest::Text(kObjInfoTimeField), "23:00 set");
  // Now on the home form: the form follows the clock again.
  SetProgramMomentToClock();
  ShowEntry(objInfoPlanets, 5);
  EXPECT_EQ(formtest::Text(kObjInfoRaField), ra2024);
  EXPECT_EQ(formtest::Text(kObjInfoTimeField), "21:30 LT");
}

// The date box of Object Info or of the Compass Chart is up when another
// form opens under it (the form that asked is closed): when the box ends,
// nothing is written into the fields of a form that is gone, no developers'
// message comes and no box says one, and the form open then is left as it is.
TEST_F(ObjInfoTest, ADateBoxOutlivingItsFormWritesNothing) {
  StartProgram();
  const struct {
    int form, field;
  } cases[] = {{kObjectInfoFormId, kObjInfoDateField}, {kObjectInfoFormId, kObjInfoTimeField},
               {kCompassChartFormId, kCompassDateField}, {kCompassChartFormId, kCompassTimeField}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    formtest::Open(c.form);
    ASSERT_EQ(GetActiveFormId(), c.form);
    const int year = curYear;
    uitest::ModalProbe probe([] {
      HWND dialog = GetActiveForm();
      RunUntilIdle();
      // Another year chosen, then the home form opens under the box.
      SetListSelection(dtYearList, 2030 - 1885);  // the list starts at 1885
      SendMessage(dialog, WM_COMMAND, MakeWParam(dtYearTrigger, dtYearList), 0);
      SwitchToForm(kHomeFormId);
      RunUntilIdle();
      if (IsWindow(dialog)) SendMessage(dialog, WM_COMMAND, cmdTitleTap, 0);
    });
    formtest::ClearAlerts();
    const int reports = InternalReportCount();
    formtest::Tap(c.field);
    RunUntilIdle();
    EXPECT_TRUE(formtest::Alerts().empty()) << formtest::Alerts()[0];
    EXPECT_EQ(InternalReportCount(), reports) << "a developers' message (see standard error)";
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
    EXPECT_EQ(activeFormPtr, currentFormWnd);
    EXPECT_EQ(curYear, year) << "the answer went to a form that was gone";
  }
}

TEST_F(ObjInfoTest, TheSunIsRefusedOnThePlanetAndFinderPages) {
  SetClock({2024, 3, 5, 12, 0, 0});
  StartProgram();
  ShowEntry(objInfoPlanets, 1);
  ASSERT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "Sun");
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoGotoButton);
  EXPECT_TRUE(formtest::AlertContaining("Sorry, GoTo to Sun is disable."));
  ObjectRecord sun;
  ASSERT_TRUE(ResolveObject(kCatPlanet, 0, &sun, nullptr, nullptr, 1, nullptr));
  ShowSelected(sun);
  EXPECT_EQ(assisttest::PopupText(kObjInfoPageTrigger), "Finder");
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoGotoButton);
  EXPECT_TRUE(formtest::AlertContaining("Sorry, GoTo to Sun is disable."));
}

// The program's time stepped (by the chart's time step) past the end of a
// body's theory: the planet's page shows "-" for every number and says why
// where the day's bar stands; no finder chart or drawing is made from a
// place of zeros. A body still inside its theory keeps its numbers.
TEST_F(ObjInfoTest, APlanetPastItsTheoryShowsDashesAndWhy) {
  StartProgram();
  const int fields[] = {kObjInfoRaField,       kObjInfoDecField,      kObjInfoAzField,  kObjInfoAltField,
                        kObjInfoConstField,    kObjInfoMagField,      kObjInfoSizeField, kObjInfoEyepieceField,
                        kObjInfoDistanceField};
  struct Case {
    int entry;  // Sun = 1
    int year, month, day;
    const char* reason;  // nullptr: computed
  } cases[] = {{10, 2100, 1, 1, "outside 1885-2099"},  {10, 2099, 12, 31, nullptr},
               {9, 2100, 1, 1, nullptr},                {9, 2296, 12, 12, "outside 1694-2296"},
               {6, 2296, 12, 12, "outside 1694-2296"}, {3, 1694, 8, 1, "outside 1694-2296"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry << " " << c.year << "-" << c.month << "-" << c.day);
    SetProgramMoment(c.year, c.month, c.day, 21, 30, 0);
    std::vector<TextDrawn> drawn;
    drawn = everypage::TextsDrawnDuring([&] { ShowEntry(objInfoPlanets, c.entry); });
    ASSERT_EQ(objInfoValid, 1);
    EXPECT_EQ(curYear, c.year);
    bool saysWhy = false;
    for (const TextDrawn& t : drawn) saysWhy = saysWhy || (c.reason != nullptr && t.text == c.reason);
    EXPECT_EQ(saysWhy, c.reason != nullptr);
    for (int id : fields) {
      SCOPED_TRACE(id);
      if (c.reason != nullptr)
        EXPECT_EQ(formtest::Text(id), "-");
      else
        EXPECT_NE(formtest::Text(id), "-");
    }
    if (c.reason != nullptr) {
      EXPECT_EQ(objInfoGauge, 0.0f);
      EXPECT_EQ(objInfoRise, 0.0);
    } else {
      EXPECT_NE(formtest::Text(kObjInfoDistanceField).find_first_of("123456789"), std::string::npos);
    }
  }
}

// The same planets' Rise&Set: the ephemeris rows of the days the theory
// reaches keep their figures; from the first day it does not (for the
// rise and set, the day after the row's too) each figure is "-" and that
// row says why, once for the table, in both modes.
TEST_F(ObjInfoTest, TheEphemerisOfAPlanetPastItsTheoryShowsDashesAndWhy) {
  StartProgram();
  struct Case {
    int entry;  // Sun = 1
    int year, month, day;
    size_t firstOut;  // the first row without a place, seven days a row
    const char* reason;
  } cases[] = {{10, 2099, 12, 3, 5, "outside 1885-2099"}, {9, 2296, 11, 20, 3, "outside 1694-2296"}};
  for (const Case& c : cases) {
    SetProgramMoment(c.year, c.month, c.day, 21, 30, 0);
    ShowEntry(objInfoPlanets, c.entry);
    formtest::Tap(kObjInfoRiseSetButton);
    ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    ASSERT_EQ(assisttest::PopupText(kEphStepTrigger), "7d");
    for (int mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "entry " << c.entry << ", mode " << mode);
      const int top = static_cast<int>(50 * screenScaleY), pitch = static_cast<int>(20 * screenScaleY);
      std::vector<std::vector<std::string>> rows(12);
      int said = 0;
      for (const TextDrawn& t :
           everypage::TextsDrawnDuring([mode] { formtest::Pick(kEphModeTrigger, kEphModeList, mode); })) {
        if (t.cell.top < top) continue;
        const size_t r = static_cast<size_t>((t.cell.top - top) / pitch);
        if (r >= rows.size()) continue;
        rows[r].push_back(t.text);
        if (t.text == c.reason) {
          ++said;
          EXPECT_EQ(r, c.firstOut);
          EXPECT_LE(t.cell.right, ephemerisDisplayWidth);
        }
      }
      ASSERT_EQ(ephemerisRowsDrawn, 12);
      EXPECT_EQ(said, 1);
      for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_FALSE(rows[r].empty());
        int dashes = 0;
        for (size_t k = 1; k < rows[r].size(); ++k) dashes += rows[r][k] == "-";
        if (r < c.firstOut) {
          EXPECT_EQ(rows[r].size(), 7u);
          EXPECT_LT(dashes, 3);
        } else if (r > c.firstOut) {
          EXPECT_EQ(rows[r].size(), 7u);
          EXPECT_EQ(dashes, 6);
        } else {
          EXPECT_GT(dashes, 0);
          EXPECT_EQ(static_cast<size_t>(dashes) + 2, rows[r].size());
        }
      }
    }
  }
}

TEST_F(ObjInfoTest, DescriptionsAndTheEphemerisOfTheShownEntry) {
  StartProgram();
  ShowEntry(objInfoMessier, 31);
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoDescButton);
  EXPECT_TRUE(formtest::AlertContaining("Dreyer code:\neB, eL, vmE, N"));
  ShowEntry(objInfoMessier, 33);
  formtest::ClearAlerts();
  formtest::Tap(kObjInfoDescButton);
  EXPECT_TRUE(formtest::AlertContaining("No description available."));
  // Rise&Set opens the ephemeris on the entry shown; Back comes home to it.
  ShowEntry(objInfoMessier, 31);
  formtest::Tap(kObjInfoRiseSetButton);
  ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
  EXPECT_EQ(ephemerisCatalog, kCatMessier);
  EXPECT_EQ(ephemerisIndex, 30);
  EXPECT_EQ(assisttest::PopupText(kEphStepTrigger), "7d");
  formtest::Tap(kEphBackButton);
  EXPECT_EQ(GetActiveFormId(), kObjectInfoFormId);
}

// The GoTo road through the real start-up: home, chart, Info, the form, the
// LX200 on a pseudo-terminal.
TEST_F(ObjInfoTest, ChartInfoShowsM31AndGotoSlewsTheTelescope) {
  SetClock({2024, 3, 5, 21, 30, 17});
  StartProgram();
  ScopeSim sim;
  ASSERT_TRUE(sim.Ok());
  lx200peer::Connect(sim, "+41\xDF" "20:00#");
  prefs.alignMethod = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) alignMatrix[r][c] = r == c ? 1.0 : 0.0;
  alignValid = 1;
  alignRefTime = 0;

  formtest::Open(kSkyChartFormId);
  // M31 as an entry of the chart's list, the current one.
  ObjectRecord m31;
  ASSERT_TRUE(ResolveObject(kCatMessier, 30, &m31, nullptr, nullptr, 1, nullptr));
  currentSelection = AddObjectToSelection(&m31, kCategoryMessier);
  ASSERT_GE(currentSelection, 0);
  formtest::Tap(chartInfoButton);
  ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
  EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), "M31, NGC224");

  sim.ClearRecord();
  formtest::Tap(kObjInfoGotoButton);
  RunUntilIdle();
  sim.WaitUntilAnswered();
  const auto commands = sim.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), "#:MS#");
  bool aimedAtM31 = false;
  for (const std::string& c : commands)
    if (c.rfind("#:Sr", 0) == 0 && c.find("00:4") != std::string::npos) aimedAtM31 = true;
  EXPECT_TRUE(aimedAtM31);

  // Back to a form the chart opened: the chart again, centred on M31.
  formtest::Open(kSkyChartFormId);
  formtest::Tap(chartInfoButton);
  ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
  formtest::Tap(kObjInfoBackButton);
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  EXPECT_EQ(chartObject.number, 224);
  // The list's current entry is M31 itself: NGC 224, entry 30 of the Messier list.
  const int record = GetSelectionItem(currentSelection);
  ASSERT_GE(record, 0);
  EXPECT_EQ(selectionPtr[record].catalog, kCatNgc);
  EXPECT_EQ(selectionPtr[record].number, 224);
  EXPECT_EQ(selectionPtr[record].index, 30);
  EXPECT_EQ(selectionPtr[record].category, kCategoryMessier);

  ClearAlignment();
  lx200peer::Disconnect();
}

TEST_F(ObjInfoTest, Screens) {
  const struct {
    const char* page;
    int p, n;
  } shots[] = {{"messier", objInfoMessier, 31}, {"jupiter", objInfoPlanets, 6},
               {"saturn", objInfoPlanets, 7}, {"meteor", objInfoMeteors, 68}};
  for (const auto& s : shots)
    formtest::Screenshot("objinfo", s.page, [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
      StartIn(mode);
      ShowEntry(s.p, s.n);
    });
}

}  // namespace

namespace {

// A named star tapped on the Sky Map, then the chart's info button: Object
// Info shows that star (its own place and name from the star list, its
// page, the star picture), and Escape leads back to the chart. The name file
// gives three stars the name "Al Kaff al Jidhma": each shows its own place.
TEST_F(ObjInfoTest, ANamedStarTappedOnTheChartShowsItsOwnData) {
  prefs.chartType = 0;  // Sky Map
  StartProgram();
  SetProgramMoment(ProgramMoment());  // the chart keeps the moment set
  skymapstar::OpenAtFiveDegrees();
  struct Case {
    int hr;
    const char* name;
  } cases[] = {{2061, "Betelgeuse"}, {649, "Al Kaff al Jidhma"}, {718, "Al Kaff al Jidhma"}, {779, "Al Kaff al Jidhma"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hr);
    const BrightStar* star = nullptr;
    for (const BrightStar& s : brightStarList)
      if (s.hr == c.hr && s.hidden >= 0) star = &s;
    ASSERT_NE(star, nullptr);
    const double ra = star->ra / hourToFix, dec = star->dec / degToFix;
    skymapstar::TurnTo(*star);
    everypage::PaintAfresh(GetActiveForm());
    AdvanceTime(1000);
    formtest::TapAt(star->screenX, star->screenY);
    formtest::ClearAlerts();
    formtest::Tap(chartInfoButton);
    ASSERT_EQ(GetActiveFormId(), kObjectInfoFormId);
    EXPECT_EQ(assisttest::PopupText(kObjInfoPageTrigger), "BrightStars");
    EXPECT_EQ(assisttest::PopupText(kObjInfoObjectTrigger), c.name);
    EXPECT_NEAR(currentObject.ra, ra, 1e-4);
    EXPECT_NEAR(currentObject.dec, dec, 1e-3);
    EXPECT_EQ(currentObject.kind, 30);
    EXPECT_NE(formtest::Text(kObjInfoRaField), "");
    EXPECT_NE(formtest::Text(kObjInfoMagField), "");
    EXPECT_EQ(formtest::Text(kObjInfoKindField), "1STAR");
    Key(VK_ESCAPE);
    EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
    EXPECT_TRUE(formtest::Alerts().empty());
  }
  prefs.chartType = 2;
}

}  // namespace

namespace {

// GoTo M42 from Object Info, with the telescope's own pointing ("External",
// no model fitted), to a drive answering in high and in low precision: the
// texts sent are the place where M42 is seen at the device clock's moment
// (apparent, topocentric, refracted: PyEphem, make_m42_goto.py) to within
// half their last unit (a second or a tenth of a minute of right ascension,
// a second or a minute of declination) and 5" for the two reductions. The
// page shows the place of the Correction preference (Geocentric: no
// aberration, no refraction), which at 24 degrees up lies 1-2' from it.
TEST_F(ObjInfoTest, GotoSendsTheSeenPlaceOfM42RoundedToTheDrivesPrecision) {
  constexpr double kSeenRa = 5.6090980, kSeenDec = -5.345256;  // make_m42_goto.py
  struct Case {
    const char* probeReply;  // to "#:GD#": its length sets the precision
    double raStepS, decStepArcsec;
  } cases[] = {{"+41\xDF" "20:00#", 1.0, 1.0}, {"+41\xDF" "20#", 6.0, 60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raStepS);
    if (running_) {
      TearDown();
      SetUp();
    }
    SetClock({2024, 3, 5, 21, 30, 17});
    StartProgram();
    ScopeSim sim;
    ASSERT_TRUE(sim.Ok());
    lx200peer::Connect(sim, c.probeReply);
    prefs.alignMethod = 1;  // External: the place goes to the drive as it is
    ShowEntry(objInfoMessier, 42);
    ASSERT_NEAR(currentObject.ra, 5.5879111, 1e-6);  // the J2000 place the script reduces
    ASSERT_NEAR(currentObject.dec, -5.389667, 1e-5);
    sim.ClearRecord();
    formtest::Tap(kObjInfoGotoButton);
    RunUntilIdle();
    sim.WaitUntilAnswered();
    std::string ra, dec;
    for (const std::string& command : sim.Commands()) {
      if (command.rfind("#:Sr ", 0) == 0) ra = command.substr(5, command.size() - 6);
      if (command.rfind(":Sd ", 0) == 0) dec = command.substr(4, command.size() - 5);
    }
    ASSERT_FALSE(ra.empty());
    ASSERT_FALSE(dec.empty());
    const double cosDec = std::cos(kSeenDec * M_PI / 180.0);
    EXPECT_LE(std::fabs(HMSStrToHours(ra.c_str()) - kSeenRa) * 54000.0 * cosDec, c.raStepS * 7.5 * cosDec + 5.0) << ra;
    EXPECT_LE(std::fabs(DMSStrToDeg(dec.c_str()) - kSeenDec) * 3600.0, c.decStepArcsec / 2 + 5.0) << dec;
    lx200peer::Disconnect();
  }
}

}  // namespace

namespace {

int SentCount(const ScopeSim& sim, const std::string& command) {
  int n = 0;
  for (const std::string& c : sim.Commands()) n += c == command;
  return n;
}

bool AnyDrawn(const std::vector<platform::TextDrawn>& texts, const std::string& text) {
  for (const platform::TextDrawn& t : texts)
    if (t.text == text) return true;
  return false;
}

// GoTo from Object Info on an LX200: Scope Control follows the slew (it
// reads the telescope) and says so above its sky field, whole at either dpi;
// the first Escape sends one stop, stays and says the GoTo stopped; the next
// goes back to Object Info without a second stop, and nothing reads the
// telescope any more.
TEST_F(ObjInfoTest, AGotoIsFollowedOnScopeControlAndOneEscapeStopsItOnce) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    if (running_) {
      TearDown();
      SetUp();
    }
    SetClock({2024, 3, 5, 21, 30, 17});
    StartProgram(dpi);
    ScopeSim sim;
    ASSERT_TRUE(sim.Ok());
    lx200peer::Connect(sim, "+41\xDF" "20:00#");
    sim.On("#:GR#", "05:36:33#");  // where the telescope points: at M42
    sim.On(":GD#", "-05\xDF" "20:41#");
    sim.On("#:Q#", "");
    prefs.alignMethod = 1;  // External: no alignment asked for
    ShowEntry(objInfoMessier, 42);
    formtest::Tap(kObjInfoGotoButton);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kScopeControlFormId);

    sim.WaitUntilAnswered();
    sim.ClearRecord();
    const auto following = everypage::TextsDrawnDuring([] { AdvanceTime(700); });
    sim.WaitUntilAnswered();
    EXPECT_GT(SentCount(sim, "#:GR#"), 0);
    EXPECT_TRUE(AnyDrawn(following, "Following the GoTo; Escape stops it"));
    const std::string faults = everypage::TextFaults(following, everypage::TitleAreaOf(GetActiveForm()));
    EXPECT_EQ(faults.find("GoTo"), std::string::npos) << faults;

    sim.ClearRecord();
    const auto stopped = everypage::TextsDrawnDuring([] { Key(VK_ESCAPE); });
    sim.WaitUntilAnswered();
    EXPECT_EQ(SentCount(sim, "#:Q#"), 1);
    EXPECT_EQ(GetActiveFormId(), kScopeControlFormId);
    EXPECT_TRUE(AnyDrawn(stopped, "GoTo stopped; Escape again leaves"));
    EXPECT_TRUE(AnyDrawn(everypage::TextsDrawnDuring([] { AdvanceTime(700); }), "GoTo stopped; Escape again leaves"));

    sim.ClearRecord();
    Key(VK_ESCAPE);
    AdvanceTime(3000);
    sim.WaitUntilAnswered();
    EXPECT_EQ(GetActiveFormId(), kObjectInfoFormId);
    EXPECT_EQ(SentCount(sim, "#:Q#"), 0);
    EXPECT_EQ(SentCount(sim, "#:GR#"), 0);
    lx200peer::Disconnect();
  }
}

}  // namespace

namespace {

// The clock minutes of day of an "hh?mm" text ("21h45"); -1 without two numbers.
int ClockMinutesIn(const std::string& text) {
  int h = 0, m = 0;
  char between = 0;
  if (std::sscanf(text.c_str(), "%d%c%d", &h, &between, &m) != 3) return -1;
  return h * 60 + m;
}

// Minutes between two clock minutes of day, across midnight.
double ClockMinutesApart(double a, double b) {
  double off = std::fmod(a - b, 1440.0);
  if (off > 720) off -= 1440;
  if (off < -720) off += 1440;
  return std::fabs(off);
}

// The Sun's and the Moon's rise, transit and set on Object Info's day bar
// are whole clock minutes, the very minutes of the ephemeris table its
// Rise&Set button opens (its first row, the form's day), and within one of
// PyEphem's at Paris (data/moon_sun_table_reference.py): a Moon set at
// 04:35:14 is 04:35 on both, not 04:34.
TEST_F(ObjInfoTest, TheSunsAndMoonsTimesAreTheEphemerisTablesMinutes) {
  assisttest::PlaceAtParis();
  StartProgram();
  ASSERT_EQ(currentLocation.gmtOffset, 60);
  const int top = static_cast<int>(50 * screenScaleY), step = static_cast<int>(20 * screenScaleY);
  for (const assisttest::MoonSunReference& want : assisttest::MoonSunReferences()) {
    SCOPED_TRACE(testing::Message() << (want.body == 0 ? "Sun " : "Moon ") << want.year << "-" << want.month << "-"
                                    << want.day);
    SetProgramMoment(want.year, want.month, want.day, 12, 0, 0);
    ShowEntry(objInfoPlanets, want.body + 1);
    ASSERT_EQ(objInfoValid, 1);
    const double shown[3] = {objInfoRise, objInfoTransit, objInfoSet};
    // The table's first row: date, magnitude, constellation, rise, transit, altitude, set.
    std::vector<std::string> row;
    for (const TextDrawn& t : everypage::TextsDrawnDuring([] { formtest::Tap(kObjInfoRiseSetButton); }))
      if (t.cell.top >= top && t.cell.top < top + step) row.push_back(t.text);
    ASSERT_EQ(GetActiveFormId(), kEphemerisAssistantFormId);
    ASSERT_EQ(row.size(), 7u);
    const std::string table[3] = {row[3], row[4], row[6]};
    const double pyephem[3] = {want.rise, want.transit, want.set};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "event " << k << ": Object Info " << shown[k] * 60.0 << " min, table "
                                      << table[k] << ", PyEphem " << pyephem[k] * 60.0 << " min");
      if (pyephem[k] < 0) continue;  // no such event that day
      EXPECT_LT(ClockMinutesApart(shown[k] * 60.0, ClockMinutesIn(table[k])), 1e-6);
      EXPECT_LE(ClockMinutesApart(shown[k] * 60.0, std::round(pyephem[k] * 60.0)), 1.0);
    }
    formtest::Tap(kEphBackButton);
  }
}

// Jupiter a quarter of an hour after it rose over Lyon, about 2 degrees up,
// where "Topo + Refract" lifts its place by some 18': its rise, transit and
// set are worked out from its place without the refraction (the standard
// altitude holds it), so they are the same minutes with "Topocentric" and
// "Topo + Refract", and within the one place's approximation (3 minutes) of
// PyEphem's (../solarsysui/data/planet_riseset_reference.py).
TEST_F(ObjInfoTest, APlanetsTimesStayWhenTheCorrectionAddsTheRefraction) {
  struct Reference {
    int year, month, day;
    double latitude, longitude;
    int zone, height, body;
    double rise, transit, set;
  };
  const Reference references[] = {
#include "../solarsysui/data/planet_riseset_reference.inc"
  };
  StartProgram();
  ASSERT_EQ(currentLocation.height, 0);
  int cases = 0;
  for (const Reference& want : references) {
    if (want.body != 5 || want.latitude != 45.75 || want.height != 0) continue;  // Jupiter over Lyon
    ++cases;
    SCOPED_TRACE(testing::Message() << want.year << "-" << want.month << "-" << want.day);
    const int riseMinute = static_cast<int>(want.rise * 60.0) + 15;
    double times[2][3] = {};
    for (int mode : {kCorrectionTopocentric, kCorrectionTopocentricRefr}) {
      prefs.correctionMode = mode;
      SetProgramMoment(want.year, want.month, want.day, riseMinute / 60, riseMinute % 60, 0);
      ShowEntry(objInfoPlanets, want.body + 1);
      ASSERT_EQ(objInfoValid, 1);
      const double altitude = DMSStrToDeg(formtest::Text(kObjInfoAltField).c_str());
      EXPECT_GT(altitude, 1.0);
      EXPECT_LT(altitude, 4.0);
      double* t = times[mode == kCorrectionTopocentricRefr];
      t[0] = objInfoRise;
      t[1] = objInfoTransit;
      t[2] = objInfoSet;
    }
    const double pyephem[3] = {want.rise, want.transit, want.set};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "event " << k << ": " << times[0][k] << " h, " << times[1][k]
                                      << " h with the refraction, PyEphem " << pyephem[k] << " h");
      EXPECT_EQ(times[1][k], times[0][k]);
      EXPECT_LE(ClockMinutesApart(times[1][k] * 60.0, pyephem[k] * 60.0), 3.0);
    }
  }
  EXPECT_EQ(cases, 3);
  prefs.correctionMode = kCorrectionGeocentric;
}

}  // namespace

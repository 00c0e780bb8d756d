// The location form: coordinate texts, the fields and their checks, the
// daylight box, saved sites, the small and the large world map, GPS, Cancel,
// and screenshots.
#include "app/location.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "app/forms.h"
#include "app/home.h"
#include "app/prefs_store.h"
#include "app/startup.h"
#include "platform/serial/serial_port.h"
#include "platform/win/controls.h"
#include "platform/win/headless.h"
#include "scope/gps.h"
#include "scope/serial.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/pty_peer.h"

using namespace platform;

namespace {

class LocationFormTest : public StandInHomeTest {
 protected:
  // A stored location (Lyon, saved as site 1) and the form open on it.
  HWND OpenForm(int dpi = 96, int night = 0, int daylight = 0, int16_t gmtOffset = 60) {
    LoadPrefsFromBytes(nullptr, 0);
    std::strcpy(currentLocation.name, "Lyon");
    SetLocationLatitude(45.75f);
    currentLocation.longitude = -4.85f;
    currentLocation.gmtOffset = gmtOffset;
    currentLocation.daylightSaving = static_cast<int16_t>(daylight);
    currentLocation.height = 170;
    currentLocation.temperature = 12;
    currentLocation.pressure = 1010;
    currentLocation.humidity = 60;
    currentLocation.siteCondition = 3;
    LocationSlot& s = currentLocation.savedSlots[0];
    std::memcpy(s.name, "Lyon", 5);
    s.latitude = 45.75f;
    s.longitude = -4.85f;
    s.gmtOffset = gmtOffset;
    s.daylightSaving = static_cast<int16_t>(daylight);
    s.height = 170;
    s.siteCondition = 3;
    LocationSlot& s2 = currentLocation.savedSlots[1];
    std::memcpy(s2.name, "Sydney", 7);
    s2.latitude = -33.8667f;
    s2.longitude = -151.2f;
    s2.gmtOffset = 600;
    s2.height = 40;
    if (inUseOutsideSites_) {  // a place in use that no saved site holds (a GPS fix, an older file)
      std::strcpy(currentLocation.name, "Paris");
      SetLocationLatitude(48.8567f);
      currentLocation.longitude = -2.35f;
    }
    prefs.decFormat = 2;
    prefs.nightMode = night;
    SavePrefs();
    StartHeadless(dpi);
    EXPECT_EQ(HeadlessProgramStart(), 1);
    SwitchToForm(kLocationFormId);
    RunUntilIdle();
    EXPECT_EQ(GetActiveFormId(), kLocationFormId);
    return currentFormWnd;
  }
  // Ends this run of the program so that the next OpenForm starts afresh.
  void Restart() {
    BindFormAsDrawTarget(nullptr);
    HeadlessProgramStop();
    HeadlessStop();
    headless_ = false;
  }
  static std::string Field(HWND form, int id) { return GetWindowTextString(GetDlgItem(form, id)); }
  static void Command(HWND form, int id, int high = 0) {
    SendMessage(form, WM_COMMAND, MakeWParam(id, high), 0);
    RunUntilIdle();
  }
  static void TapClient(HWND form, int x, int y) {
    Point p = ClientToScreen(form, Point{x, y});
    InjectTap(p.x, p.y);
    RunUntilIdle();
  }
  // Types text into a field through its text entry box.
  static void Type(HWND form, int id, const char* text) {
    ASSERT_EQ(GetActiveForm(), form);
    formtest::Type(id, text);
  }
  static bool AlertShown(const std::string& text) { return formtest::AlertShown(text); }
  bool inUseOutsideSites_ = false;
};

// The location form in the real program, opened from the settings menu.
class LocationInProgram : public ProgramTest {};

}  // namespace

// A typed latitude or longitude that is no coordinate is refused with the
// reason, and the place stays as it was (95 was taken as 95 N, -120 as 120 S,
// "abc" as 0, a longitude of 500 as 140 W). A bare longitude is west, as the
// box's prompt says.
TEST_F(LocationInProgram, TypedCoordinatesOutOfRangeOrNotNumbersAreRefused) {
  UsePreset("paris");
  StartProgram();
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  ASSERT_EQ(GetActiveFormId(), kLocationFormId);
  const struct {
    int field;
    const char* typed;
    const char* shown;  // nullptr: refused
    const char* why;
  } cases[] = {
      {kLocLatField, "95", nullptr, "\"95\" is out of range: a latitude runs from 90 S to 90 N."},
      {kLocLatField, "-120", nullptr, "\"-120\" is out of range: a latitude runs from 90 S to 90 N."},
      {kLocLatField, "abc", nullptr,
       "\"abc\" is not a latitude: type degrees, minutes and seconds, e.g. 48 51 00 N."},
      {kLocLatField, "48 75", nullptr, "\"48 75\": minutes and seconds of arc run from 0 to 59."},
      {kLocLatField, "-10 S", nullptr, "\"-10 S\": give the latitude a sign or a letter, not both."},
      {kLocLonField, "500", nullptr, "\"500\" is out of range: a longitude runs from 180 W to 180 E."},
      {kLocLonField, "2,35", nullptr,
       "\"2,35\" is not a longitude: type degrees, minutes and seconds, e.g. 2 21 00 E."},
      {kLocLatField, "-90", "90\xB0" "00'00 S", nullptr},
      {kLocLonField, "180 e", "180\xB0" "00'00 E", nullptr},
      {kLocLonField, "2.35", "02\xB0" "21'00 W", nullptr},  // no letter: west
      {kLocLatField, "48 51 00 N", "48\xB0" "51'00 N", nullptr},
      {kLocLonField, "2 21 E", "02\xB0" "21'00 E", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const CurrentLocationRecord before = currentLocation;
    const std::string old = formtest::Text(c.field);
    formtest::ClearAlerts();
    formtest::Type(c.field, c.typed);
    if (c.shown == nullptr) {
      EXPECT_TRUE(formtest::AlertShown(std::string(c.why) + "\n" +
                                       (c.field == kLocLatField ? "The latitude is unchanged." : "The longitude is unchanged.")))
          << (formtest::Alerts().empty() ? std::string("no box") : formtest::Alerts().back());
      EXPECT_EQ(formtest::Text(c.field), old);
      EXPECT_FLOAT_EQ(currentLocation.latitude, before.latitude);
      EXPECT_FLOAT_EQ(currentLocation.longitude, before.longitude);
    } else {
      EXPECT_TRUE(formtest::Alerts().empty());
      EXPECT_EQ(formtest::Text(c.field), c.shown);
    }
  }
  formtest::Tap(kLocOkButton);
  EXPECT_NEAR(currentLocation.latitude, 48.85, 1e-3);
  EXPECT_NEAR(currentLocation.longitude, -2.35, 1e-3);

  // The boxes say which hemisphere a bare number is.
  formtest::Pick(homeSettingsTrigger, homeSettingsList, 1);
  for (const auto& [field, prompt] : {std::pair{kLocLatField, "Latitude (N unless S):"},
                                      std::pair{kLocLonField, "Longitude (W unless E):"}}) {
    std::string shown;
    uitest::ModalProbe probe([&] {
      HWND box = GetActiveWindow();
      if (box != nullptr && box != GetActiveForm()) shown = GetWindowTextString(GetDlgItem(box, 136));
      InjectKey(VK_ESCAPE);
    });
    formtest::Tap(field);
    EXPECT_EQ(shown, prompt);
  }
}

TEST(LocationText, CoordinateTextsAndZones) {
  // Whole minutes of arc: 1/60 degree is the text's own precision.
  const struct {
    const char* text;
    bool latitude;
    double degrees;
  } texts[] = {
      {"33 52'00 S", true, -33.8667},        {"33\xB0" "52'00 s", true, -33.8667},
      {"45\xB0" "45'00 N", true, 45.75},     {"151\xB0" "12'00 E", false, -151.2},
      {"074\xB0" "00'00 W", false, 74.0},    {"-151\xB0" "12'00", false, -151.2},
      {"", true, 0.0},                       {"abc", false, 0.0},
  };
  for (const auto& t : texts) {
    const double v = t.latitude ? LatitudeFromText(t.text) : LongitudeFromText(t.text);
    EXPECT_NEAR(v, t.degrees, 1e-4) << t.text;
  }
  const struct {
    double longitude;
    int zone;
  } zones[] = {{74, -300}, {-74, 300}, {7.4, 0}, {7.5, -60}, {-7.5, 60}, {180, -720}, {-151.2, 600}};
  for (const auto& z : zones) EXPECT_EQ(ZoneFromLongitude(z.longitude), z.zone) << z.longitude;
}

TEST_F(LocationFormTest, OpensOnTheMatchingSiteAndTypedCoordinatesApplyAtOnce) {
  HWND form = OpenForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(locationSlotIndex, 0);
  EXPECT_EQ(Field(form, kLocNameField), "Lyon");
  EXPECT_EQ(Field(form, kLocLatField), "45\xB0" "45'00 N");
  EXPECT_EQ(Field(form, kLocLonField), "04\xB0" "51'00 E");
  EXPECT_EQ(Field(form, kLocGmtField), "60");
  EXPECT_EQ(Field(form, kLocPressureField), "1010");
  EXPECT_EQ(GetPopupCtl(form, kLocConditionTrigger)->selection, 3);

  const int markerBefore = locationMarkerY;
  Type(form, kLocLatField, "33 52'00 S");
  EXPECT_NEAR(currentLocation.latitude, -33.8667, 1e-3);  // whole minutes
  EXPECT_NEAR(currentLocation.sinLatitude, std::sin(-33.8667 * M_PI / 180), 1e-4);
  EXPECT_EQ(locationMarkerY, 24 + 60 + static_cast<int>(-60 * currentLocation.latitude / 90.0));
  EXPECT_NE(locationMarkerY, markerBefore);
  Type(form, kLocLonField, "151 12'00 E");
  EXPECT_NEAR(currentLocation.longitude, -151.2, 1e-3);
}

// The form shows the place in use even when no saved site holds it (it used to
// show site 1 and put it in use), Ok keeps it in the first empty site, and a
// typed coordinate is written back as the form writes angles.
TEST_F(LocationFormTest, OpensOnThePlaceInUseAndFormatsTypedCoordinates) {
  inUseOutsideSites_ = true;
  HWND form = OpenForm();
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(currentLocation.name, "Paris");
  EXPECT_EQ(Field(form, kLocNameField), "Paris");
  EXPECT_EQ(Field(form, kLocLatField), "48\xB0" "51'24 N");
  EXPECT_EQ(Field(form, kLocLonField), "02\xB0" "21'00 E");
  EXPECT_EQ(locationSlotIndex, 2);  // sites 1 and 2 hold Lyon and Sydney

  Type(form, kLocLatField, "48.5");
  EXPECT_EQ(Field(form, kLocLatField), "48\xB0" "30'00 N");
  Type(form, kLocLonField, "2 21 w");
  EXPECT_EQ(Field(form, kLocLonField), "02\xB0" "21'00 W");
  EXPECT_NEAR(currentLocation.longitude, 2.35, 1e-3);

  Command(form, kLocOkButton);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_EQ(std::string(currentLocation.savedSlots[2].name, 5), "Paris");
  EXPECT_EQ(std::string(currentLocation.savedSlots[0].name, 4), "Lyon");  // the saved sites are kept
  EXPECT_NEAR(currentLocation.savedSlots[2].latitude, 48.5, 1e-3);
}

TEST_F(LocationFormTest, DayLightBoxShiftsTheStoredOffsetOnly) {
  HWND form = OpenForm(96, 0, 1, 120);
  EXPECT_EQ(Field(form, kLocGmtField), "60");
  EXPECT_TRUE(GetCheck(form, kLocDayLightBox));
  SetCheck(form, kLocDayLightBox, 0);
  Command(form, kLocDayLightBox);
  EXPECT_EQ(currentLocation.gmtOffset, 60);
  EXPECT_EQ(currentLocation.daylightSaving, 0);
  EXPECT_EQ(Field(form, kLocGmtField), "60");
}

TEST_F(LocationFormTest, FieldChecksEmptyInvalidValuesAndKeepTheSite) {
  const struct {
    int daylight;
    int id;
    const char* text;
    bool valid;
  } cases[] = {
      {1, kLocGmtField, "1380", false}, {0, kLocGmtField, "-1439", true}, {1, kLocGmtField, "1379", true},
      {0, kLocPressureField, "899", false}, {0, kLocPressureField, "1101", false},
      {0, kLocPressureField, "1100", true}, {0, kLocHumidityField, "100", false},
      {0, kLocHumidityField, "-1", false},  {0, kLocTempField, "60", false},
      {0, kLocTempField, "-71", false},     {0, kLocTempField, "-70", true},
      {0, kLocHeightField, "32000", false}, {0, kLocHeightField, "-5", false},
  };
  HWND form = OpenForm();
  BindFormAsDrawTarget(form);  // the calls below draw outside a paint
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.id));
    currentLocation.daylightSaving = static_cast<int16_t>(c.daylight);
    currentLocation.gmtOffset = static_cast<int16_t>(c.daylight ? 120 : 60);
    currentLocation.height = 170;
    currentLocation.temperature = 12;
    currentLocation.pressure = 1010;
    currentLocation.humidity = 60;
    currentLocation.savedSlots[0].height = 170;
    LocationShowFields();
    SetField(c.id, c.text);
    EXPECT_EQ(LocationSaveFields(), c.valid ? 1 : 0);
    EXPECT_EQ(Field(form, c.id), c.valid ? c.text : "");
    if (!c.valid && c.id == kLocHeightField) {
      EXPECT_EQ(currentLocation.height, 0);
    }
    EXPECT_EQ(currentLocation.savedSlots[0].height, 170);  // an incomplete save leaves the site alone
    if (c.valid && c.id == kLocGmtField) {
      EXPECT_EQ(currentLocation.savedSlots[0].gmtOffset, StrToInt(c.text) + (c.daylight ? 60 : 0));
    }
  }
}

TEST_F(LocationFormTest, OkStoresTheSiteAndThePreferencesAndGoesBack) {
  HWND form = OpenForm();
  SetField(kLocHeightField, "250");
  SetField(kLocNameField, "Fourviere");
  Command(form, kLocOkButton);
  EXPECT_NE(GetActiveFormId(), kLocationFormId);
  EXPECT_EQ(currentLocation.savedSlots[0].height, 250);
  LoadPrefs();
  EXPECT_EQ(currentLocation.height, 250);
  EXPECT_STREQ(currentLocation.name, "Fourviere");
  EXPECT_EQ(std::string(currentLocation.savedSlots[0].name, 9), "Fourviere");
}

TEST_F(LocationFormTest, ChoosingAnotherSiteStoresTheFieldsIntoTheOneLeft) {
  HWND form = OpenForm();
  SetField(kLocHeightField, "321");
  GetPopupCtl(form, kLocSiteTrigger)->selection = 1;
  Command(form, kLocSiteTrigger, kLocSiteList);
  EXPECT_EQ(currentLocation.savedSlots[0].height, 321);
  EXPECT_EQ(locationSlotIndex, 1);
  EXPECT_STREQ(currentLocation.name, "Sydney");
  EXPECT_EQ(currentLocation.gmtOffset, 600);
  EXPECT_EQ(Field(form, kLocLatField), "33\xB0" "52'00 S");
  EXPECT_EQ(Field(form, kLocHeightField), "40");
}

TEST_F(LocationFormTest, SmallMapTapsAndCancelPutsTheLocationBack) {
  HWND form = OpenForm();
  TapClient(form, 0, 24);  // left and top edges of the small map
  EXPECT_FLOAT_EQ(currentLocation.longitude, 180.0f);
  EXPECT_FLOAT_EQ(currentLocation.latitude, 90.0f);
  EXPECT_STREQ(currentLocation.name, "User Tap");
  EXPECT_EQ(currentLocation.gmtOffset, -720);
  EXPECT_EQ(Field(form, kLocLonField), "180\xB0" "00'00 W");
  TapClient(form, 170, 84);  // right of the centre: east, on the equator
  EXPECT_NEAR(currentLocation.longitude, -75.0, 1e-4);
  EXPECT_NEAR(currentLocation.latitude, 0.0, 1e-4);
  EXPECT_EQ(currentLocation.gmtOffset, 300);

  Command(form, kLocCancelButton);
  EXPECT_NE(GetActiveFormId(), kLocationFormId);
  EXPECT_STREQ(currentLocation.name, "Lyon");
  EXPECT_FLOAT_EQ(currentLocation.latitude, 45.75f);
  EXPECT_FLOAT_EQ(currentLocation.longitude, -4.85f);
  EXPECT_EQ(currentLocation.gmtOffset, 60);
}

TEST_F(LocationFormTest, LargeMapCentresOnThePlaceAndPansAcrossTheDateLine) {
  HWND form = OpenForm();
  ASSERT_NE(form, nullptr);
  // Start near the date line, 170 W on the equator.
  SetField(kLocLatField, "0\xB0" "00'00 N");
  SetField(kLocLonField, "170\xB0" "00'00 W");
  BindFormAsDrawTarget(form);
  LocationApplyFields();
  Command(form, kLocMapButton);
  ASSERT_EQ(locationMapMode, 1);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(form, kLocHumidityField)));
  // The map opens on the place; the fields keep it, and its zone, until a tap.
  EXPECT_EQ(Field(form, kLocLonField), "170\xB0" "00'00 W");
  EXPECT_EQ(Field(form, kLocLatField), "0\xB0" "00'00 N");
  EXPECT_EQ(Field(form, kLocGmtField), "60");

  const int cx = locationMapRect.x + locationMapRect.width / 2;
  const int cy = locationMapRect.y + locationMapRect.height / 2;
  Point c = ClientToScreen(form, Point{cx, cy});
  InjectPenDown(c.x, c.y);
  InjectPenMove(c.x + 5, c.y, 50);    // past the 3-pixel threshold: starts the drag
  InjectPenMove(c.x + 305, c.y, 50);  // the map follows by 305 pixels
  InjectPenUp(c.x + 305, c.y, 50);
  AdvanceTime(500);
  EXPECT_GT(locationMapOffsetX, -kLargeMapHalf);
  EXPECT_LT(locationMapOffsetX, kLargeMapHalf);
  // A tap at the centre now reads 305 pixels further west: past 180 W into the east.
  InjectPenDown(c.x, c.y, 50);
  InjectPenUp(c.x, c.y, 50);
  AdvanceTime(500);
  const double expected = 170.0 + 305 / kLargeMapPixelsPerDegLon - 360.0;
  EXPECT_NEAR(LongitudeFromText(Field(form, kLocLonField).c_str()), expected, 0.2);
  EXPECT_EQ(Field(form, kLocGmtField), std::to_string(ZoneFromLongitude(expected)));  // the tap's zone
  EXPECT_EQ(currentLocation.longitude, 170.0f);  // the map alone does not move the location

  Command(form, kLocOkButton);  // Ok takes the tapped place and returns to the fields
  EXPECT_EQ(locationMapMode, 0);
  EXPECT_EQ(GetActiveFormId(), kLocationFormId);
  EXPECT_NEAR(currentLocation.longitude, expected, 0.2);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(form, kLocHumidityField)));
}

TEST_F(LocationFormTest, GpsFillsTheCoordinatesOrKeepsThemWithoutAFix) {
  PtyPeer receiver;
  ASSERT_TRUE(receiver.Ok());
  SetSerialSettleMs(0);
  SetSerialTimeouts({20, 1, 20, 1, 400});
  SetSerialDevicePath("COM5:", receiver.SlavePath());
  HWND form = OpenForm();
  prefs.gpsPort = 5;

  Command(form, kLocGpsButton);  // a silent receiver
  EXPECT_TRUE(AlertShown("No position from the GPS.\nThe location is unchanged."));
  EXPECT_FLOAT_EQ(currentLocation.latitude, 45.75f);
  EXPECT_FLOAT_EQ(currentLocation.longitude, -4.85f);

  std::string burst;
  while (burst.size() < 900)
    burst += "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  receiver.Send(burst);
  Command(form, kLocGpsButton);
  EXPECT_EQ(Field(form, kLocLatField), "48\xB0" "07'01 N");
  EXPECT_NEAR(currentLocation.latitude, 48.117, 1e-3);  // whole seconds of arc
  EXPECT_NEAR(currentLocation.longitude, -11.5167, 1e-3);

  prefs.gpsPort = 0;  // no port: the GPS layer says so and nothing changes
  Command(form, kLocGpsButton);
  EXPECT_TRUE(AlertShown("No GPS port is selected.\nPlease select one using Preference 1/6."));
  EXPECT_NEAR(currentLocation.latitude, 48.117, 1e-3);
  ResetSerialTimings();
  ClearSerialDevicePaths();
}

TEST_F(LocationFormTest, Screenshots) {
  formtest::Screenshot("location", "map", [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
    HWND form = OpenForm(mode.dpi, mode.night);
    ASSERT_NE(form, nullptr);
    Command(form, kLocMapButton);
    shoot("map");
    Restart();
  });
}

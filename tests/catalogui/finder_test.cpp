// The Finder, the Dreyer description, the picture view and its slide show,
// worked through the real program on the shipped data (Lyon, 2024-03-05
// 21:30). The shipped Dreyer database is empty: the program folder gets a
// small one of its own beside the shipped files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "state/moment.h"
#include "state/globals.h"
#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "drawing/formstyle.h"
#include "app/forms.h"
#include "app/helpers_draw.h"
#include "app/home.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/images.h"
#include "catalog/object.h"
#include "catalog/objects.h"
#include "catalog/opendb.h"
#include "catalog/selection.h"
#include "catalog/tables.h"
#include "catalog/ui/dreyerdesc.h"
#include "catalog/ui/finder.h"
#include "catalog/ui/pictures.h"
#include "chart/catalogplot.h"
#include "chart/chartform.h"
#include "chart/draworder.h"
#include "chart/fields.h"
#include "chart/helpers.h"
#include "chart/view.h"
#include "chart/projection.h"
#include "catalog/stars.h"
#include "tests/mkdata/mkdata_real_fixture.h"
#include "tests/support/forms/chart_finder.h"
#include "tests/support/forms/every_page.h"
#include "platform/fs/fs.h"
#include "platform/gfx/surface.h"
#include "platform/hooks.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/sky_map_star.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/source_packages.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The data build of the mkdata checks, reached from a program test.
struct RealData : MkdataReal {
  static void Build() { SetUpTestSuite(); }
  static const std::string& Home() { return home; }
  static bool Built() { return built; }
  static const std::string& Error() { return error; }
};

// A Dreyer database: record 0 unused, then sorted by catalog and number.
void WriteDreyerFixture(const std::string& path) {
  struct Rec {
    int32_t catalog, number;
    const char* text;
  } recs[] = {{0, 0, ""}, {kCatIc, 434, "F, vL, dif"}, {kCatNgc, 224, "eB, eL, vmE, N"}};
  constexpr uint32_t kSize = 72;
  const uint32_t count = sizeof recs / sizeof recs[0];
  std::vector<uint8_t> bytes(16 + count * kSize, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, 1);
  put(4, DbTypeCode("pl10"));
  put(8, count);
  put(12, kSize);
  for (uint32_t i = 0; i < count; ++i) {
    DreyerRecord d;
    d.catalog = recs[i].catalog;
    d.number = recs[i].number;
    std::snprintf(d.text, sizeof d.text, "%s", recs[i].text);
    DreyerRecordToBytes(d, bytes.data() + 16 + i * kSize, kSize);
  }
  WriteFile(path, bytes);
}

class FinderTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() { RealData::Build(); }
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    if (RealData::Home().empty()) NOCT_SKIP_WITHOUT_SOURCE_PACKAGES();
    ASSERT_TRUE(RealData::Built()) << RealData::Error();
    // The shipped files, the Dreyer database replaced by the small one.
    const std::string data = Path("home/data");
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(RealData::Home() + "/data"))
      if (e.path().filename() != kDreyerFile) fs::create_symlink(e.path(), data + "/" + e.path().filename().string());
    WriteDreyerFixture(data + "/" + kDreyerFile);
    for (const char* d : {"maps", "img"})
      if (fs::exists(RealData::Home() + "/" + d)) fs::create_directory_symlink(RealData::Home() + "/" + d, Path("home/") + d);
  }
  void StartFinder(int dpi = 96) {
    StartProgram(dpi);
    formtest::Tap(homeLoad);
    ASSERT_EQ(GetActiveFormId(), kFinderAssistantFormId);
  }
  // The catalog list's row of a catalog.
  static int CatalogRow(int catalog) {
    for (int i = 0; i < finderCatalogCount; ++i)
      if (finderCatalogIds.items[i] == catalog) return i;
    return -1;
  }
  static void ChooseCatalog(int catalog) {
    const int row = CatalogRow(catalog);
    ASSERT_GE(row, 0) << "catalog " << catalog << " not offered";
    // The choice the dropped list sends (most rows are below the ones it shows at once).
    SetListSelection(kFinderCatalogList, row);
    SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(kFinderCatalogTrigger, kFinderCatalogList), 0);
    RunUntilIdle();
    ASSERT_EQ(finderCatalog, catalog);
  }
  static void Digits(const char* digits) {
    for (const char* d = digits; *d != '\0'; ++d)
      formtest::Tap(*d == '0' ? kFinderDigit0 : kFinderDigit1 + (*d - '1'));
  }
  static void Find(int catalog, const char* digits) {
    ChooseCatalog(catalog);
    Digits(digits);
    formtest::Tap(kFinderFindButton);
  }
};

TEST_F(FinderTest, LoadAndTheChartsFinderButtonOpenTheFinder) {
  StartFinder();
  EXPECT_EQ(RegisteredForm(kFinderAssistantFormId) != nullptr, true);
  EXPECT_EQ(formtest::Text(kFinderTitle), "FinderAssistant");
  StopProgram();
  StartProgram();
  formtest::Open(kSkyChartFormId);
  formtest::Tap(chartFinderButton);
  EXPECT_EQ(GetActiveFormId(), kFinderAssistantFormId);
  EXPECT_EQ(PreviousForm(), kSkyChartFormId);
}

TEST_F(FinderTest, TypedNumbersOfTheFixedListsAndTheDatabase) {
  StartFinder();
  // Messier 3, 1, Find: M31, row 30 of the object list, list code 5.
  Find(kCatMessier, "31");
  EXPECT_STREQ(selectedObjectName, "M31");
  EXPECT_EQ(finderObjectChosen, 1);
  EXPECT_EQ(finderRow, 30);
  EXPECT_EQ(GetListSelection(kFinderObjectList), 30);
  EXPECT_EQ(selectedListCode, 5);
  EXPECT_EQ(selectedObjectIndex, 31);
  // Choosing the same catalog again keeps the number and the choice.
  ChooseCatalog(kCatMessier);
  EXPECT_EQ(finderObjectChosen, 1);
  EXPECT_STREQ(finderNumberText, "31");
  // A digit drops the choice; 111 is above 110: the third 1 is ignored.
  Digits("111");
  EXPECT_EQ(finderObjectChosen, 0);
  EXPECT_STREQ(finderNumberText, "11");
  EXPECT_EQ(formtest::Text(kFinderNumberField), "M11");
  // Caldwell 1, 1, 0: 110 is above 109, the number stays 11.
  ChooseCatalog(kCatCaldwell);
  Digits("110");
  EXPECT_STREQ(finderNumberText, "11");
  // NGC 2, 2, 4 by the binary search; its row is the record's place in the catalog.
  Find(kCatNgc, "224");
  EXPECT_STREQ(selectedObjectName, "NGC224");
  EXPECT_EQ(finderObjectChosen, 1);
  EXPECT_EQ(finderRow, selectedObjectIndex - catalogTable[kCatNgc].firstRecord);
  EXPECT_EQ(GetListSelection(kFinderObjectList), finderRow);
  EXPECT_EQ(selectedObject.number, 224);
  // A number the catalog does not hold chooses nothing.
  formtest::Tap(kFinderClearButton);
  Digits("9999");
  formtest::Tap(kFinderFindButton);
  EXPECT_EQ(finderObjectChosen, 0);
  EXPECT_STREQ(selectedObjectName, "");
  // The keypad for a catalog chosen from its list only.
  formtest::ClearAlerts();
  ChooseCatalog(kCatPlanet);
  Digits("1");
  EXPECT_TRUE(formtest::AlertContaining("Please use the popup list to select your object"));
}

TEST_F(FinderTest, StarNumbersAndTychoDesignations) {
  StartFinder();
  int32_t identifier = 0;
  EXPECT_TRUE(ParseTychoDesignation("1234-567-1", &identifier));
  EXPECT_EQ(identifier, 123400567);
  EXPECT_FALSE(ParseTychoDesignation("1234", &identifier));
  if (CatalogRow(kCatHip) >= 0) {
    // A seventh Hipparcos digit is dropped without a word.
    ChooseCatalog(kCatHip);
    Digits("1234567");
    EXPECT_STREQ(finderNumberText, "123456");
  }
  if (CatalogRow(kCatTycho) >= 0) {
    ChooseCatalog(kCatTycho);
    formtest::ClearAlerts();
    formtest::Type(kFinderNumberField, "TYC1234");
    formtest::Tap(kFinderFindButton);
    EXPECT_TRUE(formtest::AlertContaining("It seems the format is not correct."));
    formtest::Type(kFinderNumberField, "TYC1234-567-1");
    formtest::Tap(kFinderFindButton);
    EXPECT_EQ(finderRow, 123400567);  // the shipped Tycho has no ids: nothing is found
  }
}

TEST_F(FinderTest, SkyAsksOnlyForChartsThatHideTheObjectBelowTheHorizon) {
  // 47 Tucanae (NGC 104) never rises at Lyon.
  for (int type = 0; type <= 4; ++type) {
    SCOPED_TRACE(type);
    StartFinder();
    prefs.chartType = type;
    Find(kCatNgc, "104");
    ASSERT_EQ(finderObjectChosen, 1);
    formtest::ClearAlerts();
    formtest::Answer(BoxAnswer::No);
    formtest::Tap(kFinderSkyButton);
    const bool asks = type != 2 && type != 4;
    EXPECT_EQ(formtest::AlertContaining("This object is below horizon"), asks);
    EXPECT_LT(finderAltitude, -10);
    if (asks) {
      EXPECT_EQ(GetActiveFormId(), kFinderAssistantFormId);  // No leaves the Finder as it was
    } else {
      EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
      ASSERT_GE(currentSelection, 0);
      EXPECT_EQ(selectionListPtr[currentSelection]->number, 104);
    }
    StopProgram();
  }
}

TEST_F(FinderTest, OkFromTheChartIsSkyAndFromElsewhereGoesBack) {
  StartProgram();
  prefs.chartType = 2;
  formtest::Open(kSkyChartFormId);
  formtest::Tap(chartFinderButton);
  Find(kCatMessier, "31");
  formtest::Tap(kFinderOkButton);
  RunUntilIdle();
  EXPECT_EQ(GetActiveFormId(), kSkyChartFormId);
  ASSERT_GE(currentSelection, 0);
  EXPECT_EQ(selectionListPtr[currentSelection]->number, 224);  // M31 is NGC 224 in the list
  // From the home form Ok only goes back.
  formtest::Open(kHomeFormId);
  formtest::Tap(homeLoad);
  formtest::Tap(kFinderOkButton);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
}

// A list entry chosen from the object list; Goto refuses the Sun by the object itself.
TEST_F(FinderTest, ListEntriesAndGotoTheSun) {
  StartFinder();
  ChooseCatalog(kCatConstellation);
  SetListSelection(kFinderObjectList, 5);
  SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(kFinderObjectTrigger, kFinderObjectList), 0);
  RunUntilIdle();
  EXPECT_EQ(finderObjectChosen, 1);
  EXPECT_STREQ(selectedObjectName, "Aries");  // the full name of row 5
  EXPECT_STREQ(finderNumberText, "5");
  char name[48];
  int catalog = 0;
  ASSERT_TRUE(FinderPictureName(name, sizeof name, &catalog));
  EXPECT_EQ(ObjectImagePath(name, 0, catalog), "img\\const\\ari.jpg");  // the row, as the page reads it
  ChooseCatalog(kCatPlanet);
  SetListSelection(kFinderObjectList, 0);
  SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(kFinderObjectTrigger, kFinderObjectList), 0);
  RunUntilIdle();
  EXPECT_STREQ(selectedObjectName, "Sun");
  formtest::ClearAlerts();
  formtest::Tap(kFinderGotoButton);
  EXPECT_TRUE(formtest::AlertContaining("Sorry, GoTo to Sun is disable."));
}

// On the 240 x 320 design the information page ends with the finder chart:
// there is no room for the Dreyer description.
TEST_F(FinderTest, TheInformationPageOfM31) {
  StartFinder();
  Find(kCatMessier, "31");
  RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kFinderCameraButton)));  // the shipped m31.jpg
  EXPECT_TRUE(IsWindowVisible(formtest::Control(kFinderEphemerisButton)));
  const Surface* screen = Framebuffer();
  ASSERT_NE(screen, nullptr);
  // The finder chart fills the band under the keypad.
  int differing = 0;
  const uint16_t back = GetSurfacePixel(screen, 120, 100);  // the form's background beside the keypad
  for (int y = 242; y < 318; y += 2)
    for (int x = 4; x < 236; x += 2) differing += GetSurfacePixel(screen, x, y) != back ? 1 : 0;
  EXPECT_GT(differing, 20);
  EXPECT_EQ(finderDisplayHeight, 320);
}

double Hms(int h, int m, double s) { return h + m / 60.0 + s / 3600.0; }
double Dms(int d, int m, double s) { return (d < 0 ? -1 : 1) * (std::abs(d) + m / 60.0 + s / 3600.0); }

// The small chart under the page is the chosen entry's own field: the
// published J2000 place of M31 and of C65 (NGC 253, the Sculptor galaxy)
// lands in the middle of the chart (238 x 80 pixels from (2, 240) at scale 1).
TEST_F(FinderTest, TheSmallChartIsCentredOnTheChosenEntry) {
  struct Case {
    int catalog;
    const char* digits;
    double ra, dec;
  } cases[] = {{kCatMessier, "31", Hms(0, 42, 44.3), Dms(41, 16, 9)},
               {kCatCaldwell, "65", Hms(0, 47, 33.1), -Dms(25, 17, 18)}};
  StartFinder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    Find(c.catalog, c.digits);
    RunUntilIdle();
    ASSERT_EQ(finderObjectChosen, 1);
    int x = -1, y = -1;
    ASSERT_EQ(EqToFieldPoint(static_cast<FixAngle>(c.ra * hourToFix), static_cast<FixAngle>(c.dec * degToFix), &x, &y),
              1);
    // Whole pixels of a 70-degree field: 2 pixels hold the catalogue's place.
    EXPECT_NEAR(x, 2 + 238 / 2, 2);
    EXPECT_NEAR(y, 240 + 80 / 2, 2);
    formtest::Tap(kFinderClearButton);
  }
}

// The page shows a planet's apparent place of now, the place GoTo sends.
// Reference: PyEphem 4.1.4 (Debian python3-ephem), apparent topocentric
// place for Lyon (45.75 N, 4.85 E) on 2024-03-05 at 20:30:17 UT (the
// harness's 21:30:17 CET), no refraction:
// Jupiter 2h40m01.46s +14 37' 51.5", Saturn 22h50m31.09s -9 07' 58.5".
TEST_F(FinderTest, PlanetPlacesAreTheApparentPlacesOfNow) {
  struct Case {
    const char* name;
    double ra, dec;
  } cases[] = {{"Jupiter", Hms(2, 40, 1.46), Dms(14, 37, 51.5)}, {"Saturn", Hms(22, 50, 31.09), -Dms(9, 7, 58.5)}};
  StartFinder();
  ChooseCatalog(kCatPlanet);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int row = -1;
    for (int k = 0; k < 11 && row < 0; ++k)
      if (std::strcmp(BodyName(k), c.name) == 0) row = k;
    ASSERT_GE(row, 0);
    SetListSelection(kFinderObjectList, row);
    SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(kFinderObjectTrigger, kFinderObjectList), 0);
    RunUntilIdle();
    ASSERT_STREQ(selectedObjectName, c.name);
    // Within an arcminute of the reference.
    EXPECT_NEAR(finderApparentRa, c.ra, 1.0 / 60 / 15 / std::cos(c.dec * M_PI / 180));
    EXPECT_NEAR(finderApparentDec, c.dec, 1.0 / 60);
  }
}

// The program's time stepped (by the chart's time step) past the end of
// Pluto's series: the Finder's page for Pluto shows "-" for every number and
// says why, and GoTo says why instead of sending the telescope to 0h/0 deg;
// Neptune, still inside its theory, keeps its numbers.
TEST_F(FinderTest, APlanetPastItsTheoryShowsDashesAndGotoSaysWhy) {
  StartFinder();
  SetProgramMoment(2100, 1, 1, 21, 30, 0);
  ChooseCatalog(kCatPlanet);
  struct Case {
    int row;
    const char* reason;  // nullptr: computed
  } cases[] = {{9, "outside 1885-2099"}, {8, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::vector<platform::TextDrawn> texts = everypage::TextsDrawnDuring([&] {
      SetListSelection(kFinderObjectList, c.row);
      SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(kFinderObjectTrigger, kFinderObjectList), 0);
      RunUntilIdle();
    });
    ASSERT_EQ(finderObjectChosen, 1);
    int dashes = 0;
    bool saysWhy = false;
    for (const platform::TextDrawn& t : texts) {
      dashes += t.text == "-";
      saysWhy = saysWhy || (c.reason != nullptr && t.text == c.reason);
      EXPECT_NE(t.text, "00h00m00s");
    }
    EXPECT_EQ(saysWhy, c.reason != nullptr);
    EXPECT_EQ(dashes, c.reason != nullptr ? 8 : 0);
    if (c.reason != nullptr) {
      formtest::ClearAlerts();
      formtest::Tap(kFinderGotoButton);
      EXPECT_TRUE(formtest::AlertContaining(c.reason));
    }
  }
}

// A UGC number typed in the Finder finds the galaxy the database keeps under
// its NGC number: UGC 5318 is M81, NGC 3031.
TEST_F(FinderTest, AnotherDesignationFindsTheObjectsOneRecord) {
  StartFinder();
  Find(FindCatalogByPrefix("UGC"), "5318");
  ASSERT_EQ(finderObjectChosen, 1);
  EXPECT_EQ(selectedObject.catalog, kCatNgc);
  EXPECT_EQ(selectedObject.number, 3031);
  EXPECT_STREQ(selectedObjectName, "NGC3031");
}

TEST_F(FinderTest, DreyerDescriptionOnlyForObjectsThatHaveOne) {
  StartProgram(144);  // screenScaleY 1.5: the gap is 19 pixels
  BindFormAsDrawTarget(currentFormWnd);
  ObjectRecord o;
  o.catalog = kCatNgc;
  o.number = 224;
  o.kind = 3;
  Rectangle area{2, 20, 300, 300};
  ASSERT_EQ(DrawDreyerDesc(&o, &area), 1);
  SetDrawFont(fontSmall);
  const int codeHeight = DrawTextInRect("eB, eL, vmE, N", 2, 500, 300, 300);
  EXPECT_EQ(area.y, 20 + 2 * 19 + codeHeight);
  struct Case {
    int catalog, number, kind;
  } none[] = {{kCatPlanet, 5, 27}, {kCatNgc, 224, 27}, {kCatHip, 32349, 30}, {kCatHr, 2491, 30},
              {kCatTycho, 1, 30}, {kCatComet, 1, 13}, {kCatUser, 1, 3}, {kCatNgc, 7000, 3}};
  for (const Case& c : none) {
    o.catalog = c.catalog;
    o.number = c.number;
    o.kind = c.kind;
    Rectangle a{2, 20, 300, 300};
    EXPECT_EQ(DrawDreyerDesc(&o, &a), 0) << c.catalog << " " << c.number;
    EXPECT_EQ(a.y, 20);
  }
}

// Entries 0..9, pictures for 2, 5 and 7 only (NGC 2, 5, 7 in img/ngc).
class SlideShowTest : public FinderTest {
 protected:
  void SetUp() override {
    FinderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A picture folder of its own in place of the shipped one.
    fs::remove(Path("home/img"));
    fs::create_directories(Path("home/img/ngc"));
    for (int n : {2, 5, 7})
      fs::copy_file(RealData::Home() + "/img/messier/m31.jpg", Path("home/img/ngc/ngc" + std::to_string(n) + ".jpg"));
  }
  void FillList() {
    ASSERT_TRUE(selectionPtr != nullptr || AllocSelection());
    selectionRecordCount = 0;
    selectionListCount = 0;
    for (int n = 0; n < 10; ++n) {
      ObjectRecord o;
      o.catalog = kCatNgc;
      o.number = n;
      o.kind = 3;
      ASSERT_GE(AppendObjectToSelection(&o, 6), 0);
    }
    ASSERT_EQ(selectionListCount, 10);
    currentSelection = 0;
  }
  static void Key(int key) { SendMessage(GetActiveForm(), WM_KEYDOWN, static_cast<WPARAM>(key), 0); }
};

TEST_F(SlideShowTest, ArrowsStepOverEntriesWithoutPicturesAndATapCloses) {
  StartProgram();
  FillList();
  HWND home = GetActiveForm();
  std::vector<std::string> shown;
  std::vector<int> indexes;
  auto note = [&] {
    shown.push_back(imageFileName);
    indexes.push_back(slideIndex);
  };
  bool viewSeen = false;
  uitest::ModalProbe probe([&] {
    viewSeen = GetActiveForm() != home;
    note();
    for (int key : {0x27, 0x27, 0x27, 0x25, 0x25, 0x21, 0x22}) {
      Key(key);
      note();
    }
    SendMessage(GetActiveForm(), WM_LBUTTONUP, 0, 0);
  });
  EXPECT_EQ(StartImageSlideShow(0), 1);
  EXPECT_TRUE(viewSeen);
  EXPECT_EQ(shown, (std::vector<std::string>{"ngc2.jpg", "ngc5.jpg", "ngc7.jpg", "ngc7.jpg", "ngc5.jpg",
                                              "ngc2.jpg", "ngc5.jpg", "ngc2.jpg"}));
  EXPECT_EQ(indexes, (std::vector<int>{3, 6, 8, 8, 6, 3, 6, 3}));
  for (const std::string& a : formtest::Alerts()) ADD_FAILURE() << a;
  // The tap gave the caller's form back.
  EXPECT_EQ(GetActiveForm(), home);
}

TEST_F(SlideShowTest, PictureNamesAndMissingPictures) {
  StartProgram();
  EXPECT_EQ(ShowObjectImage("NGC5, a galaxy", 0, 0, 100, 100, 0, 0, kCatNgc), 1);  // cut at the comma
  EXPECT_STREQ(imageFileName, "ngc5.jpg");
  EXPECT_EQ(ShowObjectImage("NGC6", 0, 0, 100, 100, 0, 0, kCatNgc), 0);  // no picture, no message
  for (const std::string& a : formtest::Alerts()) ADD_FAILURE() << a;
  EXPECT_EQ(GetObjectImage("M31", 2, 40), 0);
  EXPECT_TRUE(formtest::AlertContaining("Unknown image folder"));
}

// Every keypad button shows its whole word, at 96 and 192 dpi; at night the object names (M31 and its NGC number) are red on
// black, with no white box around them; the rise and set bar of the
// information column ends inside the screen.
TEST_F(FinderTest, KeypadWordsNightNamesAndTheDayBarFitTheScreen) {
  for (const formtest::ScreenMode& mode : formtest::ScreenModes()) {
    SCOPED_TRACE(std::to_string(mode.dpi) + (mode.night ? " dpi night" : " dpi day"));
    StartIn(mode);
    formtest::Tap(homeLoad);
    Find(kCatMessier, "31");
    ASSERT_EQ(GetActiveFormId(), kFinderAssistantFormId);
    // The word's ink, over the button's middle third, keeps two pixels from
    // each side: neither end of it is cut.
    const uint16_t buttonColour = ColorRefToPixel(GetSelBackColor());
    const int margin = 2;
    for (int id : {kFinderGotoButton, kFinderFindButton, kFinderOkButton, kFinderSkyButton, kFinderClearButton}) {
      const Rect r = GetWindowRect(formtest::Control(id));
      int left = r.right, right = r.left - 1;
      for (int y = r.top + RectHeight(r) / 3; y < r.bottom - RectHeight(r) / 3; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (ScreenPixel(x, y) != buttonColour && ScreenPixel(x, y) != ColorRefToPixel(GetBackColor())) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      const std::string word = GetWindowTextString(formtest::Control(id));
      ASSERT_LE(left, right) << word << " not drawn";
      EXPECT_GE(left - r.left, margin) << word;
      EXPECT_GE(r.right - 1 - right, margin) << word;
    }
    if (mode.night) {
      const Rect names = GetWindowRect(formtest::Control(kFinderObjectTrigger));
      int bright = 0;
      for (int y = names.top; y < names.bottom; ++y)
        for (int x = names.left; x < names.right; ++x) {
          const uint16_t p = ScreenPixel(x, y);
          if (((p >> 5) & 31) > 8 || (p & 31) > 8) ++bright;
        }
      EXPECT_EQ(bright, 0) << "pixels other than red or black behind M31";
    }
    const int width = Framebuffer()->width;
    const uint16_t background = ColorRefToPixel(GetBackColor());
    int drawnAtEdge = 0;
    for (int y = GetWindowRect(formtest::Control(kFinderGaugeButton)).bottom; y < SY(240); ++y)
      for (int x = width - 2; x < width; ++x) drawnAtEdge += ScreenPixel(x, y) != background;
    EXPECT_EQ(drawnAtEdge, 0) << "the information column reaches the screen's edge";
  }
}

// ---- screenshots ------------------------------------------------------------------

TEST_F(FinderTest, Screenshots) {
  formtest::Screenshot("finder", "empty", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Tap(homeLoad);
  });
  formtest::Screenshot("finder", "m31", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    formtest::Tap(homeLoad);
    Find(kCatMessier, "31");
  });
  formtest::Screenshot("imageview", "m31", [&](const formtest::ScreenMode& mode, const formtest::Shoot& shoot) {
    StartIn(mode);
    formtest::Tap(homeLoad);
    Find(kCatMessier, "31");
    HWND finder = GetActiveForm();
    bool viewSeen = false;
    uitest::ModalProbe probe([&] {
      viewSeen = GetActiveForm() != finder;
      EXPECT_STREQ(imageFileName, "m31.jpg");
      RunUntilIdle();
      // The file name in the top left corner is written on black, by day
      // (white on black) as at night (red on black): most of its box is black.
      int black = 0, all = 0;
      for (int y = 0; y < SY(8); ++y)
        for (int x = 0; x < SX(30); ++x, ++all) black += ScreenPixel(x, y) == 0;
      EXPECT_GT(2 * black, all) << "the file name's box is not black";
      shoot("m31");
      SendMessage(GetActiveForm(), WM_LBUTTONUP, 0, 0);
    });
    formtest::Tap(kFinderCameraButton);
    EXPECT_TRUE(viewSeen);
    EXPECT_EQ(GetActiveFormId(), kFinderAssistantFormId);
  });
}

// An object found with the chart's Finder button, then a bright star tapped
// on the Sky Map: each stays the chart's current entry, named by the "Obj"
// trigger, through every change of chart type (Lyon, 21:30: M42 and
// the stars of the winter sky are up).
TEST_F(FinderTest, WhatTheFinderOrATapChoseStaysNamedThroughEveryChartType) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    if (running_) StopProgram();
    prefs.chartType = 0;  // Sky Map
    StartProgram(dpi);
    formtest::Open(kSkyChartFormId);
    auto choose = [](int trigger, int list, int row) {
      SetListSelection(list, row);
      SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(trigger, list), 0);
      RunUntilIdle();
    };
    auto current = [] {
      return currentSelection >= 0 && currentSelection < selectionListCount ? GetSelectionItem(currentSelection)
                                                                            : -1;
    };
    auto keptThroughEveryChange = [&](int record) {
      for (int from = 0; from < 5; ++from)
        for (int to = 0; to < 5; ++to) {
          if (from == to) continue;
          SCOPED_TRACE("chart type " + std::to_string(from) + " -> " + std::to_string(to));
          choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + from);
          choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + to);
          EXPECT_EQ(current(), record);
          EXPECT_STREQ(GetPopupCtl(GetActiveForm(), chartObjTrigger)->label, "");
        }
      choose(chartMenuTrigger, chartMenuList, chartMenuFirstType + 0);
    };
    formtest::Tap(chartFinderButton);
    Find(kCatMessier, "42");
    formtest::Tap(kFinderOkButton);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    const int m42 = current();
    ASSERT_GE(m42, 0);
    ASSERT_EQ(selectionPtr[m42].number, 1976);  // NGC 1976
    keptThroughEveryChange(m42);

    choose(chartZoomTrigger, chartZoomList, 5);  // 45 degrees
    // A bright star away from the edges and from every entry of the list and
    // deep-sky object on the chart (a tap takes those first).
    const BrightStar* star = nullptr;
    const int margin = static_cast<int>(30 * screenScaleX);
    auto clear = [&](const BrightStar& s) {
      for (int i = 0; i < selectionRecordCount; ++i)
        if (selectionPtr[i].offChart == 0 && std::abs(selectionPtr[i].screenX - s.screenX) < margin &&
            std::abs(selectionPtr[i].screenY - s.screenY) < margin)
          return false;
      for (int i = 0; i < CountObjectMarks(); ++i)
        if (std::abs(GetObjectMark(i).x - s.screenX) < margin && std::abs(GetObjectMark(i).y - s.screenY) < margin)
          return false;
      return true;
    };
    for (const BrightStar& s : brightStarList)
      if (s.hidden == 0 && (s.magnitude >> 4) <= 4 && s.screenX > margin && s.screenX < chartWidth - margin &&
          s.screenY > 2 * margin && s.screenY < chartHeight - 2 * margin && clear(s)) {
        star = &s;
        break;
      }
    ASSERT_NE(star, nullptr) << "no bright star on the chart";
    formtest::TapAt(star->screenX, star->screenY);
    const int tapped = current();
    ASSERT_GE(tapped, 0);
    ASSERT_NE(tapped, m42);
    EXPECT_EQ(selectionPtr[tapped].kind, 30);  // a star
    keptThroughEveryChange(tapped);
  }
  prefs.chartType = 2;
}

// A tap on a deep-sky object the chart draws makes that object the current
// entry: the Hyades, known by their Caldwell number, on the 45-degree Sky Map
// with the Pleiades in the middle (Lyon, 21:30: Taurus is up in the west).
// One start per screen: a tapped object stays in the list, drawn as an entry.
class ChartTapTest : public FinderTest {
 protected:
  void TapTheHyades(int dpi) {
    constexpr double kHyadesRa = 4.45, kHyadesDec = 15.87;  // J2000, the cluster's middle
    prefs.chartType = 0;  // Sky Map
    prefs.chartObjDrilldown = 1;
    StartProgram(dpi);
    formtest::Open(kSkyChartFormId);
    formtest::Tap(chartFinderButton);
    Find(kCatMessier, "45");
    formtest::Tap(kFinderOkButton);
    RunUntilIdle();
    ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
    SetListSelection(chartZoomList, 5);  // 45 degrees
    SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(chartZoomTrigger, chartZoomList), 0);
    RunUntilIdle();
    int hyades = -1;
    for (int i = 0; i < CountObjectMarks(); ++i) {
      const ObjectMarkView m = GetObjectMark(i);
      if (std::fabs(m.ra / hourToFix - kHyadesRa) < 0.1 && std::fabs(m.dec / degToFix - kHyadesDec) < 1.0) hyades = i;
    }
    ASSERT_GE(hyades, 0) << "the Hyades are not drawn";
    const ObjectMarkView m = GetObjectMark(hyades);
    formtest::TapAt(m.x, m.y);
    const int record = currentSelection >= 0 && currentSelection < selectionListCount
                           ? GetSelectionItem(currentSelection)
                           : -1;
    ASSERT_GE(record, 0);
    const SelectionRecord& entry = selectionPtr[record];
    EXPECT_NEAR(entry.ra, kHyadesRa, 0.1);
    EXPECT_NEAR(entry.dec, kHyadesDec, 1.0);
    EXPECT_NEAR(chartObject.ra, kHyadesRa, 0.1);
    EXPECT_NEAR(chartObject.dec, kHyadesDec, 1.0);
    EXPECT_EQ(entry.catalog, kCatCaldwell);
    EXPECT_EQ(std::string(entry.label, strnlen(entry.label, sizeof entry.label)), "C41");
    // The entry sits where it was tapped.
    EXPECT_EQ(entry.screenX, m.x);
    EXPECT_EQ(entry.screenY, m.y);
    EXPECT_TRUE(formtest::WriteScreenshotOf("chart", "hyades_tap"));
    prefs.chartType = 2;
  }
};

TEST_F(ChartTapTest, ATapOnADrawnClusterNamesThatClusterAt96Dpi) { TapTheHyades(96); }
TEST_F(ChartTapTest, ATapOnADrawnClusterNamesThatClusterAt192Dpi) { TapTheHyades(192); }

}  // namespace

// A star's name as one text shows it and as another does, each cut to the
// room it has (the name file keeps 17 letters, the list 14): the same name.
bool SameStarName(std::string shown, const std::string& own) {
  const bool cut = shown.size() >= 14;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  const size_t common = std::min(shown.size(), own.size());
  return !shown.empty() && (shown.size() == own.size() || cut) && shown.compare(0, common, own, 0, common) == 0;
}

// Whether the shown text is the name of one of the named stars drawn at that
// pixel (a close pair, as Rigil Kentaurus and Toliman, shares one).
bool NameOfOneOf(const std::string& shown, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameStarName(shown, n); });
}

// Every named star of the default list, on the meridian of a place that sees
// it high (Lyon north of the equator, Santiago south of it) near the middle of
// the 5-degree Sky Map: its label on the chart and a tap on it give its own
// name, as the name file gives it by the star's HR number (its half sorted by
// star, read here record by record, apart from the chart's own lookup).
TEST_F(ChartTapTest, EveryNamedStarIsLabelledAndTappedByItsOwnName) {
  for (const char* site : {"lyon", "santiago"}) {
    SCOPED_TRACE(site);
    if (running_) {  // a fresh start at the other place
      TearDown();
      SetUp();
    }
    UsePreset(site);
    prefs.chartType = 0;  // Sky Map
    prefs.chartObjNames = 1;
    prefs.timeUpdate = 1;  // the chart keeps the moment set, not the clock's
    StartProgram();
    skymapstar::OpenAtFiveDegrees();
    const int count = NumBrightStarNames();
    ASSERT_GT(count, 400);
    std::vector<std::pair<int, std::string>> named;  // entry of the star list, name
    for (int k = 0; k < count; ++k) {
      BrightStarNameRecord own;
      ASSERT_TRUE(GetBrightStarName(count + k, &own));
      ASSERT_GE(own.index, 0);
      named.emplace_back(own.index, own.name);
    }
    std::vector<std::string> allNames;
    for (const auto& n : named) allNames.push_back(n.second);
    const bool north = currentLocation.latitude > 0;
    int checked = 0, labelled = 0;
    for (const auto& [index, name] : named) {
      const BrightStar& star = brightStarList[index];
      if ((star.dec >= 0) != north) continue;
      SCOPED_TRACE(testing::Message() << "HR " << star.hr << " " << name);
      skymapstar::TurnTo(star);
      const std::vector<TextDrawn> texts = everypage::TextsDrawnDuring([] { everypage::PaintAfresh(GetActiveForm()); });
      ASSERT_EQ(star.hidden, 0);
      ASSERT_TRUE(star.screenX > 0 && star.screenX < chartWidth && star.screenY > 0 && star.screenY < chartHeight);
      std::vector<std::string> here;  // the names of the stars drawn at its pixel
      for (const auto& [other, otherName] : named)
        if (brightStarList[other].hidden == 0 && brightStarList[other].screenX == star.screenX &&
            brightStarList[other].screenY == star.screenY)
          here.push_back(otherName);
      // Its label stands right of it and a little below (chart/stars.cpp); a
      // label that would cover another is left out. (Another text there, a
      // Greek letter or a nebula's designation, is no star's name.)
      for (const TextDrawn& t : texts)
        if (std::abs(t.cell.left - (star.screenX + 2)) <= 1 && std::abs(t.cell.top - (star.screenY + 3)) <= 1 &&
            NameOfOneOf(t.text, allNames)) {
          EXPECT_PRED2(NameOfOneOf, t.text, here);
          ++labelled;
        }
      AdvanceTime(1000);  // a tap of its own, no double tap with the last one
      formtest::TapAt(star.screenX, star.screenY);
      const int entry =
          currentSelection >= 0 && currentSelection < selectionListCount ? GetSelectionItem(currentSelection) : -1;
      ASSERT_GE(entry, 0);
      const SelectionRecord& tapped = selectionPtr[entry];
      EXPECT_PRED2(NameOfOneOf, std::string(tapped.label, strnlen(tapped.label, sizeof tapped.label)), here);
      ++checked;
    }
    EXPECT_GT(checked, 150);
    EXPECT_GT(labelled, checked * 9 / 10);
  }
  prefs.chartType = 2;
}

// The Finder's size row says its unit, as Object Info does: arc minutes for
// M42 (its catalog size, 90' here), arc seconds below a minute (Mars, a few
// seconds across).
TEST_F(FinderTest, TheSizeRowSaysItsUnit) {
  StartFinder();
  auto sizeShown = [](const std::vector<platform::TextDrawn>& texts) {
    for (size_t i = 0; i + 1 < texts.size(); ++i)
      if (texts[i].text == "Size") return texts[i + 1].text;
    return std::string("<no size row>");
  };
  std::vector<platform::TextDrawn> texts = everypage::TextsDrawnDuring([] { Find(kCatMessier, "42"); });
  std::string shown = sizeShown(texts);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.back(), '\'') << shown;
  EXPECT_NE(shown[shown.size() - 2], '\'') << shown;
  EXPECT_NEAR(std::atof(shown.c_str()), selectedObject.size1, 0.051) << shown;

  ChooseCatalog(kCatPlanet);
  texts = everypage::TextsDrawnDuring([] {
    SetListSelection(kFinderObjectList, 4);  // Mars
    SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(kFinderObjectTrigger, kFinderObjectList), 0);
    RunUntilIdle();
  });
  ASSERT_EQ(selectedObject.number, 4);
  ASSERT_LT(selectedObject.size1, 0.5f);
  shown = sizeShown(texts);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 2), "''") << shown;
  EXPECT_NEAR(std::atof(shown.c_str()), selectedObject.size1 * 60.0, 0.051) << shown;
}

// The faults of the chart's texts as it is painted afresh, but for its
// "Loading sky..." note, which the sky painted next covers whole: a label
// cut by its box or covering another, and a label of the sky, drawn away
// from the screen, covered on the screen by what is drawn over the chart
// after it (the picture box, the buttons).
std::string ChartLabelFaults() {
  HWND form = GetActiveForm();
  const std::vector<TextDrawn> texts = everypage::TextsDrawnDuring([form] { everypage::PaintAfresh(form); });
  const bool field = prefs.chartType > chartHorizonView;
  std::istringstream all(
      everypage::TextFaults(texts, everypage::TitleAreaOf(form), form) +
      everypage::TextsCoveredOnTheScreen(texts, chartOffscreen != nullptr ? chartOffscreen->bitmap : nullptr,
                                         field ? chartRect.x : 0, field ? chartRect.y : 0));
  std::string faults, line;
  while (std::getline(all, line))
    if (line.find("\"Loading sky...\"") == std::string::npos) faults += line + "\n";
  return faults;
}

// Entries of the list that ask the most of the chart's labels, chosen with
// its Finder: M42, whose picture fills the box in the upper left corner,
// and the named star of the longest name, as long as the list keeps names
// (14 letters).
void AddEntriesOfPictureAndLongName() {
  chartfinder::Find(kCatMessier, "42");
  chartfinder::OpenOn(kCatBrightStars);
  int longest = 0;
  size_t letters = 0;
  for (int row = 0; row < ListViewGetItemCount(formtest::Control(kFinderObjectList)); ++row) {
    char name[64] = "", other[64] = "";
    ObjectRecord star{};
    if (ResolveObject(kCatBrightStars, row, &star, name, other, 0, nullptr) && std::strlen(name) > letters) {
      letters = std::strlen(name);
      longest = row;
    }
  }
  ASSERT_GE(letters, 14u);
  formtest::Pick(kFinderObjectTrigger, kFinderObjectList, longest);
  chartfinder::Ok();
}

// Every chart type, with and without the alt/az grid, at eight zooms and at
// 96 and 192 dpi, on the shipped catalogs: no label
// of the chart is cut by its edge or by what is drawn over it and none
// covers another, whichever entry of the list is current, one of them named
// as long as the list keeps names and one with a picture (the cursor's
// object is always named: the others give way to it).
TEST_F(FinderTest, TheChartsLabelsAreNeitherCutNorCovered) {
  for (int dpi : {96, 192})
    for (int grid : {0, 1})
      for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi, chart type " << type << (grid ? ", alt/az grid" : ""));
        if (running_) {
          TearDown();
          SetUp();
        }
        prefs.chartType = type;
        prefs.chartAltAzGrid = grid;
        prefs.chartObjNames = 1;
        StartProgram(dpi);
        formtest::Open(kSkyChartFormId);
        ASSERT_EQ(GetActiveFormId(), kSkyChartFormId);
        AddEntriesOfPictureAndLongName();
        auto choose = [](int trigger, int list, int row) {
          SetListSelection(list, row);
          SendMessage(GetActiveForm(), WM_COMMAND, MakeWParam(trigger, list), 0);
          RunUntilIdle();
        };
        for (int zoom : {0, 1, 3, 5, 7, 9, 11, 13}) {
          SCOPED_TRACE(testing::Message() << "zoom " << zoom);
          choose(chartZoomTrigger, chartZoomList, zoom);
          const int entries = std::min(ListViewGetItemCount(formtest::Control(chartObjList)), 4);
          for (int entry = 0; entry < std::max(entries, 1); ++entry) {
            if (entries > 0) choose(chartObjTrigger, chartObjList, entry);
            EXPECT_EQ(ChartLabelFaults(), "") << "entry " << entry;
          }
        }
      }
  prefs.chartType = 2;
  prefs.chartAltAzGrid = 0;
}

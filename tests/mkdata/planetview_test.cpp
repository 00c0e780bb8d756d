// The planet view through the real program with the data built from the real
// packages, at Lyon: home's Mars button, the globe page and its gestures, the
// map page, the night mode, the textures and records lining up, bad maps and
// a missing database, and the screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "state/helpers.h"
#include "state/prefs.h"
#include "app/controls.h"
#include "app/customctl.h"
#include "drawing/colors.h"
#include "drawing/draw.h"
#include "app/forms.h"
#include "app/home.h"
#include "catalog/database.h"
#include "catalog/objects.h"
#include "chart/helpers.h"
#include "mkdata_real_fixture.h"
#include "platform/fs/fs.h"
#include "platform/gfx/image.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "solarsys/mars.h"
#include "solarsys/sphere.h"
#include "solarsys/ui/marsview.h"
#include "solarsys/ui/planetassist_form.h"
#include "solarsys/ui/planetdisk.h"
#include "solarsys/ui/planetview.h"
#include "tests/support/forms/harness.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/source_packages.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

int Luma(uint16_t p) { return ((p >> 10) & 31) + ((p >> 5) & 31) + (p & 31); }

// The mean brightness of a square of the screen.
double ScreenLuma(int cx, int cy, int half) {
  double sum = 0;
  int n = 0;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x, ++n) sum += Luma(ScreenPixel(x, y));
  return sum / n;
}

// The first record of the database with that name.
int FindFeature(const char* name, MarsFeatureRecord* out) {
  for (int i = 0; i < NumMarsRecords(); ++i) {
    char text[21];
    if (GetMarsRecord(i, out) && (MarsFeatureName(*out, text), std::strcmp(text, name) == 0)) return i;
  }
  return -1;
}

class PlanetViewReal : public ProgramTest {
 protected:
  static void SetUpTestSuite() { RealData::SetUpTestSuite(); }
  void SetUp() override {
    if (RealData::home.empty()) NOCT_SKIP_WITHOUT_SOURCE_PACKAGES();
    ASSERT_TRUE(RealData::built);
    ProgramTest::SetUp();
    // Nothing kept from an earlier test of this process: the globe's texture
    // and the planet view's program-wide state.
    FreeSphereMap();
    planetViewMode = kViewJupiter;
    planetViewPage = 0;
    planetViewOrientation = 0;
    planetViewFlipX = planetViewFlipY = 1;
    marsSelectedFeature = -1;
    marsMapOffsetX = marsMapOffsetY = 0;
    fs::create_directory_symlink(RealData::home + "/img", Path("home/img"));
    UsePreset("lyon");
  }
  // The data folder, every file but the ones left out.
  void LinkData(std::initializer_list<const char*> leftOut = {}) {
    fs::create_directories(Path("home/data"));
    for (const auto& e : fs::directory_iterator(RealData::home + "/data")) {
      const std::string name = e.path().filename().string();
      bool skip = false;
      for (const char* l : leftOut) skip = skip || name == l;
      if (!skip) fs::create_symlink(e.path(), Path("home/data/" + name));
    }
  }
  void LinkMaps() { fs::create_directory_symlink(RealData::home + "/maps", Path("home/maps")); }
  void OpenMars() {
    formtest::Tap(homeMars);
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  }
  static double GlobeLuma() {
    int cx = 0, cy = 0;
    MarsGlobeCentre(&cx, &cy);
    return ScreenLuma(cx, cy, 10);
  }
};

TEST_F(PlanetViewReal, HomesMarsButtonOpensTheGlobeItsGesturesTurnTimeAndDoneGoesHome) {
  LinkData();
  LinkMaps();
  prefs.chartBackground = 2;
  StartProgram();
  OpenMars();
  EXPECT_EQ(planetViewMode, kViewMars);
  EXPECT_EQ(planetViewPage, 1);
  EXPECT_EQ(formtest::Text(kPvTitle), "MarsAssistant");
  EXPECT_EQ(prefs.chartBackground, 0);
  // A drawn globe: the texture's colours at its centre.
  EXPECT_EQ(sphereMap.mapId, kMapMars);
  EXPECT_GT(GlobeLuma(), 10.0);

  // Up three times: three hours later; Down: one back.
  const int startHour = planetViewYear * 0 + planetViewDay * 24 + planetViewHour;
  for (int i = 0; i < 3; ++i) {
    InjectKey(VK_UP);
    RunUntilIdle();
  }
  EXPECT_EQ(planetViewDay * 24 + planetViewHour - startHour, 3);
  InjectKey(VK_DOWN);
  RunUntilIdle();
  EXPECT_EQ(planetViewDay * 24 + planetViewHour - startHour, 2);

  // A sideways drag: ten minutes a pixel.
  const int before = planetViewDay * 1440 + planetViewHour * 60 + planetViewMinute;
  InjectPenDown(200, 200);
  InjectPenMove(206, 200, 50);
  InjectPenMove(212, 200, 50);
  InjectPenUp(212, 200, 50);
  AdvanceTime(500);
  EXPECT_EQ(planetViewDay * 1440 + planetViewHour * 60 + planetViewMinute - before, 120);

  // A tap on a named plain or land on the visible side writes its name in white.
  int cx = 0, cy = 0;
  MarsGlobeCentre(&cx, &cy);
  bool named = false;
  for (int i = 0; i < NumMarsRecords() && !named; ++i) {
    MarsFeatureRecord rec;
    if (!GetMarsRecord(i, &rec) || (rec.kind != kMarsPlanitia && rec.kind != kMarsPlanum && rec.kind != kMarsTerra))
      continue;
    int x = 0, y = 0;
    if (!SpherePointToScreen(&x, &y, cx, cy, -rec.longitude, rec.latitude)) continue;
    if (std::hypot(x - cx, y - cy) > 40) continue;
    formtest::TapAt(x, y);
    for (int dy = 0; dy < 14 && !named; ++dy)
      for (int dx = 0; dx < 40 && !named; ++dx) named = ScreenPixel(x + dx, y + dy) == 0x7FFF;
  }
  EXPECT_TRUE(named);

  // Orientation: a half turn.
  formtest::Pick(kPvOrientTrigger, kPvOrientList, 2);
  EXPECT_EQ(planetViewOrientation, 2);
  EXPECT_EQ(planetViewFlipX, -1);
  EXPECT_EQ(planetViewFlipY, -1);
  EXPECT_GT(GlobeLuma(), 10.0);

  // The page's help.
  formtest::Tap(kPvHelp);
  EXPECT_TRUE(formtest::AlertContaining("Displays a view of Mars as seen from earth."));
  formtest::ClearAlerts();

  formtest::Tap(kPvBack);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  EXPECT_EQ(prefs.chartBackground, 2);
  EXPECT_TRUE(formtest::Alerts().empty());
}

// Jupiter, Saturn and the phases open on their first page (the strip pages
// come with their drawings: the page area stays empty) and go back home.
TEST_F(PlanetViewReal, TheOtherModesOpenOnTheirFirstPage) {
  LinkData();
  LinkMaps();
  StartProgram();
  const struct {
    int button;
    const char* title;
    int spanRow;
  } modes[] = {{homeJupiter, "JupiterAssistant", 2}, {homeSaturn, "SaturnAssistant", 2}, {0, "PhaseAssistant", 0}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.title);
    if (m.button != 0) {
      formtest::Tap(m.button);
    } else {
      SelectPhaseView();
      SwitchToForm(kPlanetViewFormId);
      RunUntilIdle();
    }
    ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
    EXPECT_EQ(formtest::Text(kPvTitle), m.title);
    EXPECT_EQ(planetViewPage, 0);
    EXPECT_EQ(planetStripSpan, m.spanRow);
    formtest::Pick(kPvPageTrigger, kPvPageList, 1);
    EXPECT_EQ(planetViewPage, 1);
    formtest::Tap(kPvHelp);
    EXPECT_EQ(formtest::Alerts().size(), 1u);
    formtest::ClearAlerts();
    formtest::Tap(kPvBack);
    EXPECT_EQ(GetActiveFormId(), kHomeFormId);
  }
}

// Showing a time-strip page places its cursor on the view's moment and
// leaves that moment alone, however often the pages are changed: Mars'
// Size page, Saturn's Satellites and Rings pages in turn.
TEST_F(PlanetViewReal, ShowingAStripPageNeverMovesTheViewsDate) {
  LinkData();
  LinkMaps();
  SetClock({2025, 12, 13, 20, 0, 0});  // 21:00 at Lyon
  StartProgram();
  char date[kDateTextSize];
  FormatDate(date, sizeof date, 13, 12, 2025);
  const auto expectDate = [&](const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(planetViewYear, 2025);
    EXPECT_EQ(planetViewMonth, 12);
    EXPECT_EQ(planetViewDay, 13);
    EXPECT_EQ(formtest::Text(kPvDate), date);
  };
  OpenMars();
  expectDate("Mars' view");
  for (int round = 0; round < 3; ++round) {
    formtest::Pick(kPvPageTrigger, kPvPageList, 3);
    ASSERT_EQ(planetViewPage, 3);
    expectDate("Mars' Size page");
    formtest::Pick(kPvPageTrigger, kPvPageList, 0);
    expectDate("Mars' Satellites page");
  }
  formtest::Pick(kPvPageTrigger, kPvPageList, 1);
  expectDate("Mars' view again");
  formtest::Tap(kPvBack);
  formtest::Tap(homeSaturn);
  ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  for (int round = 0; round < 3; ++round) {
    formtest::Pick(kPvPageTrigger, kPvPageList, 1);
    expectDate("Saturn's Rings page");
    formtest::Pick(kPvPageTrigger, kPvPageList, 0);
    expectDate("Saturn's Satellites page");
  }
  EXPECT_EQ(formtest::Text(kPvTime), "21:00 LT");
}

TEST_F(PlanetViewReal, TheUsersChartBackgroundIsSavedWhenTheProgramStopsWithTheFormOpen) {
  LinkData();
  LinkMaps();
  prefs.chartBackground = 1;
  StartProgram();
  OpenMars();
  EXPECT_EQ(prefs.chartBackground, 0);
  StopProgram();  // the form closes before the preferences are saved
  EXPECT_EQ(prefs.chartBackground, 1);
}

TEST_F(PlanetViewReal, ANightModeChangeFreesTheTextureAndTheNextGlobeIsRed) {
  LinkData();
  LinkMaps();
  StartProgram();
  OpenMars();
  ASSERT_EQ(sphereMap.mapId, kMapMars);
  {
    uitest::ModalProbe probe([] {
      HWND box = GetActiveForm();
      SendMessage(box, WM_COMMAND, 139, 0);  // the medium night mode
      InjectTapOn(GetDlgItem(box, IDOK));
    });
    ChangeNightMode();
  }
  ASSERT_EQ(prefs.nightMode, 2);
  EXPECT_EQ(sphereMap.mapId, -1);
  RunUntilIdle();  // the form again, in the night colours
  ASSERT_EQ(GetActiveFormId(), kPlanetViewFormId);
  ASSERT_EQ(sphereMap.mapId, kMapMars);
  int cx = 0, cy = 0;
  MarsGlobeCentre(&cx, &cy);
  const uint16_t p = ScreenPixel(cx, cy);
  EXPECT_NE(p, 0);
  EXPECT_EQ(p & 0x03FF, 0) << "green and blue left in night mode";
  SetNightSystemColors(0);
}

TEST_F(PlanetViewReal, TheMapPageFiltersPicksTapsDragsAndShowsThePicture) {
  LinkData();
  LinkMaps();
  StartProgram();
  OpenMars();
  formtest::Pick(kPvPageTrigger, kPvPageList, 2);
  ASSERT_EQ(planetViewPage, 2);
  // "All" from record 0.
  EXPECT_EQ(marsFeatureRunStart, 0);
  EXPECT_EQ(GetListItemCount(kPvFeatureList), NumMarsRecords());
  // "Crater": exactly its run.
  formtest::Pick(kPvKindTrigger, kPvKindList, 4);
  int first = 0, count = 0;
  FindMarsFeatureRun(kMarsCrater, &first, &count);
  ASSERT_GT(count, 0);
  EXPECT_EQ(marsFeatureRunStart, first);
  EXPECT_EQ(GetListItemCount(kPvFeatureList), count);
  // Its first crater, brought to the middle of the map rectangle.
  formtest::Pick(kPvFeatureTrigger, kPvFeatureList, 0);
  EXPECT_EQ(marsSelectedFeature, first);
  MarsFeatureRecord rec;
  ASSERT_TRUE(GetMarsRecord(first, &rec));
  const Rectangle r = PlanetPageRect();
  const int fx = marsMapOffsetX + static_cast<int>(rec.mapX * screenScaleX);
  const int fy = r.y + marsMapOffsetY + static_cast<int>(rec.mapY * screenScaleY);
  EXPECT_NEAR(fx, r.width / 2, 1);
  if (marsMapOffsetY > r.height - static_cast<int>(320 * screenScaleY) && marsMapOffsetY < -r.y) {
    EXPECT_NEAR(fy, r.y + r.height / 2, 1);
  }
  // The same kind again keeps the selection.
  formtest::Pick(kPvKindTrigger, kPvKindList, 4);
  EXPECT_EQ(marsSelectedFeature, first);
  EXPECT_EQ(GetListSelection(kPvFeatureList), 0);

  // A tap picks the nearest feature: here, the one just shown.
  formtest::TapAt(fx, fy);
  EXPECT_EQ(MarsMapPick(fx, fy), marsSelectedFeature);
  MarsFeatureRecord picked;
  ASSERT_TRUE(GetMarsRecord(marsSelectedFeature, &picked));
  EXPECT_LE(std::abs(picked.mapX - rec.mapX) + std::abs(picked.mapY - rec.mapY), 2);

  // A drag of 3 pixels is a tap; one of 30 pans and forgets the choice.
  const int ox = marsMapOffsetX;
  InjectPenDown(100, 150);
  InjectPenMove(103, 150, 50);
  InjectPenUp(103, 150, 50);
  AdvanceTime(500);
  EXPECT_EQ(marsMapOffsetX, ox);
  EXPECT_GE(marsSelectedFeature, 0);
  InjectPenDown(100, 150);
  InjectPenMove(115, 150, 50);
  InjectPenMove(130, 150, 50);
  InjectPenUp(130, 150, 50);
  AdvanceTime(500);
  EXPECT_EQ(marsSelectedFeature, -1);
  EXPECT_NE(marsMapOffsetX, ox);

  // The picture button of a chosen feature: it draws the map again after it.
  formtest::Pick(kPvKindTrigger, kPvKindList, 0);
  formtest::Pick(kPvFeatureTrigger, kPvFeatureList, 0);
  formtest::Tap(kPvPicture);
  EXPECT_EQ(GetActiveFormId(), kPlanetViewFormId);
  formtest::Tap(kPvBack);
  EXPECT_EQ(GetActiveFormId(), kHomeFormId);
}

// A chosen feature comes to the middle of the map rectangle, as far as the
// map's limits let it, at both screen densities.
TEST_F(PlanetViewReal, AChosenFeatureIsCentredAtBothDensities) {
  LinkData();
  LinkMaps();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartProgram(dpi);
    SelectMarsView();
    planetViewPage = 2;
    OpenMars();
    formtest::Pick(kPvKindTrigger, kPvKindList, 7);  // "Planitia"
    int first = 0, count = 0;
    FindMarsFeatureRun(kMarsPlanitia, &first, &count);
    for (int row : {0, count - 1}) {
      formtest::Pick(kPvFeatureTrigger, kPvFeatureList, row);
      MarsFeatureRecord rec;
      ASSERT_TRUE(GetMarsRecord(first + row, &rec));
      const Rectangle r = PlanetPageRect();
      const int fx = marsMapOffsetX + static_cast<int>(rec.mapX * screenScaleX);
      const int fy = r.y + marsMapOffsetY + static_cast<int>(rec.mapY * screenScaleY);
      EXPECT_NEAR(fx, r.width / 2, 1) << rec.name;
      // Vertically the map's top and bottom edges hold it back.
      const int wantY = std::clamp(r.y + r.height / 2, r.y + r.height - static_cast<int>(320 * screenScaleY) +
                                                           static_cast<int>(rec.mapY * screenScaleY),
                                   static_cast<int>(rec.mapY * screenScaleY));
      EXPECT_NEAR(fy, wantY, 1) << rec.name;
    }
    StopProgram();
  }
}

// The map pictures and the records come from one texture: Syrtis Major, a
// dark plateau, lies darker than the bright basin of Hellas; the globe turned
// to Syrtis (meridian 290) is darker in the middle than turned to the bright
// Amazonis (160).
TEST_F(PlanetViewReal, MapsAndRecordsLineUp) {
  LinkData();
  LinkMaps();
  StartProgram();
  MarsFeatureRecord syrtis, hellas;
  ASSERT_GE(FindFeature("Syrtis Major Planum", &syrtis), 0);
  ASSERT_GE(FindFeature("Hellas Planitia", &hellas), 0);
  auto mapLuma = [](const MarsFeatureRecord& f) {
    Surface* half = LoadBitmapResource(f.mapX < 320 ? 6012 : 6013);
    EXPECT_NE(half, nullptr);
    if (half == nullptr) return 0.0;
    double sum = 0;
    int n = 0;
    for (int y = f.mapY - 4; y <= f.mapY + 4; ++y)
      for (int x = f.mapX % 320 - 4; x <= f.mapX % 320 + 4; ++x, ++n) sum += Luma(GetSurfacePixel(half, x, y));
    DestroySurface(half);
    return sum / n;
  };
  EXPECT_LT(mapLuma(syrtis), mapLuma(hellas));

  Surface* screen = CreateSurface(200, 200, true);
  Dc* dc = CreateDc(screen);
  auto globeLuma = [&](float meridian) {
    FillSurface(screen, 0);
    EXPECT_EQ(DrawSphereMap(dc, kMapMars, 100, 100, meridian, 0, 0, 80, 1.0f), 1);
    double sum = 0;
    for (int y = 90; y <= 110; ++y)
      for (int x = 90; x <= 110; ++x) sum += Luma(GetSurfacePixel(screen, x, y));
    return sum;
  };
  EXPECT_LT(globeLuma(290), globeLuma(160));
  DeleteDc(dc);
  DestroySurface(screen);
}

TEST_F(PlanetViewReal, ABadMapAlertsOnceAndLeavesTheGlobeBlack) {
  LinkData();
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant ? "truncated" : "zero bytes");
    FreeSphereMap();  // as a new run of the program finds it
    fs::remove_all(Path("home/maps"));
    fs::create_directories(Path("home/maps"));
    fs::copy_file(RealData::home + "/maps/mars_map.jpg", Path("home/maps/mars_map.jpg"));
    fs::resize_file(Path("home/maps/mars_map.jpg"), variant ? 600 : 0);
    StartProgram();
    OpenMars();
    InjectKey(VK_UP);
    RunUntilIdle();
    EXPECT_EQ(formtest::Alerts().size(), 1u);
    EXPECT_TRUE(formtest::AlertContaining("Can't allocate DrawMapOnSphere"));
    EXPECT_EQ(GlobeLuma(), 0.0);
    StopProgram();
    formtest::ClearAlerts();
  }
}

TEST_F(PlanetViewReal, WithoutTheMarsDatabaseTheListIsEmptyAndTapsPickNothing) {
  LinkData({"noctivane_mars.ppc"});
  LinkMaps();
  StartProgram();
  OpenMars();
  formtest::Pick(kPvPageTrigger, kPvPageList, 2);
  EXPECT_TRUE(formtest::AlertContaining("Mars Database isn't open!"));
  EXPECT_EQ(GetListItemCount(kPvFeatureList), 0);
  formtest::TapAt(120, 150);
  EXPECT_EQ(marsSelectedFeature, -1);
  EXPECT_EQ(GetActiveFormId(), kPlanetViewFormId);
}

// The planet assistant's 3D View with the maps installed: the chosen body's
// globe in the middle of the black page, the bottom row in its band below.
TEST_F(PlanetViewReal, TheAssistants3DViewShowsTheGlobeAboveItsBottomRow) {
  LinkData();
  LinkMaps();
  formtest::Screenshot("planets", "3dview", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    FreeSphereMap();
    formtest::ClearAlerts();
    formtest::Open(kPlanetsAssistantFormId);
    formtest::Pick(kPaPageTrigger, kPaPageList, kPage3D);
    RunUntilIdle();
    const int s = mode.dpi / 96;
    const int cx = planetScreenWidth / 2, cy = (planetScreenHeight - 22 * s - 24 * s) / 2 + 24 * s;
    EXPECT_GT(ScreenLuma(cx, cy, 10 * s), 8.0) << "no globe drawn";  // the page is black, 0
    int holes = 0;
    for (int y = cy - 40 * s; y <= cy + 40 * s; ++y)
      for (int x = cx - 40 * s; x <= cx + 40 * s; ++x) holes += ScreenPixel(x, y) == 0;
    EXPECT_EQ(holes, 0) << "black pixels in the middle of the globe";
    EXPECT_TRUE(formtest::Alerts().empty());
    for (int id : {kPaBack, kPaBodyTrigger}) {
      SCOPED_TRACE(id);
      HWND c = formtest::Control(id);
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(IsWindowVisible(c));
      const Rect r = GetWindowRect(c);
      EXPECT_GE(r.top, planetScreenHeight - 22 * s) << "above the bottom band";
      EXPECT_LE(r.bottom, planetScreenHeight);
      EXPECT_GT(formtest::ColoursIn(id), 1) << "not drawn";
    }
  });
}

// The names on the Mars map stay whole inside it: no name's black box
// touches the map's left or right side, wherever the chosen feature puts
// the map.
TEST_F(PlanetViewReal, MarsMapNamesStayInsideTheMap) {
  LinkData();
  LinkMaps();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    SelectMarsView();
    planetViewPage = 2;
    marsSelectedFeature = -1;
    OpenMars();
    formtest::Pick(kPvKindTrigger, kPvKindList, 10);
    for (int row : {0, 2, 5}) {
      SCOPED_TRACE(row);
      formtest::Pick(kPvFeatureTrigger, kPvFeatureList, row);
      const Rectangle r = PlanetPageRect();
      const int band = static_cast<int>(13 * screenScaleY), edge = static_cast<int>(2 * screenScaleX);
      int boxes = 0;
      for (int y = r.y; y < r.y + r.height - band; ++y)
        for (int x : {r.x, r.x + edge - 1, r.x + r.width - edge, r.x + r.width - 1}) boxes += ScreenPixel(x, y) == 0;
      EXPECT_EQ(boxes, 0) << "a name runs past a side of the map";
    }
  }
}

// On the Mars View page Deimos stands near the right edge of its diagram
// that evening: its letter goes on the mark's left, whole on the screen.
TEST_F(PlanetViewReal, AMoonsLetterNearTheScreensEdgeStaysWhole) {
  LinkData();
  LinkMaps();
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    StartIn({false, dpi});
    SelectMarsView();
    planetViewPage = 1;
    OpenMars();
    const int s = dpi / 96, W = planetViewWidth;
    int edge = 0, letter = 0;
    for (int y = 24 * s; y < 150 * s; ++y)
      for (int x = W / 2; x < W; ++x) {
        const uint16_t p = ScreenPixel(x, y);
        const bool blue = (p & 31) > 20 && ((p >> 10) & 31) < 5;  // Deimos' colour
        if (blue && x >= W - 2 * s) ++edge;
        if (blue && x >= W - 20 * s) ++letter;
      }
    EXPECT_EQ(edge, 0) << "a letter runs off the screen";
    EXPECT_GT(letter, 4 * s) << "Deimos' letter is missing";
  }
}

TEST_F(PlanetViewReal, Screenshots) {
  LinkData();
  LinkMaps();
  formtest::Screenshot("planetview", "marsview", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    FreeSphereMap();  // as a new run of the program finds it: loaded in this night mode
    SelectMarsView();
    planetViewPage = 1;
    OpenMars();
  });
  formtest::Screenshot("planetview", "marsmap", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    FreeSphereMap();  // as a new run of the program finds it: loaded in this night mode
    SelectMarsView();
    planetViewPage = 2;
    marsSelectedFeature = -1;
    OpenMars();
    formtest::Pick(kPvKindTrigger, kPvKindList, 10);
    formtest::Pick(kPvFeatureTrigger, kPvFeatureList, 0);
  });
  // A sheet of globes and disks on a black screen.
  formtest::Screenshot("planetview", "globes", [&](const formtest::ScreenMode& mode, const formtest::Shoot&) {
    StartIn(mode);
    FreeSphereMap();
    BindFormAsDrawTarget(GetActiveForm());
    DrawWindow* w = GetDisplayWindow();
    ASSERT_NE(w, nullptr);
    SetDrawWindow(w);
    const int W = w->width, H = w->height;
    Rectangle all{0, 0, W, H};
    SetForeColor(0);
    FillRectangle(&all, 0);
    const int r = W / 8;
    DrawSphereMap(w->dc, kMapMars, W / 4, H / 6, 290, -20, 15, static_cast<float>(r), 1.0f);
    DrawRingedSphereMap(w->dc, kMapSaturn, kMapSaturnRing, 3 * W / 4, H / 6, 0, -10, 25, static_cast<float>(r) / 1.0f,
                        0.9f);
    DrawPlanetDisk(0, H / 3, W, H / 3, 0, 20, 15, 0.3f, 1);
    DrawSphereMap(w->dc, kMapEarth, W / 6, 5 * H / 6, -5, 0, 45, static_cast<float>(r), 1.0f);
    DrawPlanetDisk(W / 3, 2 * H / 3, W / 3, H / 3, 0, 340, -10, -static_cast<float>(r), 0);
    int pct = 0, size = 0, elong = 0;
    DrawPlanetPhaseDisk(3, 2024, 3, 5, 21, 30, r, r, 5 * W / 6, 5 * H / 6, 0, 0, &pct, &size, &elong);
    InvalidateRect(GetActiveForm(), nullptr, false);
  });
}

}  // namespace

// Jupiter, the Moon and a comet low over Lyon through the real program:
// Object Info's Planet page with "Topo + Refract" shows the altitude the
// bodies are seen at, and GoTo aims the telescope where each is seen whatever
// the Correction, against PyEphem (../ephem/data/seen_bodies_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assist/objinfo.h"
#include "assist/ui/objinfo_form.h"
#include "astro/angletext.h"
#include "catalog/dbfile.h"
#include "catalog/object.h"
#include "catalog/records.h"
#include "catalog/selection.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "tests/assistui/assist_fixture.h"
#include "tests/support/angles.h"
#include "tests/support/forms/ui_fixture.h"
#include "tests/support/lx200_peer.h"
#include "tests/support/scope_sim.h"

namespace {

struct GotoCase {
  int body;
  int year, month, day, hour, minute, second;  // UT
  double ra, dec, altitude;                    // refracted, topocentric, of date
};

const GotoCase kGotoCases[] = {
#include "data/goto_bodies_reference.inc"
};

// Body -1 of the table: a comet on these elements, the one record of the
// program's comet database.
constexpr int kComet = -1;
const double kCometElements[] = {
#include "../ephem/data/comet_elements.inc"
};

using testangles::SeparationArcsec;

class SeenBodiesFormTest : public assisttest::AssistTest {
 protected:
  // Lyon as the reference has it: sea level, 10 C, 1010 mbar.
  static void LyonAir() {
    currentLocation.height = 0;
    currentLocation.temperature = 10;
    currentLocation.pressure = 1010;
  }
  // The comet database of the program folder: the comet alone.
  void WriteTheComet() {
    LinkData(false);
    CometRecord comet;
    comet.kind = kKindComet;
    std::snprintf(comet.name, sizeof comet.name, "%s", "2P/Encke");
    comet.perihelionYear = static_cast<int16_t>(kCometElements[0]);
    comet.perihelionMonth = static_cast<int16_t>(kCometElements[1]);
    comet.perihelionDay = static_cast<float>(kCometElements[2]);
    comet.q = static_cast<float>(kCometElements[3]);
    comet.e = static_cast<float>(kCometElements[4]);
    comet.peri = static_cast<float>(kCometElements[5]);
    comet.node = static_cast<float>(kCometElements[6]);
    comet.incl = static_cast<float>(kCometElements[7]);
    std::vector<uint8_t> bytes(16 + kCometRecordSize, 0);
    DbHeaderToBytes({1, DbTypeCode("pl11"), 1, kCometRecordSize}, bytes.data());
    CometRecordToBytes(comet, bytes.data() + 16);
    WriteFile(Path("home/data/noctivane_comet.ppc"), bytes);
  }
  // The Planet page on a body (its entries run from the Sun, 1), or the
  // Comet/Asteroid page on the comet.
  static void ShowBody(int body) {
    ClearSelectedObject();
    currentSelection = -1;
    objInfoPage = body == kComet ? objInfoComets : objInfoPlanets;
    objInfoIndex = objInfoNumber = body == kComet ? 1 : body + 1;
    formtest::Open(kObjectInfoFormId);
  }
};

// Jupiter 6 degrees, the Moon 7 and the comet 5 degrees up, where the air
// lifts them by 7-10': the altitude the page shows with "Topo + Refract", and
// the place GoTo sends to an LX200 (high precision, the External alignment:
// the place goes as it is), within a minute of arc of PyEphem's. GoTo sends
// the seen place with the Geocentric Correction too; it sent the page's
// unrefracted place, 2' from it for Jupiter higher up and 8-10' here.
TEST_F(SeenBodiesFormTest, TheAltitudeShownAndTheGotoTargetAreWhereTheBodyIsSeen) {
  for (const GotoCase& c : kGotoCases) {
    for (int correction : {3, 0}) {
      SCOPED_TRACE(testing::Message() << "body " << c.body << ", Correction " << correction);
      if (running_) {
        TearDown();
        SetUp();
      }
      if (c.body == kComet) WriteTheComet();
      SetClock({c.year, c.month, c.day, c.hour, c.minute, c.second});
      StartProgram();
      LyonAir();
      prefs.correctionMode = correction;
      ScopeSim sim;
      ASSERT_TRUE(sim.Ok());
      lx200peer::Connect(sim, "+41\xDF" "20:00#");
      prefs.alignMethod = 1;
      ShowBody(c.body);
      ASSERT_EQ(objInfoValid, 1);
      ASSERT_EQ(currentObject.number, c.body == kComet ? 0 : c.body);
      // The Comet/Asteroid page shows the geometric place, whatever the
      // Correction.
      if (correction == 3 && c.body != kComet) {
        const std::string altitude = formtest::Text(kObjInfoAltField);
        EXPECT_NEAR(DMSStrToDeg(altitude.c_str()), c.altitude, 60.0 / 3600.0) << altitude;
      }
      sim.ClearRecord();
      formtest::Tap(kObjInfoGotoButton);
      RunUntilIdle();
      sim.WaitUntilAnswered();
      std::string ra, dec;
      lx200peer::SentPlace(sim, &ra, &dec);
      ASSERT_FALSE(ra.empty());
      ASSERT_FALSE(dec.empty());
      // The drive's precision (1 s, 1") is within the minute asked for.
      EXPECT_LE(SeparationArcsec(HMSStrToHours(ra.c_str()), DMSStrToDeg(dec.c_str()), c.ra, c.dec), 60.0)
          << ra << " " << dec;
      lx200peer::Disconnect();
    }
  }
}

}  // namespace

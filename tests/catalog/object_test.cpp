/*
 * Tests ResolveObject, which turns a catalog code and an index into an ObjectRecord, a display
 * text, an alternate text and an optional active flag, across the deep-sky catalogs, fixed lists,
 * built-in tables, planets, meteor showers, star catalogs and comets, plus the selected-object
 * helpers around it. For deep-sky catalogs a negative index, or zero, is an entry position counted
 * from record 72, while a positive one is a catalog number, and only number lookups mark the
 * selected object. Tests that need their own star or comet data write database files into the
 * fixture's folder and reset the loaded-state globals afterwards, so later tests reload from
 * scratch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "astro/constellation.h"
#include "catalog/object.h"
#include "catalog/bytes.h"
#include "catalog/stars.h"
#include "ephem/comet.h"
#include "selection_fixture.h"

namespace {

using fixture::SelectionState;

class ResolveTest : public SelectionState {
 protected:
  // The base state is set up first, then the catalogs are opened, then the selection is cleared,
  // so every test starts with nothing selected; LookupByNumberMarksTheSelectedObject relies on
  // that when it expects objectSelected to be 0 after an entry lookup.
  void SetUp() override {
    SelectionState::SetUp();
    OpenCatalogs();
    ClearSelectedObject();
  }
};

TEST_F(ResolveTest, MessierEntryAndNumberGiveTheSameObject) {
  // For the Messier list the sign does not matter: 30 and -30 both reach the 31st entry, M31,
  // whose alternate text names its NGC record.
  for (int index : {30, -30}) {
    ObjectRecord o;
    char text[32], alt[32];
    // Starts at -5 so the test proves the flag is written, here to 1.
    int32_t active = -5;
    ASSERT_EQ(ResolveObject(kCatMessier, index, &o, text, alt, 0, &active), 1) << index;
    EXPECT_EQ(o.catalog, kCatMessier);
    EXPECT_EQ(o.number, 30);
    EXPECT_STREQ(text, "M31");
    EXPECT_STREQ(alt, "NGC224");
    EXPECT_FLOAT_EQ(o.ra, 0.712f);
    EXPECT_EQ(active, 1);
    EXPECT_STREQ(selectedObjectName, "M31");
  }
}

TEST_F(ResolveTest, DeepSkyEntriesAndNumbers) {
  struct Case {
    int32_t catalog, index;
    int result;
    const char* text;
    int32_t number;
  } cases[] = {
      {kCatNgc, -5, 1, "NGC140 ", fixture::NgcNumber(77)},  // entry 5 is record 72 + 5
      {kCatNgc, 0, 1, "NGC105 ", 105},                      // index 0 is the first entry, not a number
      {kCatNgc, 224, 1, "NGC224 ", 224},
      {kCatIc, 1003, 1, "IC1003 ", 1003},
      {kCatNgc, 225, 0, "", 0},            // no such number
      {kCatNgc, -2000, 0, "", 0},          // entry past the catalog's range
      {kCatNgc, -(fixture::kPlaceholderRecord - 72), 0, "", 0},
      {kCatNgc, fixture::NgcNumber(fixture::kPlaceholderRecord), 0, "", 0},
      {kCatNgc, fixture::NgcNumber(fixture::kPlaceholderRecord + 1), 1, "NGC308 ", 308},
      {kCatNgc, fixture::NgcNumber(fixture::kPlaceholderRecord - 1), 1, "NGC294 ", 294},
      {1, -1, 0, "", 0},                    // Abell has no records in the small edition
      {kCatSaoDouble, 5001, 1, "SAO5001 Albireo", 5001},
      {kCatalogCount, 1, 0, "", 0},
      {-1, 1, 0, "", 0},
  };
  for (auto& c : cases) {
    ObjectRecord o;
    // Filled with junk so that the empty expected text shows a failed lookup clears the buffer.
    char text[32] = "junk";
    EXPECT_EQ(ResolveObject(c.catalog, c.index, &o, text, nullptr, 0, nullptr), c.result)
        << c.catalog << " " << c.index;
    EXPECT_STREQ(text, c.text) << c.catalog << " " << c.index;
    if (c.result) {
      EXPECT_EQ(o.number, c.number) << c.catalog << " " << c.index;
    }
  }
}

TEST_F(ResolveTest, LookupByNumberMarksTheSelectedObject) {
  ObjectRecord o;
  ASSERT_EQ(ResolveObject(kCatNgc, -3, &o, nullptr, nullptr, 0, nullptr), 1);
  EXPECT_EQ(objectSelected, 0) << "an entry index selects nothing";
  // NGC 224 sits at record 89; the finder row is that record minus the first NGC record, 89 - 72 =
  // 17.
  ASSERT_EQ(ResolveObject(kCatNgc, 224, &o, nullptr, nullptr, 0, nullptr), 1);
  EXPECT_EQ(objectSelected, 1);
  EXPECT_EQ(selectedObjectIndex, 89);
  EXPECT_EQ(finderRow, 89 - 72);
  EXPECT_EQ(selectedListCode, CatalogToListIndex(&o));
  EXPECT_STREQ(selectedObjectName, "NGC224 ");
}

TEST_F(ResolveTest, FixedListsKeepOrReplaceTheirCatalog) {
  ObjectRecord o;
  char text[32], alt[32];
  // A Herschel entry resolves to the NGC record it points at and takes that record's catalog,
  // while a Caldwell entry keeps its own catalog.
  ASSERT_EQ(ResolveObject(kCatHerschel, 0, &o, text, alt, 0, nullptr), 1);
  EXPECT_EQ(o.catalog, kCatNgc);
  EXPECT_EQ(o.number, 105);
  EXPECT_EQ(CatalogToCategory(&o), kCategoryOther);
  EXPECT_STREQ(text, "NGC105");
  EXPECT_STREQ(alt, "IC999");  // the first cross identifier

  ASSERT_EQ(ResolveObject(kCatBestNgc, 0, &o, text, alt, 0, nullptr), 1);
  EXPECT_EQ(o.catalog, kCatNgc);
  EXPECT_STREQ(alt, "");

  ASSERT_EQ(ResolveObject(kCatCaldwell, 64, &o, text, alt, 0, nullptr), 1);
  EXPECT_EQ(o.catalog, kCatCaldwell);
  EXPECT_EQ(o.number, 64);
  // The index is zero-based but the text is one-based: index 64 reads C65.
  EXPECT_STREQ(text, "C65");

  // The Messier list ends at index 109, so 110 fails.
  EXPECT_EQ(ResolveObject(kCatMessier, 110, &o, text, alt, 0, nullptr), 0);
}

TEST_F(ResolveTest, BuiltInTables) {
  ObjectRecord o;
  char text[32], alt[32];
  int32_t active = -5;
  ASSERT_EQ(ResolveObject(kCatConstellation, 0, &o, text, alt, 1, &active), 1);
  EXPECT_STREQ(text, constellationTable[0].abbr);
  EXPECT_STREQ(alt, constellationTable[0].name);
  EXPECT_STREQ(o.name, constellationTable[0].abbr);
  EXPECT_EQ(o.kind, 14);
  // The stored label position is scaled by 0.001, so a labelRa of 712 would give 0.712.
  EXPECT_FLOAT_EQ(o.ra, constellationTable[0].labelRa * 0.001f);
  EXPECT_EQ(o.constellation, 0);
  EXPECT_EQ(active, 0);

  active = -5;
  EXPECT_EQ(ResolveObject(kCatConstellation, 89, &o, text, alt, 1, &active), 0);
  // A constellation lookup that fails leaves the flag alone, whereas the failed planet lookup
  // below still writes it.
  EXPECT_EQ(active, -5) << "an out-of-range constellation leaves the flag";

  EXPECT_EQ(ResolveObject(kCatPlanet, 10, &o, text, alt, 0, &active), 0);
  EXPECT_EQ(active, 1);
  // Planet index 13 is the Earth's shadow rather than a body.
  ASSERT_EQ(ResolveObject(kCatPlanet, 13, &o, text, alt, 0, nullptr), 1);
  EXPECT_STREQ(text, kEarthShadowName);
}

TEST_F(ResolveTest, MeteorShowerIsActiveWithinItsDates) {
  // Row 68 runs over the year end (December into January).
  const MeteorShowerEntry& m = meteorShowerTable[68];
  // The case list only exercises the wrap-around if the start month comes after the end month.
  ASSERT_GT(m.startMonth, m.endMonth);
  struct Case {
    int month, day, active;
  } cases[] = {
      {m.startMonth, m.startDay, 1}, {m.endMonth, m.endDay, 1}, {1, 1, 1}, {6, 15, 0},
      {m.endMonth, m.endDay + 1, 0},  // the end month alone is not enough
  };
  for (auto& c : cases) {
    // The date is set before each lookup because the active flag is judged against the current
    // date.
    SetCurrentDate(2024, c.month, c.day, 22, 0);
    ObjectRecord o;
    char text[32], alt[32];
    int32_t active = -5;
    ASSERT_EQ(ResolveObject(kCatMeteor, 68, &o, text, alt, 1, &active), 1);
    EXPECT_EQ(active, c.active) << c.month << "/" << c.day;
    EXPECT_STREQ(alt, m.name);
    EXPECT_EQ(std::strlen(text), 5u);
    // The stored radiant is in hundredths, so a radiantRa of 560 would give 5.6.
    EXPECT_FLOAT_EQ(o.ra, m.radiantRa / 100.0f);
    EXPECT_EQ(o.kind, 29);
  }
}

TEST_F(ResolveTest, PlanetPositionIsTheBodyServicePlace) {
  currentLocation.latitude = 50;
  currentLocation.longitude = -10;
  ObjectRecord o;
  char text[32];
  ASSERT_EQ(ResolveObject(kCatPlanet, 4, &o, text, nullptr, 1, nullptr), 1);
  EXPECT_STREQ(text, "Mars");
  EXPECT_EQ(o.kind, 27);
  EXPECT_GE(o.ra, 0.0f);
  EXPECT_LT(o.ra, 24.0f);
  EXPECT_GT(o.distance, 0.3f);  // Mars never comes nearer than about 0.37 AU
  EXPECT_GT(o.size1, 0.0f);
  // A planet's two sizes are equal, both giving its disc.
  EXPECT_EQ(o.size1, o.size2);
  EXPECT_GE(o.constellation, 0);
}

TEST_F(ResolveTest, StarCatalogMissing) {
  // With no star file present each catalog shows the same alert and reports inactive.
  for (int32_t catalog : {kCatHip, kCatHr, kCatTycho}) {
    platform::ClearRecordedBoxes();
    int32_t active = -5;
    ObjectRecord o;
    EXPECT_EQ(ResolveObject(catalog, 100, &o, nullptr, nullptr, 1, &active), 0);
    EXPECT_EQ(active, 0);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), "Can't find stellar catalog\n");
  }
  EXPECT_EQ(prefs.starCatalog, 0) << "the lifted cap is put back";
}

TEST_F(ResolveTest, BrightStarByNameOrder) {
  // Two default stars; the name database holds the names by name, then by HR.
  auto star = [](int16_t hr, float ra, float dec, int16_t mag16) {
    DefaultStarRecord s;
    s.hr = hr;
    s.constellation = 5;
    s.ra = ra;
    s.dec = dec;
    s.magnitude = mag16;
    s.colour = 3;
    std::vector<uint8_t> b(kBrightStarSize);
    DefaultStarRecordToBytes(s, b.data());
    return b;
  };
  auto name = [](const char* text, int16_t index) {
    BrightStarNameRecord n;
    std::snprintf(n.name, sizeof n.name, "%s", text);
    n.index = index;
    std::vector<uint8_t> b(kBrightStarNameSize);
    BrightStarNameRecordToBytes(n, b.data());
    return b;
  };
  WriteBytes(home / "data/noctivane_default_stars.ppc",
             fixture::Database(1, "pl01", kBrightStarSize, {star(7001, 18.6156f, 38.7837f, 1), star(7002, 1.0f, 2.0f, 80)}));
  WriteBytes(home / "data/noctivane_brightstar.ppc",
             fixture::Database(1, "pl65", kBrightStarNameSize,
                               {name("Bad", 5000), name("Vega", 0), name("Bad", 5000), name("Vega", 0)}));
  ASSERT_TRUE(DbOpen(&defaultStarDatabasePtr, DbTypeCode("pl01"), kCreatorQRW1, kDbReadOnly, "data\\",
                     "noctivane_default_stars.ppc"));
  // Clears the loaded markers so the lookup reads the files just written instead of anything
  // cached.
  defaultStarsLoaded = 0;
  brightStarNameCount = -1;

  ObjectRecord o;
  char text[32];
  int32_t active = -5;
  ASSERT_EQ(ResolveObject(kCatBrightStars, 1, &o, text, nullptr, 1, &active), 1);
  EXPECT_STREQ(text, "Vega");
  EXPECT_EQ(o.catalog, kCatBrightStars);
  EXPECT_EQ(o.number, 1);
  EXPECT_EQ(o.kind, 30);
  EXPECT_FLOAT_EQ(o.magnitude, 0.0625f);
  // The list keeps the place in fixed point (2^-24 radian steps): far below 1e-5.
  EXPECT_NEAR(o.ra, 18.6156f, 1e-5);
  EXPECT_NEAR(o.dec, 38.7837f, 1e-5);
  EXPECT_FLOAT_EQ(o.size1, 1.0f);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(ResolveObject(kCatBrightStars, 0, &o, text, nullptr, 1, &active), 0) << "its star index is outside the list";
  // Entry 7 lies past the four name records.
  EXPECT_EQ(ResolveObject(kCatBrightStars, 7, &o, text, nullptr, 1, &active), 0);

  // Closes and clears again so later tests do not see these two stars.
  DbClose(&defaultStarDatabasePtr);
  defaultStarsLoaded = 0;
  brightStarNameCount = -1;
}

TEST_F(ResolveTest, HrStarFromTheHrCatalog) {
  // The HR catalog (42 stars a record, 217 records) and its index: star 200 is in record 3.
  std::vector<std::vector<uint8_t>> records(217, std::vector<uint8_t>(42 * kPackedStarSize, 0));
  PackedStar s;
  s.id = 200;
  s.raHours = 1;
  s.raMinutes = 30;
  s.decDegrees = 20;
  s.decMinutes = 30;
  s.magnitude = 80;
  s.colour = 2;
  PackedStarToBytes(s, records[3].data() + 7 * kPackedStarSize);
  WriteBytes(home / "data/noctivane_hr.ppc", fixture::Database(1, "pl02", 42 * kPackedStarSize, records));
  // The index has one 16-bit record number per HR number, 42 to an 84-byte record, so HR 200 is
  // found in index record 200 / 42 = 4 at slot 200 % 42 = 32, which holds 3.
  std::vector<std::vector<uint8_t>> index(5, std::vector<uint8_t>(84, 0));
  PutI16(index[200 / 42].data() + 2 * (200 % 42), 3);
  WriteBytes(home / "data/noctivane_hr_idx.ppc", fixture::Database(1, "pl66", 84, index));
  prefs.starCatalog = 0;  // no star catalog chosen: the lookup lifts the cap for itself

  ObjectRecord o;
  char text[32];
  int32_t active = -5;
  ASSERT_EQ(ResolveObject(kCatHr, 200, &o, text, nullptr, 1, &active), 1);
  EXPECT_STREQ(text, "HR200");
  EXPECT_STREQ(o.name, "HR200");
  EXPECT_EQ(o.catalog, kCatHr);
  EXPECT_EQ(o.number, 200);
  EXPECT_EQ(o.kind, 30);
  // The packed magnitude 80 is in sixteenths: 80 / 16 = 5.0.
  EXPECT_FLOAT_EQ(o.magnitude, 5.0f);
  EXPECT_EQ(o.typeCode, 2);
  // Packed places are whole seconds; the fixed-point step is far smaller.
  EXPECT_NEAR(o.ra, 1.5f, 1e-4);
  EXPECT_NEAR(o.dec, 20.5f, 1e-4);
  // The constellation is taken for the epoch J2000, Julian day 2451545.0.
  EXPECT_EQ(o.constellation, GetConstellation(o.ra, o.dec, 2451545.0));
  EXPECT_EQ(active, 0);
  EXPECT_EQ(prefs.starCatalog, 0);

  active = -5;
  // HR 201 has a zero index slot: it is not found, it reports inactive, and unlike a missing file
  // it raises no alert.
  EXPECT_EQ(ResolveObject(kCatHr, 201, &o, text, nullptr, 1, &active), 0);
  EXPECT_EQ(active, 0);
  EXPECT_TRUE(Boxes().empty());
}

// Stands in for the comet position hook. It checks that the resolver gives it equinox 2000 and a =
// q / (1 - e), here 0.5 / 0.1 = 5, and returns a fixed place with delta 2 and r 1.5.
int FakeCometPlace(CometRecord* c, double, int, float* ra, float* dec, float* delta, float* r, float*, float* phase) {
  EXPECT_FLOAT_EQ(c->workEquinox, 2000.0f);
  EXPECT_NEAR(c->workA, c->q / (1 - c->e), 1e-5);
  *ra = 3.0f;
  *dec = 20.0f;
  *delta = 2.0f;
  *r = 1.5f;
  *phase = 0.0f;
  return 1;
}

TEST_F(ResolveTest, CometsAndMinorPlanets) {
  CometRecord comet, minor;
  comet.kind = kKindComet;
  std::snprintf(comet.name, sizeof comet.name, "1P/Halley with a long name");
  comet.h = 5;
  comet.g = 4;  // the slope n: 2.5 n log r
  comet.q = 0.5f;
  comet.e = 0.9f;
  comet.perihelionYear = 2061;
  comet.perihelionMonth = 7;
  comet.perihelionDay = 28.5f;
  minor = comet;
  // Copies the comet so that only the kind and the slope differ between the two objects.
  minor.kind = kKindMinorPlanet;
  minor.g = 0.15f;
  OpenComets({comet, minor});

  ObjectRecord o;
  char text[32];
  // With no hook the comet still resolves, but it is given no place.
  computeCometPositionHook = nullptr;
  ASSERT_EQ(ResolveObject(kCatComet, 0, &o, text, nullptr, 1, nullptr), 1);
  EXPECT_STREQ(text, "1P/Halley with a long name");
  EXPECT_STREQ(o.name, "1P/Halley with a lo");  // 19 characters
  EXPECT_EQ(o.ra, 0.0f) << "no orbit solver: no place";

  computeCometPositionHook = FakeCometPlace;
  ASSERT_EQ(ResolveObject(kCatComet, 0, &o, text, nullptr, 1, nullptr), 1);
  EXPECT_EQ(o.kind, 13);
  EXPECT_FLOAT_EQ(o.ra, 3.0f);
  EXPECT_FLOAT_EQ(o.distance, 2.0f);
  // The comet magnitude is h + 5 log delta + 2.5 g log r, with g = 4: 5 + 1.505 + 1.761, about
  // 8.27.
  EXPECT_NEAR(o.magnitude, 5 + 5 * std::log10(2.0) + 10 * std::log10(1.5), 1e-4);
  ASSERT_EQ(ResolveObject(kCatComet, 1, &o, text, nullptr, 1, nullptr), 1);
  EXPECT_EQ(o.kind, 18);
  // At phase angle 0 both phase functions are 1.
  EXPECT_NEAR(o.magnitude, 5 + 5 * std::log10(1.5 * 2.0), 1e-4);
  // Only two bodies are open, so index 2 fails.
  EXPECT_EQ(ResolveObject(kCatComet, 2, &o, text, nullptr, 1, nullptr), 0);

  // With the orbit solver of the ephemerides the comet gets a real place.
  computeCometPositionHook = ComputeCometPosition;
  ASSERT_EQ(ResolveObject(kCatComet, 0, &o, text, nullptr, 1, nullptr), 1);
  EXPECT_GE(o.ra, 0.0f);
  EXPECT_LT(o.ra, 24.0f);
  EXPECT_GT(o.distance, 0.0f);
  EXPECT_TRUE(std::isfinite(o.magnitude));
  EXPECT_GE(o.constellation, 0);

  // Elements that describe no orbit: the comet resolves without a place.
  comet.q = -1;
  OpenComets({comet});
  ObjectRecord fresh;
  ASSERT_EQ(ResolveObject(kCatComet, 0, &fresh, text, nullptr, 1, nullptr), 1);
  EXPECT_EQ(fresh.ra, 0.0f);
  EXPECT_EQ(fresh.magnitude, 0.0f);
}

TEST_F(ResolveTest, SelectedObjectState) {
  ObjectRecord o = fixture::Obj(kCatNgc, 7000, fixture::kGalaxyKind, "");
  std::strcpy(selectedObjectName, "kept");
  // A non-user object with an empty name keeps the old selected name.
  SetSelectedObject(&o, 6);
  EXPECT_STREQ(selectedObjectName, "kept") << "an empty name leaves the old one";
  ObjectRecord user = fixture::Obj(kCatUser, 1, 19, "");
  SetSelectedObject(&user, 6);
  EXPECT_STREQ(selectedObjectName, "") << "a user object always gives its name";
  SetObjectName(&o, "A name of more than nineteen");
  EXPECT_STREQ(o.name, "A name of more than");
  SetSelectedObject(&o, 7);
  // A null object leaves the previous selection in place, so index 7 and number 7000 are still
  // read back.
  SetSelectedObject(nullptr, 8);
  ObjectRecord out;
  int32_t index = 0;
  EXPECT_EQ(GetSelectedObject(&out, &index), 10);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(out.number, 7000);
  EXPECT_EQ(GetSelectedObject(nullptr, &index), -1);
  EXPECT_EQ(IsObjectSelected(), 1);

  static int switched = 0;
  // The catalog layer alone, without the frame that installs this in the program.
  selectionServices.finderSwitchToForm = [](int form) { switched = form; };
  finderCatalog = 40;
  // A catalog of -1 keeps the current finder catalog. Opening the finder switches form through the
  // service and clears the selected flag and name, but not the object.
  OpenFinder(1950, -1);
  EXPECT_EQ(finderCatalog, 40);
  EXPECT_EQ(switched, kFinderFormId);
  EXPECT_EQ(IsObjectSelected(), 0);
  EXPECT_STREQ(selectedObjectName, "");
  EXPECT_EQ(selectedObject.number, 7000) << "the object itself is kept";
  OpenFinder(1950, 42);
  EXPECT_EQ(finderCatalog, 42);
}

TEST_F(ResolveTest, AddSelectedObjectToListKeepsTheSelection) {
  ASSERT_EQ(AllocSelection(), 1);
  ObjectRecord m31;
  ASSERT_EQ(ResolveObject(kCatMessier, 30, &m31, nullptr, nullptr, 0, nullptr), 1);
  SetSelectedObject(&m31, 30);
  EXPECT_EQ(AddSelectedObjectToList(), 1);
  // Adding the same object again returns 1 without making a second list entry.
  EXPECT_EQ(AddSelectedObjectToList(), 1);  // a second time adds nothing
  ASSERT_EQ(selectionRecordCount, 1);
  EXPECT_STREQ(selectionPtr[0].label, "M31");
  // The list entry stores the record's NGC catalog, while the selected object keeps Messier.
  EXPECT_EQ(selectionPtr[0].catalog, kCatNgc);
  EXPECT_EQ(currentSelection, 0);
  EXPECT_EQ(selectedObject.catalog, kCatMessier);
}

}  // namespace

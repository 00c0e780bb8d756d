// The object information's current object and page.
#include "assist/objinfo.h"

#include <gtest/gtest.h>

#include "catalog/object.h"

namespace {

ObjectRecord Object(int catalog, int number) {
  ObjectRecord o;
  o.catalog = static_cast<int16_t>(catalog);
  o.number = number;
  return o;
}

}  // namespace

TEST(ObjInfo, CategoryChoosesThePageAndTheEntry) {
  struct Case {
    int catalog, number, category;
    int page, index;
  };
  const Case cases[] = {
      {40, 31, 2, objInfoMessier, 31},       {45, 4, 1, objInfoPlanets, 4},
      {9, 65, 3, objInfoCaldwell, 65},       {25, 400, 7, objInfoHerschel, 400},
      {49, 12, 9, objInfoSac, 12},           {12, 3, 12, objInfoComets, 3},
      {13, 61, 13, objInfoConstellations, 61}, {41, 7, 14, objInfoMeteors, 7},
      {63, 2, 15, objInfoUserCatalog, 2},
      {54, 10, 11, objInfoBrightStars, 9},  // bright stars count from 0 on their page
  };
  for (const Case& c : cases) {
    objInfoValid = 0;
    const ObjectRecord o = Object(c.catalog, c.number);
    SetInfoObject(&o, c.category);
    EXPECT_EQ(objInfoPage, c.page) << c.category;
    EXPECT_EQ(objInfoIndex, c.index) << c.category;
    EXPECT_EQ(objInfoNumber, c.number) << c.category;
    EXPECT_EQ(currentObject.catalog, c.catalog);
    EXPECT_EQ(objInfoValid, 1);
    EXPECT_EQ(IsObjectSelected(), 0);
  }
}

TEST(ObjInfo, StarOfAnotherCatalogBecomesTheFindersObject) {
  objInfoPage = objInfoMessier;
  ObjectRecord star = Object(26, 49669);  // HIP
  SetObjectName(&star, "Regulus");
  SetInfoObject(&star, 11);
  EXPECT_EQ(objInfoPage, objInfoMessier);  // the page stays; the form shows the Finder page
  EXPECT_EQ(IsObjectSelected(), 1);
  EXPECT_EQ(selectedObject.number, 49669);
  EXPECT_EQ(selectedObjectIndex, 49669);
  // Another category value is the page itself, and the selection is cleared.
  const ObjectRecord other = Object(0, 1);
  SetInfoObject(&other, objInfoFinder);
  EXPECT_EQ(objInfoPage, objInfoFinder);
  EXPECT_EQ(IsObjectSelected(), 0);
}

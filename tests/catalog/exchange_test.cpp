#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/exchange.h"
#include "catalog/tables.h"

TEST(LineField, EndsSkipsAndCuts) {
  struct {
    const char* text;
    int limit, stop;
    const char* field;
    int next;
  } cases[] = {
      {"", 10, 1, "", 1},
      {";abc", 10, 1, "", 1},
      {"ab;cd", 10, 1, "ab", 3},
      {"ab\r\r\n\nnext", 10, 1, "ab", 6},
      {"ab\ncd;", 10, 0, "ab\ncd", 6},
      {"abcdef;x", 3, 1, "abc", 4},  // the character after the cut is lost too
      {"abc", 10, 1, "abc", 4},      // end of text: one past it, nothing read behind
  };
  for (auto& c : cases) {
    char out[16];
    EXPECT_EQ(GetLineField(c.text, out, c.limit, c.stop), c.next) << c.text;
    EXPECT_STREQ(out, c.field) << c.text;
  }
  EXPECT_EQ(SkipLine("abc\r\nx", 10), 5);
  EXPECT_EQ(SkipLine("abcdef\n", 3), -1);
  float f = 0;
  int32_t i = 0;
  EXPECT_EQ(GetLineFloat("2,5;", &f), 4);
  EXPECT_FLOAT_EQ(f, 2.5f);
  GetLineInt("-12;", &i);
  EXPECT_EQ(i, -12);
}

TEST(EyepieceLine, AcceptsAndRejects) {
  struct {
    const char* text;
    int result;
  } cases[] = {
      {"Tele Vue;TV;Nagler 13mm;13;82;", 30},
      {"Tele Vue;TV;Nagler 13mm;13;82\nX", 30},
      {"Tele Vue;TV;Nagler 13mm;13;82", -1},  // the last field runs past the text
      {"Tele Vue;TV;Nagler;0;82;", -1},
      {"Tele Vue;TV;Nagler;13;-1;", -1},
      {"Tele Vue;TV", -1},
  };
  for (auto& c : cases) {
    EyepieceRecord r;
    EXPECT_EQ(ParseEyepieceLine(c.text, &r), c.result) << c.text;
  }
  EyepieceRecord r;
  ParseEyepieceLine("A very long brand name that goes on;ABCD;Plossl   ;25;52;", &r);
  EXPECT_STREQ(r.brandName, "A very long brand name that");
  EXPECT_STREQ(r.brandCode, "ABC");
  EXPECT_STREQ(r.eyepieceName, "Plossl");
  EXPECT_FLOAT_EQ(r.focalLength, 25);
  char text[200] = "";
  ASSERT_EQ(FormatEyepieceLine(text, sizeof text, &r), 1);
  EyepieceRecord back;
  EXPECT_GT(ParseEyepieceLine(text, &back), 0);
  EXPECT_STREQ(back.eyepieceName, "Plossl");
  EXPECT_FLOAT_EQ(back.apparentField, 52);
  char tiny[10] = "x";
  EXPECT_EQ(FormatEyepieceLine(tiny, sizeof tiny, &r), 0);
  EXPECT_STREQ(tiny, "x");
}

TEST(LocationLine, ConvertsLongitudeAndAcceptsZero) {
  LocationRecord r;
  const char* text = "France;FR;Paris;-2.35;48.85;1\nUnited Kingdom;GB;Greenwich;0;51.48;0\n";
  int32_t n = ParseLocationLine(text, &r);
  ASSERT_EQ(n, 30);
  EXPECT_STREQ(r.town, "Paris");
  EXPECT_FLOAT_EQ(r.longitude, 2.35f);  // east positive in the record
  EXPECT_FLOAT_EQ(r.latitude, 48.85f);
  EXPECT_EQ(r.gmtOffset, 60);
  ASSERT_GT(ParseLocationLine(text + n, &r), 0);  // the prime meridian is a place
  EXPECT_EQ(r.longitude, 0.0f);
  EXPECT_EQ(ParseLocationLine("X;XX;Nowhere;east;10;0\n", &r), -1);
  EXPECT_EQ(ParseLocationLine("X;XX;Nowhere;10;;0\n", &r), -1);
  // Offsets beyond the clocks of the Earth are refused, the extremes taken.
  for (const char* zone : {"622", "-622", "14.5", "-12.5", "1e9", "nan"})
    EXPECT_EQ(ParseLocationLine((std::string("X;XX;Far;10;10;") + zone + "\n").c_str(), &r), -1) << zone;
  ASSERT_GT(ParseLocationLine("KI;KI;Kiritimati;157.4;1.9;14\n", &r), 0);
  EXPECT_EQ(r.gmtOffset, 840);
  ASSERT_GT(ParseLocationLine("UM;UM;Baker;176.5;0.2;-12\n", &r), 0);
  EXPECT_EQ(r.gmtOffset, -720);
  // Five fields and a trailing ';': the line is too short; it takes no field
  // of the next line, which is read whole.
  const char* shortLine = "A;AA;Town;1;2;\nB;BB;T2;3;4;5\n";
  EXPECT_EQ(ParseLocationLine(shortLine, &r), -1);
  EXPECT_STREQ(ExchangeLineFault(), "too few fields");
  const int32_t next = SkipLine(shortLine, 100);
  EXPECT_EQ(ParseLocationLine(shortLine + next, &r), 14);
  EXPECT_STREQ(r.town, "T2");
  EXPECT_EQ(r.gmtOffset, 300);
  // Round trip through the formatter keeps the sign convention.
  LocationRecord w;
  std::strcpy(w.country, "Chile");
  std::strcpy(w.countryCode, "CL");
  std::strcpy(w.town, "La Silla");
  w.longitude = -70.73f;
  w.latitude = -29.26f;
  w.gmtOffset = -240;
  char line[200] = "";
  ASSERT_EQ(FormatLocationLine(line, sizeof line, &w), 1);
  EXPECT_STREQ(line, "Chile;CL;La Silla;70.7300;-29.2600;-4.00\n");
  ASSERT_GT(ParseLocationLine(line, &r), 0);
  EXPECT_FLOAT_EQ(r.longitude, -70.73f);
  EXPECT_EQ(r.gmtOffset, -240);
}

TEST(UserObjectLine, FieldsDefaultsAndRejects) {
  ObjectRecord r;
  const char* text = "M;31;Andromeda;GALXY;Sb;00:42:44;+41:16:09;3.4;190;60;300;0.78\n";
  ASSERT_EQ(ParseUserObjectLine(text, &r), static_cast<int32_t>(std::strlen(text)));
  EXPECT_EQ(r.catalog, 40);
  EXPECT_EQ(r.number, 31);
  EXPECT_STREQ(r.name, "Andromeda");
  EXPECT_EQ(r.kind, 16);
  EXPECT_EQ(r.typeCode, 252);
  EXPECT_NEAR(r.ra, 0.712222, 1e-5);   // float storage: ~1e-7 relative
  EXPECT_NEAR(r.dec, 41.269167, 1e-5);
  EXPECT_FLOAT_EQ(r.magnitude, 3.4f);
  EXPECT_EQ(r.extra, 300 & 0xFF);
  EXPECT_FLOAT_EQ(r.distance, 0.78f);
  EXPECT_EQ(r.constellation, 0);  // And

  EXPECT_EQ(ParseUserObjectLine("Nope;1;x;GALXY;Sb;1;2;3;4;5;6;7\n", &r), -1);
  const char* last = "NGC;7000;;WHAT;zzz;20:59;44:20;4;120;100;0;0";  // no line end at the end
  ASSERT_EQ(ParseUserObjectLine(last, &r), static_cast<int32_t>(std::strlen(last)));
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.typeCode, 0);
  EXPECT_EQ(ParseUserObjectLine("NGC;7000;x;GALXY;Sb;20:59", &r), -1);
}

// A place off the sky or a number field without a number refuses the line
// with its reason; the forms a user writes a place in are read.
TEST(UserObjectLine, PlacesOffTheSkyAndWordsForNumbersAreRefused) {
  struct {
    const char* ra;
    const char* dec;
    const char* magnitude;
    const char* size;
    const char* fault;  // nullptr: accepted
    double hours, degrees;
  } cases[] = {
      {"25:99:00", "+10:00:00", "5", "1", "no valid right ascension", 0, 0},
      {"24:00:00", "+10:00:00", "5", "1", "no valid right ascension", 0, 0},
      {"05:61:00", "+10:00:00", "5", "1", "no valid right ascension", 0, 0},
      {"-01:00:00", "+10:00:00", "5", "1", "no valid right ascension", 0, 0},
      {"abc", "+10:00:00", "5", "1", "no valid right ascension", 0, 0},
      {"05:00:00", "+95", "5", "1", "no valid declination", 0, 0},
      {"05:00:00", "-90:00:01", "5", "1", "no valid declination", 0, 0},
      {"05:00:00", "+10:00:60", "5", "1", "no valid declination", 0, 0},
      {"05:00:00", "", "5", "1", "no valid declination", 0, 0},
      {"05:00:00", "+10:00:00", "bright", "1", "no valid magnitude", 0, 0},
      {"05:00:00", "+10:00:00", "-31", "1", "no valid magnitude", 0, 0},
      {"05:00:00", "+10:00:00", "5", "big", "no valid size", 0, 0},
      {"05:00:00", "+10:00:00", "5", "-1", "no valid size", 0, 0},
      {"05:00:00", "+10:00:00", "5", "0.000000001", "a size below 0.001'", 0, 0},
      {"05:00:00", "+10:00:00", "5", "0.00099", "a size below 0.001'", 0, 0},
      {"05:00:00", "+10:00:00", "5", "0.001", nullptr, 5, 10},
      {"5h34m32", "22\xB0" "00'52", "5", "1", nullptr, 5 + 34 / 60.0 + 32 / 3600.0, 22 + 52 / 3600.0},
      {" 23:59:59", " -00:30:00", "", "", nullptr, 23 + 59 / 60.0 + 59 / 3600.0, -0.5},
      {"5.5", "-90", "-26.7", "0", nullptr, 5.5, -90},
  };
  for (const auto& c : cases) {
    const std::string line = std::string("User;1;Mine;BRTNB;E;") + c.ra + ";" + c.dec + ";" + c.magnitude + ";" +
                             c.size + ";1;0;0\n";
    SCOPED_TRACE(line);
    ObjectRecord r;
    const int32_t n = ParseUserObjectLine(line.c_str(), &r);
    if (c.fault) {
      EXPECT_EQ(n, -1);
      EXPECT_STREQ(ExchangeLineFault(), c.fault);
    } else {
      ASSERT_EQ(n, static_cast<int32_t>(line.size()));
      EXPECT_NEAR(r.ra, c.hours, 1e-5);
      EXPECT_NEAR(r.dec, c.degrees, 1e-5);
    }
  }
}

TEST(UserObjectLine, ExportReadsBackWithAllTwelveFields) {
  SelectionRecord e;
  std::strcpy(e.label, "Ring Nebula");
  e.catalog = 40;
  e.number = 57;
  e.kind = 25;
  e.typeCode = static_cast<int8_t>(220);  // PN, stored in 8 bits
  e.ra = 18.8933f;
  e.dec = 33.0292f;
  e.magnitude = 88;
  e.size1 = 1;
  e.size2 = 1;
  e.extra = 5;
  e.distance = 2.3f;
  char text[400] = "";
  ASSERT_EQ(FormatUserObjectLine(text, sizeof text, &e), 1);
  ObjectRecord r;
  ASSERT_GT(ParseUserObjectLine(text, &r), 0) << text;
  EXPECT_EQ(r.catalog, 40);
  EXPECT_EQ(r.number, 57);
  EXPECT_STREQ(r.name, "Ring Nebula");
  EXPECT_EQ(r.kind, 25);
  EXPECT_EQ(r.typeCode, 220);
  EXPECT_NEAR(r.ra, 18.8933, 2e-3);  // the text keeps whole seconds at most
  EXPECT_NEAR(r.dec, 33.0292, 2e-3);
  EXPECT_FLOAT_EQ(r.magnitude, 8.8f);
  EXPECT_EQ(r.extra, 5);
  EXPECT_FLOAT_EQ(r.distance, 2.3f);
}

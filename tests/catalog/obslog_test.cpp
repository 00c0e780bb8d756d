/*
 * Checks the observer-log record in two forms: a ';'-separated text line that is formatted and
 * then parsed back field by field, and a fixed byte image that is written and read back at set
 * offsets. The fixture fixes the coordinate formats and installs a date-order query. It also
 * clears the cached order both before and after each test, so every test asks the query again.
 * Parsing returns the number of characters it consumed, or a negative value when it rejects the
 * line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "state/helpers.h"
#include "state/prefs.h"
#include "catalog/bytes.h"
#include "catalog/exchange.h"
#include "catalog/records.h"
#include "platform/hooks.h"

namespace {

// Date-order stub for the platform hook; the expected date text below is written for its false
// answer.
bool DayFirst() { return false; }

class ObserverLogLine : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultPrefs();
    prefs.raFormat = 1;   // "%02d:%02d:%02d"
    prefs.decFormat = 1;
    platform::SetDateOrderQuery(DayFirst);
    dateOrderCache = -1;  // the order is read again from the query
  }
  void TearDown() override {
    // Removes the stub and drops the cached order so that later tests don't keep this fixture's
    // date layout.
    platform::SetDateOrderQuery(nullptr);
    dateOrderCache = -1;
  }

  static ObserverLogRecord Sample() {
    ObserverLogRecord r;
    r.ident = kObserverLogIdent;
    std::strcpy(r.objectName, "M42");
    r.year = 2012;
    r.month = 3;
    r.day = 5;
    r.hour = 21;
    r.minute = 7;
    r.ra = 5.5883f;    // Orion Nebula
    r.dec = -5.3911f;
    r.moonPercent = 75;
    r.sunAltitude = -18;
    r.visualLimit = 62;
    r.magnitude = 4;
    r.transparency = 3;
    r.seeing = 2;
    std::strcpy(r.telescope, "Dob 254");
    std::strcpy(r.location, "Backyard");
    std::strcpy(r.filter, "UHC");
    std::strcpy(r.logText, "Trapezium split;\n");  // cut at the ';' on the way back
    // Index 15 is the ';' of the copied text, so the record holds only "Trapezium split" before it
    // is formatted.
    r.logText[15] = '\0';
    r.choices[0] = 1;
    r.choices[1] = 2;
    r.choices[2] = 3;
    return r;
  }
};

}  // namespace

TEST_F(ObserverLogLine, FormatsAndReadsBack) {
  ObserverLogRecord in = Sample();
  char text[1024] = "";
  ASSERT_EQ(FormatObserverLogLine(text, sizeof text, &in), 1);
  std::string line = text;
  // RA 5.5883 h is 5 h 35.298 min, which is 35 min 17.88 s, printed as 05:35:18 after the date,
  // local time and name.
  EXPECT_EQ(line.rfind("05/03/2012;21:07 LT;M42;05:35:18;", 0), 0u) << line;
  // A transparency no popup has stays a number; the seeing's 2 is the popup's "Poor".
  EXPECT_NE(line.find(";Ori;75%;-18\xB0;6.2;3;Poor;Dob 254;Backyard;UHC;Trapezium split;1;2;3;\n"), std::string::npos)
      << line;

  ObserverLogRecord out;
  // The count covers the whole line, including its final newline.
  ASSERT_EQ(ParseObserverLogLine(text, &out), static_cast<int32_t>(line.size()));
  EXPECT_EQ(out.ident, kObserverLogIdent);
  EXPECT_STREQ(out.objectName, "M42");
  EXPECT_EQ(out.day, 5);
  EXPECT_EQ(out.month, 3);
  EXPECT_EQ(out.year, 2012);
  EXPECT_EQ(out.hour, 21);
  EXPECT_EQ(out.minute, 7);
  EXPECT_NEAR(out.ra, in.ra, 1.0 / 3600);   // printed to the second
  // Dec -5.3911 is 5° 23.466', which is 23' 27.96", printed as 28".
  EXPECT_NEAR(out.dec, in.dec, 1.0 / 3600);
  EXPECT_EQ(out.moonPercent, 75);           // "75%" reads as 75
  EXPECT_EQ(out.sunAltitude, -18);
  EXPECT_EQ(out.visualLimit, 62);
  EXPECT_EQ(out.magnitude, 4);
  EXPECT_EQ(out.transparency, 3);
  EXPECT_EQ(out.seeing, 2);
  EXPECT_STREQ(out.telescope, "Dob 254");
  EXPECT_STREQ(out.location, "Backyard");
  EXPECT_STREQ(out.filter, "UHC");
  EXPECT_STREQ(out.logText, "Trapezium split");
  EXPECT_EQ(out.choices[2], 3);
  EXPECT_GE(out.constellation, 0);  // recomputed from the position, not read
}

TEST_F(ObserverLogLine, RejectsAndBounds) {
  ObserverLogRecord out;
  // A date with a zero part rejects the line.
  EXPECT_LT(ParseObserverLogLine("00/03/2012;21:07;M42;05:35:18;-05:23:28;DN;4.0;Ori;75%;-18;6.2;3;2;a;b;c;d;1;2;3;\n",
                                 &out),
            0);
  EXPECT_LT(ParseObserverLogLine("", &out), 0);
  EXPECT_LT(ParseObserverLogLine("05/03/2012", &out), 0);

  // Long texts are cut to their fields; the log runs across line ends to the next ';'.
  std::string line = "05/03/2012;21:07;" + std::string(40, 'N') + ";05:35:18;-05:23:28;??;4.0;x;75%;-18;6.2;3;2;" +
                     std::string(40, 'S') + ";" + std::string(40, 'L') + ";" + std::string(40, 'F') +
                     ";first line\nsecond line;7;8;9;\nnext";
  int32_t n = ParseObserverLogLine(line.c_str(), &out);
  ASSERT_GT(n, 0);
  // The count stops just past the record's closing newline, so the following text is left for the
  // next call.
  EXPECT_EQ(line.substr(static_cast<size_t>(n)), "next");
  // Forty characters are cut to each field's capacity less its terminator: 19, 19, 29 and 14.
  EXPECT_EQ(std::strlen(out.objectName), 19u);
  EXPECT_EQ(std::strlen(out.telescope), 19u);
  EXPECT_EQ(std::strlen(out.location), 29u);
  EXPECT_EQ(std::strlen(out.filter), 14u);
  EXPECT_STREQ(out.logText, "first line\nsecond line");
  EXPECT_EQ(out.kind, 0);  // no kind has the code "??"
  EXPECT_EQ(out.choices[0], 7);
}

TEST(ObserverLogRecordBytes, FieldsAtTheirOffsets) {
  ObserverLogRecord r;
  r.ident = kObserverLogIdent;
  std::strcpy(r.objectName, "NGC7000");
  r.ra = 20.98f;
  std::strcpy(r.telescope, "Refractor");
  std::strcpy(r.logText, "Wide field");
  r.choices[2] = -4;
  uint8_t bytes[kObserverLogRecordSize];
  ObserverLogRecordToBytes(r, bytes);
  // The identifier is at offset 0, then the name at 8, RA at 48, telescope at 88, log text at 153
  // and the third choice at 452.
  EXPECT_EQ(GetI32(bytes), kObserverLogIdent);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 8), "NGC7000");
  EXPECT_FLOAT_EQ(GetF32(bytes + 48), 20.98f);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 88), "Refractor");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 153), "Wide field");
  EXPECT_EQ(GetI32(bytes + 452), -4);

  // A name without its terminator is cut within its field on the way back.
  std::memset(bytes + 8, 'X', 20);
  ObserverLogRecord back;
  ObserverLogRecordFromBytes(bytes, &back);
  // Twenty 'X' bytes leave the name without a terminator; reading keeps 19 of them, and the later
  // fields are unchanged.
  EXPECT_EQ(std::strlen(back.objectName), 19u);
  EXPECT_STREQ(back.telescope, "Refractor");
  EXPECT_EQ(back.choices[2], -4);
}

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../support/mpc_lines.h"
#include "catalog/cometupdate.h"
#include "catalog/database.h"
#include "catalog/dbfile.h"
#include "catalog/records.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "temp_folder.h"

namespace {

std::string Replaced(std::string line, size_t column, const std::string& text) {
  line.replace(column - 1, text.size(), text);
  return line;
}

bool Accepts(const std::string& line) {
  CometRecord r;
  return ParseCheckedMpcLine(line.data(), line.size(), &r);
}

CometRecord Named(uint32_t kind, const char* name, int16_t userMark = 0) {
  CometRecord r;
  r.kind = kind;
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.reserved2 = userMark;
  return r;
}

std::vector<std::string> Names(const std::vector<CometRecord>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) {
    std::string name(r.name);
    names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));  // comet names keep their blank columns
  }
  return names;
}

MpcFileLines Lines(std::vector<CometRecord> records) {
  MpcFileLines lines;
  lines.records = std::move(records);
  return lines;
}

}  // namespace

TEST(MpcLineCheck, TheThreeCometOrbitsAndANumberedAsteroidAreRead) {
  CometRecord r;
  std::string encke = mpc::CometLine({});
  ASSERT_TRUE(ParseCheckedMpcLine(encke.data(), encke.size(), &r));
  EXPECT_EQ(r.kind, kKindComet);
  EXPECT_EQ(Names({r}), std::vector<std::string>{"2P/Encke"});
  EXPECT_FLOAT_EQ(r.g, 6.0f);
  EXPECT_TRUE(Accepts(mpc::CometLine(mpc::ParabolicComet())));
  EXPECT_TRUE(Accepts(mpc::CometLine(mpc::HyperbolicComet())));
  EXPECT_TRUE(Accepts(mpc::CometLine({}) + "\r"));

  std::string ceres = mpc::AsteroidLine({});
  ASSERT_TRUE(ParseCheckedMpcLine(ceres.data(), ceres.size(), &r));
  EXPECT_EQ(r.kind, kKindMinorPlanet);
  EXPECT_STREQ(r.name, "(1) Ceres");  // the readable designation, trimmed
  EXPECT_FLOAT_EQ(r.h, 3.34f);
  EXPECT_FLOAT_EQ(r.workA, 2.7660512f);
  mpc::Asteroid old;
  old.epoch = "I9811";  // an epoch of the 1800s
  ASSERT_TRUE(Accepts(mpc::AsteroidLine(old)));
}

TEST(MpcLineCheck, HostileAndBrokenLinesAreRefused) {
  const std::string comet = mpc::CometLine({});
  const std::string asteroid = mpc::AsteroidLine({});
  mpc::Comet negativeE, month13, zeroQ, steepAngle;
  negativeE.e = -1;
  month13.month = 13;
  zeroQ.q = 0;
  steepAngle.node = 400;
  mpc::Asteroid openOrbit, noA, badEpoch;
  openOrbit.e = 1.0;
  noA.a = 0;
  badEpoch.epoch = "L2555";
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"cut before the name", comet.substr(0, 100)},
      {"asteroid cut before the name", asteroid.substr(0, 160)},
      {"zero byte", Replaced(comet, 40, std::string(1, '\0'))},
      {"control character", Replaced(comet, 110, "\x07")},
      {"8-bit character", Replaced(asteroid, 170, "\xE9")},
      {"nan", Replaced(comet, 31, "      nan")},
      {"1e999", Replaced(comet, 31, "    1e999")},
      {"beyond a float", Replaced(comet, 31, "   1e+300")},
      {"hexadecimal", Replaced(comet, 31, "   0x1p+1")},
      {"two numbers", Replaced(comet, 31, " 0.3 0.33")},
      {"blank q", Replaced(comet, 31, "         ")},
      {"e = -1", mpc::CometLine(negativeE)},
      {"month 13", mpc::CometLine(month13)},
      {"q = 0", mpc::CometLine(zeroQ)},
      {"node 400", mpc::CometLine(steepAngle)},
      {"year not whole", Replaced(comet, 15, "19.0")},
      {"asteroid e = 1", mpc::AsteroidLine(openOrbit)},
      {"asteroid a = 0", mpc::AsteroidLine(noA)},
      {"epoch century L", mpc::AsteroidLine(badEpoch)},
      {"epoch month 0", Replaced(asteroid, 24, "0")},
      {"asteroid without a name", Replaced(asteroid, 167, std::string(28, ' '))},
      {"a 300-character line", comet + std::string(130, 'x')},
  };
  for (const Case& c : cases) {
    CometRecord r;
    r.kind = 99;
    EXPECT_FALSE(ParseCheckedMpcLine(c.line.data(), c.line.size(), &r)) << c.what;
    EXPECT_EQ(r.kind, 0u) << c.what;
  }
}

TEST(MpcLineCheck, MutatedLinesGiveEitherNothingOrARecordInRange) {
  std::mt19937 random(35);
  const std::string seeds[] = {mpc::CometLine({}), mpc::CometLine(mpc::HyperbolicComet()), mpc::AsteroidLine({})};
  const char alphabet[] = "0123456789 .-+eEnaIJKx\0\xff";
  for (int round = 0; round < 20000; ++round) {
    std::string line = seeds[round % 3];
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < edits; ++k) {
      size_t at = random() % line.size();
      switch (random() % 3) {
        case 0: line[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
        case 1: line.erase(at, 1 + random() % 8); break;
        default: line.insert(at, std::string(1 + random() % 8, alphabet[random() % (sizeof alphabet - 1)])); break;
      }
      if (line.empty()) line = "x";
    }
    CometRecord r;
    if (!ParseCheckedMpcLine(line.data(), line.size(), &r)) continue;
    ASSERT_TRUE(CometRecordInRange(r)) << line;
    ASSERT_GT(r.q + (r.kind == kKindMinorPlanet ? r.workA : 0.0f), 0.0f) << line;
    ASSERT_GE(r.e, 0.0f) << line;
    ASSERT_NE(r.name[0], '\0') << line;
  }
}

TEST(MpcFile, BadLinesAndAnUnterminatedLastLineAreSkippedAndCounted) {
  std::string text = mpc::CometLine({}) + "\n\n" + std::string(1 << 20, '9') + "\n" +
                     mpc::CometLine(mpc::ParabolicComet()) + "\r\n<html>\n" + mpc::AsteroidLine({}) + "\n" +
                     mpc::CometLine(mpc::HyperbolicComet()).substr(0, 150);
  text[5] = '\0';  // a zero byte inside the first line
  MpcFileLines lines = ParseMpcFile(text.data(), text.size());
  EXPECT_EQ(Names(lines.records), (std::vector<std::string>{"C/2020 P1 (Parabola)", "(1) Ceres"}));
  EXPECT_EQ(lines.skipped, 4);  // the zero byte, the long line, "<html>", the cut last line
  EXPECT_TRUE(ParseMpcFile("", 0).records.empty());
}

TEST(CometOrder, MinorPlanetsFirstThenByLeadingNumberThenByName) {
  std::vector<CometRecord> records = {Named(13, "10P/Tempel"),     Named(13, "C/2020 F3 (NEOWISE)"),
                                      Named(18, "(433) Eros"),     Named(13, "2P/Encke"),
                                      Named(18, "(1) Ceres"),      Named(13, "1P/Halley"),
                                      Named(13, "\xC9toile")};
  MpcFileLines none;
  CometMerge m = MergeCometFiles(2, records, none, none);
  EXPECT_EQ(Names(m.records), (std::vector<std::string>{"(1) Ceres", "(433) Eros", "C/2020 F3 (NEOWISE)",
                                                        "\xC9toile", "1P/Halley", "2P/Encke", "10P/Tempel"}));
  CometRecord big = Named(13, "99999999999999999999P/Huge");
  CometRecord small = Named(13, "3P/Small");
  EXPECT_GT(CompareComets(&big, &small), 0);  // no 16-bit wrap
  EXPECT_EQ(CompareComets(&small, &small), 0);
}

TEST(CometMergeTest, ReplaceAndUpdateCountAsTheUserSees) {
  auto many = [](int n, uint32_t kind, const char* prefix) {
    std::vector<CometRecord> v;
    for (int i = 0; i < n; ++i) v.push_back(Named(kind, (prefix + std::to_string(i)).c_str()));
    return v;
  };
  struct Case {
    int stored, comets, written, removed;
  } cases[] = {{100, 80, 80, 20}, {0, 50, 50, 0}, {10, 30, 30, 0}};
  for (const Case& c : cases) {
    CometMerge m = MergeCometFiles(3, many(c.stored, 13, "C/old "), Lines(many(c.comets, 13, "C/new ")),
                                   Lines(many(5, 18, "A")));
    EXPECT_EQ(m.cometsWritten, c.written);
    EXPECT_EQ(m.removed, c.removed);
    EXPECT_EQ(m.written, c.written + 5);
    EXPECT_EQ(m.records.size(), size_t(c.written + 5));
    EXPECT_EQ(m.records.front().kind, kKindMinorPlanet);  // the asteroids sort first
  }

  // Update by name: an unknown name adds nothing, a name twice counts twice.
  std::vector<CometRecord> stored = {Named(13, "2P/Encke"), Named(13, "1P/Halley")};
  CometRecord encke = Named(13, "2P/Encke");
  encke.q = 0.33f;
  CometMerge none = MergeCometFiles(2, stored, Lines({Named(13, "C/Unknown")}), Lines({}));
  EXPECT_EQ(none.written, 0);
  EXPECT_EQ(none.records.size(), 2u);
  CometMerge twice = MergeCometFiles(2, stored, Lines({encke, encke}), Lines({}));
  EXPECT_EQ(twice.written, 2);
  EXPECT_EQ(Names(twice.records), (std::vector<std::string>{"1P/Halley", "2P/Encke"}));
  EXPECT_FLOAT_EQ(twice.records[1].q, 0.33f);
}

TEST(CometMergeTest, TheUsersRecordsSurviveAnImportUnlessDownloadedByName) {
  std::vector<CometRecord> stored = {Named(13, "C/Mine", kUserCometMark), Named(13, "2P/Encke", kUserCometMark),
                                     Named(13, "C/Old")};
  CometMerge m = MergeCometFiles(3, stored, Lines({Named(13, "2P/Encke")}), Lines({Named(18, "(1) Ceres")}));
  EXPECT_EQ(Names(m.records), (std::vector<std::string>{"(1) Ceres", "C/Mine", "2P/Encke"}));
  EXPECT_EQ(m.records[2].reserved2, 0);  // the downloaded Encke
  EXPECT_EQ(m.written, 2);
}

class CometFileTest : public ::testing::Test {
 protected:
  TempFolder home;
  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    ASSERT_EQ(DbFileCreate(0, "comet.ppc", kCreatorQRW1, DbTypeCode("pl11")), 0);
    ASSERT_EQ(DbOpen(&cometDatabasePtr, DbTypeCode("pl11"), kCreatorQRW1, 1, "", "comet.ppc"), 1);
  }
  void TearDown() override {
    DbClose(&cometDatabasePtr);
    platform::SetProgramFolder("");
  }
};

TEST_F(CometFileTest, TheDatabaseIsReplacedWholeAndWritesStayInsideIt) {
  std::vector<CometRecord> records = {Named(18, "(1) Ceres"), Named(13, "2P/Encke")};
  ASSERT_EQ(ReplaceCometRecords(records.data(), records.size()), 1);
  ASSERT_EQ(NumComets(), 2);
  CometRecord r;
  ASSERT_EQ(GetCometData(1, &r), 1);
  EXPECT_STREQ(r.name, "2P/Encke");
  EXPECT_EQ(r.kind, kKindComet);
  EXPECT_EQ(WriteCometRecord(2, &r), 0);  // no record 2 to overwrite
  EXPECT_EQ(WriteCometRecord(kDbAppend, &r), 1);
  EXPECT_EQ(NumComets(), 3);
  ASSERT_EQ(ReplaceCometRecords(nullptr, 0), 1);
  EXPECT_EQ(NumComets(), 0);
  DbClose(&cometDatabasePtr);
  EXPECT_EQ(ReplaceCometRecords(records.data(), records.size()), 0);  // closed: nothing to replace
}

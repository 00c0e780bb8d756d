// The generated coefficient tables: the rows printed in the descriptions, and
// every row of the source CSV files in data/tables/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "astro/astrotables.h"
#include "astro/constellation.h"
#include "tests/support/csv.h"

namespace {

TEST(Tables, PrintedSampleRows) {
  // Nutation: the Omega term is summed last.
  const NutationTerm& om = kNutationTerms[kNutationTermCount - 1];
  EXPECT_EQ(om.nom, 1);
  EXPECT_EQ(om.psiSin, -171996.0);
  EXPECT_EQ(om.psiSinT, -174.2);
  EXPECT_EQ(om.epsCos, 92025.0);
  EXPECT_EQ(om.epsCosT, 8.9);
  int psiT = 0, epsC = 0, epsT = 0;
  for (const NutationTerm& t : kNutationTerms) {
    psiT += t.psiSinT != 0.0;
    epsC += t.epsCos != 0.0;
    epsT += t.epsCosT != 0.0;
    EXPECT_EQ(t.nf % 2, 0);  // F only in even multiples
  }
  EXPECT_EQ(psiT, 14);
  EXPECT_EQ(epsC, 64);
  EXPECT_EQ(epsT, 8);

  // Solar series: first, second and last rows.
  const double solar[3][4] = {{403406, 0, 4.721964, 1.621043},
                              {195207, -97597, 5.937458, 62830.348067},
                              {10, -9, 2.55, 157208.4}};
  const int rows[3] = {0, 1, kSolarTermCount - 1};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(kSolarSeries[rows[r]][c], solar[r][c]) << r << " " << c;

  // Constellation boundaries: first six and last two rows.
  const ConstellationBoundary first[6] = {{0, 86400, 316800, 84},     {28800, 52200, 311400, 84},
                                          {75600, 82800, 310200, 84}, {64800, 75600, 309600, 84},
                                          {0, 28800, 306000, 16},     {33000, 38400, 295200, 10}};
  for (int i = 0; i < 6; ++i) {
    const ConstellationBoundary& b = constellationBoundaries[i];
    EXPECT_EQ(b.raLow, first[i].raLow);
    EXPECT_EQ(b.raHigh, first[i].raHigh);
    EXPECT_EQ(b.decLow, first[i].decLow);
    EXPECT_EQ(b.constellation, first[i].constellation);
  }
  const ConstellationBoundary& m = constellationBoundaries[355];
  const ConstellationBoundary& o = constellationBoundaries[356];
  EXPECT_EQ(m.raLow, 12600);
  EXPECT_EQ(m.raHigh, 27600);
  EXPECT_EQ(m.decLow, -306000);
  EXPECT_EQ(m.constellation, 53);
  EXPECT_EQ(o.raLow, 0);
  EXPECT_EQ(o.raHigh, 86400);
  EXPECT_EQ(o.decLow, -324000);
  EXPECT_EQ(o.constellation, 58);
  for (const ConstellationBoundary& b : constellationBoundaries) EXPECT_NE(b.constellation, 11);
}

double D(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

TEST(Tables, EqualTheSourceFiles) {
  auto nut = ReadCsv(TablePath("nutation_iau1980.csv"));
  ASSERT_EQ(nut.size(), 106u);
  for (int k = 0; k < 106; ++k) {
    const auto& r = nut[105 - k];  // summed in reverse source order
    const NutationTerm& t = kNutationTerms[k];
    EXPECT_EQ(t.nl, D(r[1]));
    EXPECT_EQ(t.nlp, D(r[2]));
    EXPECT_EQ(t.nf, D(r[3]));
    EXPECT_EQ(t.nd, D(r[4]));
    EXPECT_EQ(t.nom, D(r[5]));
    EXPECT_EQ(t.psiSin, D(r[6]));
    EXPECT_EQ(t.psiSinT, D(r[7]));
    EXPECT_EQ(t.epsCos, D(r[8]));
    EXPECT_EQ(t.epsCosT, D(r[9]));
  }
  auto sol = ReadCsv(TablePath("solar_series_50.csv"));
  ASSERT_EQ(sol.size(), 50u);
  for (int k = 0; k < 50; ++k)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(kSolarSeries[k][c], D(sol[k][c + 1]));
  auto con = ReadCsv(TablePath("constellation_boundaries_1875.csv"));
  ASSERT_EQ(con.size(), 357u);
  for (int k = 0; k < 357; ++k) {
    const ConstellationBoundary& b = constellationBoundaries[k];
    EXPECT_EQ(b.raLow, D(con[k][4]));
    EXPECT_EQ(b.raHigh, D(con[k][5]));
    EXPECT_EQ(b.decLow, D(con[k][6]));
    EXPECT_STREQ(constellationTable[b.constellation].abbr, con[k][3].c_str());
  }
}

}  // namespace

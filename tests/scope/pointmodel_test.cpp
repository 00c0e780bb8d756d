/*
 * Checks the pointing-model fit from the solver upward. PolyFit and SolveLeastSquares are tried on
 * small data sets with exact answers, and BackSubstitute on its relative singularity test.
 * FitPointingModel then runs on stars whose readings StarFromModel builds from known coefficients,
 * so the fitted coefficients can be compared with those directly. pointingModelCoef and
 * pointingModelTerms are globals that the fit and ApplyPointingModel both read and write, so the
 * fixture clears them and restores seven terms around every test. ApplyPointingModel and
 * AlignmentRms are checked last against hand-computed values.
 */
#include "scope/pointmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "state/prefs.h"
#include "platform/hooks.h"
#include "scope/align.h"

namespace {

constexpr double kDegToRadian = 0.0174532925199433;
constexpr double kRadianToDeg = 57.29577951308232;

class PointModel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultPrefs();
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    ClearPointingModel();
    // FitPointingModel can lower the term count (three stars leave four), so every test starts
    // again from seven.
    pointingModelTerms = 7;
  }
  void TearDown() override {
    ClearPointingModel();
    pointingModelTerms = 7;
  }
};

// Builds a star whose reading is exactly what the model with coef predicts.
AlignStar StarFromModel(double a1, double a2, const double* coef, int mountType) {
  AlignStar s;
  s.axis1 = a1;
  s.axis2 = a2;
  double row1[8] = {}, row2[8] = {}, r;
  // The rows come from the same row builders the fit uses: equatorial for mount type 0 and alt-az
  // for any other, so mount type 2 shares the alt-az rows. Only seven of the eight row entries are
  // summed.
  if (mountType == 0) {
    PointingModelRowEq1(a1, a2, 0, 0, row1, &r);
    PointingModelRowEq2(a1, a2, 0, 0, row2, &r);
  } else {
    PointingModelRowAltAz1(a1, a2, 0, 0, row1, &r);
    PointingModelRowAltAz2(a1, a2, 0, 0, row2, &r);
  }
  s.readAxis1 = a1;
  s.readAxis2 = a2;
  for (int k = 0; k < 7; k++) {
    // Coefficients are in radians and axes in degrees, hence the conversion on each term.
    s.readAxis1 += row1[k] * coef[k] * kRadianToDeg;
    s.readAxis2 += row2[k] * coef[k] * kRadianToDeg;
  }
  return s;
}

}  // namespace

TEST_F(PointModel, LeastSquaresLineFitAndResidual) {
  const double x[5] = {1, 2, 3, 4, 5};
  const double y[5] = {2, 4, 5, 4, 5};
  double coef[2] = {};
  // Worked: mean x is 3 and mean y is 4, so the slope is 6/10 = 0.6 and the intercept is 4 - 0.6*3
  // = 2.2.
  ASSERT_EQ(PolyFit(x, y, coef, 5, 2), 1);
  // Exact rational results; 1e-12 leaves room for rounding in the reflections.
  EXPECT_NEAR(coef[0], 2.2, 1e-12);
  EXPECT_NEAR(coef[1], 0.6, 1e-12);

  // The solver itself returns the squared residual norm.
  std::vector<double> A;
  std::vector<double> b(y, y + 5);
  // A is row-major with one row [1, x] per point. The residuals -0.8, 0.6, 1.0, -0.6 and -0.2
  // square-sum to 2.4, and the solution overwrites the first two entries of b.
  for (double xi : x) {
    A.push_back(1.0);
    A.push_back(xi);
  }
  int status = 99;
  EXPECT_NEAR(SolveLeastSquares(A.data(), b.data(), 5, 2, &status), 2.4, 1e-12);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(b[0], 2.2, 1e-12);
  EXPECT_NEAR(b[1], 0.6, 1e-12);
}

TEST_F(PointModel, PolyFitWithAsManyTermsAsPointsInterpolates) {
  // y = 1 - 2x + 0.5x^2 + 0.25x^3 through four points.
  const double x[4] = {-1.5, 0.0, 2.0, 3.0};
  double y[4];
  for (int i = 0; i < 4; i++) y[i] = 1 - 2 * x[i] + 0.5 * x[i] * x[i] + 0.25 * x[i] * x[i] * x[i];
  double coef[4] = {};
  ASSERT_EQ(PolyFit(x, y, coef, 4, 4), 1);
  const double expect[4] = {1, -2, 0.5, 0.25};
  for (int j = 0; j < 4; j++) EXPECT_NEAR(coef[j], expect[j], 1e-12);
}

TEST_F(PointModel, PolyFitRefusals) {
  const double x[3] = {0, 0, 0};  // a column of zeros: singular for terms 2
  const double y[3] = {1, 2, 3};
  double coef[3] = {7, 7, 7};
  EXPECT_EQ(PolyFit(x, y, coef, 3, 4), 0);  // more terms than points
  EXPECT_EQ(PolyFit(x, y, coef, 3, 2), 0);  // singular
  // Neither refusal writes into coef.
  EXPECT_EQ(coef[0], 7);
  EXPECT_EQ(coef[1], 7);

  double A[2] = {1, 2}, b[1] = {1};
  int status = 42;
  EXPECT_EQ(SolveLeastSquares(A, b, 1, 2, &status), -1.0);  // fewer equations than unknowns
  // A refused call leaves status as it was.
  EXPECT_EQ(status, 42);
}

TEST_F(PointModel, SingularityThresholdIsRelative) {
  // Every pivot tiny but of similar size: solved.
  double R[4] = {2e-20, 1e-20, 0, 1e-20};
  double x[2] = {4e-20, 1e-20};
  // R is row-major upper triangular: x1 = 1e-20/1e-20 = 1, then x0 = (4e-20 - 1e-20*1)/2e-20 =
  // 1.5.
  ASSERT_EQ(BackSubstitute(R, x, 2), 0);
  EXPECT_NEAR(x[1], 1.0, 1e-12);
  EXPECT_NEAR(x[0], 1.5, 1e-12);
  // One pivot 1e-17 of the largest: refused.
  double R2[4] = {1, 0, 0, 1e-17};
  double x2[2] = {1, 1};
  EXPECT_EQ(BackSubstitute(R2, x2, 2), -1);
  double none[1] = {0};
  // An empty system counts as solved.
  EXPECT_EQ(BackSubstitute(none, none, 0), 0);
}

TEST_F(PointModel, OneStarFitsOnlyTheIndexTerms) {
  AlignStar s;
  s.axis1 = 100.0;
  s.axis2 = 40.0;
  s.readAxis1 = 100.5;
  s.readAxis2 = 39.8;
  for (int terms : {4, 7}) {
    pointingModelTerms = terms;
    AlignStar star = s;
    // One star gives two equations, so only coefficients 0 and 1 are fitted, and the term count is
    // left as it was set.
    ASSERT_EQ(FitPointingModel(&star, 1), 0);
    EXPECT_EQ(pointingModelTerms, terms);
    EXPECT_NEAR(pointingModelCoef[0], 0.5 * kDegToRadian, 1e-15);
    EXPECT_NEAR(pointingModelCoef[1], -0.2 * kDegToRadian, 1e-15);
    for (int k = 2; k < 8; k++) EXPECT_EQ(pointingModelCoef[k], 0.0);
    // The correction brings the model onto the reading whatever the term count.
    EXPECT_NEAR(star.corrAxis1, 100.5, 1e-9);
    EXPECT_NEAR(star.corrAxis2, 39.8, 1e-9);
    EXPECT_EQ(star.modelAxis1, star.corrAxis1);
    EXPECT_NEAR(AlignmentRms(&star, 1), 0.0, 1e-9);
  }
  AlignStar untouched = s;
  // With no stars the call returns 0 and writes nothing into the star.
  EXPECT_EQ(FitPointingModel(&untouched, 0), 0);
  EXPECT_EQ(untouched.corrAxis1, 0.0);
}

TEST_F(PointModel, FitRecoversTheTermsOnBothMounts) {
  // Small classical errors in radians: index errors, collimation,
  // non-perpendicularity, axis misalignment and flexure.
  struct Case {
    int mountType;
    int stars;
    int expectTerms;
    double coef[7];
  };
  const Case cases[] = {
      {0, 3, 4, {0.004, -0.003, 0.002, 0.001, 0, 0, 0}},
      {0, 8, 7, {0.004, -0.003, 0.002, 0.001, 0.0015, -0.0008, 0}},
      {1, 3, 4, {0.004, -0.003, 0.002, 0.001, 0, 0, 0}},
      {2, 8, 7, {0.004, -0.003, 0.002, 0.001, 0.0015, -0.0008, 0.0012}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mountType * 100 + c.stars);
    prefs.mountType = c.mountType;
    pointingModelTerms = 7;
    std::vector<AlignStar> stars;
    for (int i = 0; i < c.stars; i++) {
      // Steps of 41 deg in axis 1 and an alternating 20 deg drop in axis 2 give every star its own
      // position.
      const double a1 = 20.0 + 41.0 * i;
      const double a2 = 15.0 + 9.0 * i - (i % 2) * 20.0;
      stars.push_back(StarFromModel(a1, a2, c.coef, c.mountType));
    }
    ASSERT_EQ(FitPointingModel(stars.data(), c.stars), 0);
    // Three stars (six equations) drop the model to four terms; eight stars (sixteen equations)
    // keep seven.
    EXPECT_EQ(pointingModelTerms, c.expectTerms);
    // The readings follow the model exactly, so only rounding remains.
    for (int k = 0; k < 7; k++) EXPECT_NEAR(pointingModelCoef[k], c.coef[k], 1e-10) << k;
    for (const AlignStar& s : stars) {
      EXPECT_NEAR(s.corrAxis1, s.readAxis1, 1e-8);
      EXPECT_NEAR(s.corrAxis2, s.readAxis2, 1e-8);
    }
    EXPECT_NEAR(AlignmentRms(stars.data(), c.stars), 0.0, 1e-8);
  }
}

TEST_F(PointModel, SingularFitKeepsZeroCoefficientsAndPredictions) {
  // Four stars at one position: the columns cannot be told apart.
  prefs.mountType = 0;
  std::vector<AlignStar> stars(4);
  for (AlignStar& s : stars) {
    s.axis1 = 30;
    s.axis2 = 20;
    s.readAxis1 = 30.1;
    s.readAxis2 = 20.1;
    s.modelAxis1 = 5;
    s.corrAxis1 = 6;
  }
  pointingModelCoef[0] = 1;
  // The failure returns -1 and clears every coefficient, including the preset coef[0]. It writes
  // no model or corrected place into the stars.
  EXPECT_EQ(FitPointingModel(stars.data(), 4), -1);
  for (double c : pointingModelCoef) EXPECT_EQ(c, 0.0);
  EXPECT_EQ(stars[0].modelAxis1, 5);
  EXPECT_EQ(stars[0].corrAxis1, 6);
}

TEST_F(PointModel, ApplyRefusesTooManyTerms) {
  pointingModelCoef[0] = 0.01;
  double a1 = 10, a2 = 20;
  pointingModelTerms = 9;
  // Nine terms are refused with a message box, and the angles are left untouched.
  EXPECT_EQ(ApplyPointingModel(&a1, &a2), -1);
  EXPECT_EQ(a1, 10);
  ASSERT_FALSE(platform::RecordedBoxes().empty());
  EXPECT_EQ(platform::RecordedBoxes().back().text.find("Too much errors parameters"), 0u);
  pointingModelTerms = 7;
  EXPECT_EQ(ApplyPointingModel(&a1, &a2), 0);
  // Only coef[0] is set, so 0.01 rad moves axis 1 by about 0.573 deg and axis 2 not at all.
  EXPECT_NEAR(a1, 10 + 0.01 * kRadianToDeg, 1e-12);
  EXPECT_EQ(a2, 20);
}

TEST_F(PointModel, RmsIsRootOfSumOverCount) {
  AlignStar stars[2];
  stars[0].readAxis1 = 13;
  stars[0].modelAxis1 = 10;
  stars[0].readAxis2 = 24;
  stars[0].modelAxis2 = 20;
  // Star 0 is off by 3 and 4 deg and star 1 by nothing: the sum of squares is 25, its root is 5,
  // and over a count of 2 that gives 2.5.
  EXPECT_DOUBLE_EQ(AlignmentRms(stars, 2), 2.5);
  // A count of zero returns 0 instead of dividing.
  EXPECT_EQ(AlignmentRms(stars, 0), 0.0);
}

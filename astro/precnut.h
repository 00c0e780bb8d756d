// Precession (IAU 1976, Lieske 1977) and nutation (IAU 1980): vector
// rotations, the y-first matrices of the sky chart and the cached J2000 to
// true-of-date reduction of a place.
//
// The matrices are nine doubles, row-major, for vectors in the y-first order
// (cos dec sin ra, cos dec cos ra, sin dec).
#pragma once

// Nutation in longitude and obliquity (arcseconds) for T in Julian centuries
// of TT (or TDB) from J2000.0. Returns 0. The last T is remembered and an
// exactly equal T returns the kept values.
int NutationSeries(double T, double* dPsiArcsec, double* dEpsArcsec);

// Releases the work tables of NutationSeries (at application stop); a later
// call creates them again.
void FreeNutationTables();

// Number of full evaluations of the nutation series so far (for tests and
// diagnostics).
extern int nutationEvaluations;

// Rotates a vector from the mean equator and equinox of jd1 to that of jd2.
// in and out must differ.
void Precession(double jd1, const double in[3], double jd2, double out[3]);

// Precession of three vectors from the mean equators of three dates within a
// day of each other (jd1[1] the middle one) to that of jd2, as Precession
// for each: the outer dates' angles come from the middle one's by angle
// addition, their differences being below 1e-6 radian.
void PrecessionOfThree(const double jd1[3], const double in[3][3], double jd2, double out[3][3]);

// direction 0: mean of date -> true of date; any other value: true -> mean.
// in and out must differ. Returns 0.
int NutateVector(double jdTDB, int direction, const double in[3], double out[3]);

// y-first J2000.0 vector -> y-first vector of the mean equator of jd (m . v).
void PrecessionMatrix(double jd, double m[9]);

// y-first true-of-date vector -> mean of date (m . v); its transpose turns
// mean into true.
void NutationMatrix(double jd, double m[9]);

// y-first J2000.0 vector -> y-first vector of the true equator and equinox
// of jd (m . v): the precession matrix, then the transpose of the nutation
// matrix (which turns true into mean).
void PrecessionNutationMatrix(double jd, double m[9]);

// Replaces a J2000.0 place by the place on the true equator and equinox of
// jd. The combined matrix is kept for the last jd.
void PrecessNutateRADec(double jd, double* raHours, double* decDeg);

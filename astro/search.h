// Minimum and root searches of one variable (Brent's methods) and the time
// and size of the closest approach of two bodies from three tabulated places.
#pragma once

typedef double (*SearchFunction)(double x);

// Minimum of f inside the bracket ax, bx, cx (bx between the others, f(bx)
// below f(ax) and f(cx)); tol is the fractional tolerance on the abscissa.
// Stores the abscissa in *xMinFound and returns f there (the best point after
// 100 iterations when the tolerance is not met). status, when not null,
// receives 0, or -1 for a null xMinFound: then 0.0 is returned without
// calling f.
double FindMinimum(double* xMinFound, double ax, double bx, double cx, double tol, SearchFunction f,
                   int* status = nullptr);

// A zero of f between x1 and x2 (f must change sign there), to the absolute
// tolerance tol; 0.0 when 100 iterations are not enough.
double FindRoot(SearchFunction f, double x1, double x2, double tol);

// Tangent-plane offsets (arcseconds) of body 2 from body 1; places in radians.
void SeparationOffsets(double ra1, double dec1, double ra2, double dec2, double* u, double* v);

// Least separation (arcseconds) of two bodies from three equally spaced
// places (radians) at the times t[0..2]; writes it and the time of least
// separation, and returns that time. Without relative motion at the current
// factor the search stops there.
double MinimumSeparation(const double t[3], const double ra1[3], const double dec1[3], const double ra2[3],
                         const double dec2[3], double* sepArcsec, double* tMin);

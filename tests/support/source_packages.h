// The tests that read the catalogs built from the installed source packages
// (mkdata) cannot run without them. On a developer's machine they are then
// skipped with the reason; where the packages must be there (CI sets
// NOCT_REQUIRE_DATA=1), a missing package fails the test instead of letting it
// count as passed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool SourcePackagesRequired() {
  const char* v = std::getenv("NOCT_REQUIRE_DATA");
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

// In a void function (SetUp): returns from it, skipping or failing the test.
#define NOCT_SKIP_WITHOUT_SOURCE_PACKAGES()                                                              \
  do {                                                                                                   \
    if (SourcePackagesRequired())                                                                        \
      GTEST_FAIL() << "the source packages are not installed (run scripts/setup.sh); NOCT_REQUIRE_DATA " \
                      "is set, so this test may not be skipped";                                         \
    GTEST_SKIP() << "the source packages are not installed (run scripts/setup.sh)";                      \
  } while (0)

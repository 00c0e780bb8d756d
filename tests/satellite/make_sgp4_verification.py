#!/usr/bin/python3
"""Writes data/sgp4_verification.csv, the expected results of the SGP4 check.

The element sets and the published times come from the public SGP4
verification set (SGP4-VER.TLE and its published output tcppver.out), which
the Debian package python3-sgp4 carries. The expected states are computed by
that package's own propagator, run with this program's constants (its CK2 of
5.413079e-4 instead of J2/2 = 5.41308e-4; XKE, J3 and J4 are the same), so
that the comparison sees the model alone.

For every set the file lists the state at every published time; where the
published output stops before the requested end (or holds a time the
reference refuses), the next requested time is listed with the reference's
error code. For the deep-space sets (period of 225 minutes or more) the
published positions themselves are listed too, since with this program's
constants they move by up to a kilometre there. The tests read only the
file: this script is run by hand, e.g.

    /usr/bin/python3 tests/satellite/make_sgp4_verification.py

Rows (after the header):
    elements,<satellite>,<line 1>,<line 2>
    state,<satellite>,<minutes>,<x>,<y>,<z>,<vx>,<vy>,<vz>   (km, km/s)
    published,<satellite>,<minutes>,<x>,<y>,<z>   (km, deep-space sets)
    error,<satellite>,<minutes>,<code>   (1 or 3 eccentricity, 2 mean motion,
                                          4 semi-latus rectum, 6 decayed)
"""

import math
import os
import sys

import sgp4
from sgp4.earth_gravity import EarthGravity, wgs72
from sgp4.io import twoline2rv
from sgp4.propagation import sgp4 as propagate

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data', 'sgp4_verification.csv')
SOURCE = os.path.dirname(sgp4.__file__)

# This program's constants: XKE = sqrt(1434962880 / 6378.135^3) as WGS-72,
# CK2 = 5.413079e-4, XJ3 = -2.53881e-6, CK4 = 0.62098875e-6 (J4 = -1.65597e-6).
J2 = 2 * 5.413079e-4
J3 = -2.53881e-6
J4 = -1.65597e-6
XKE = math.sqrt(1434962880.0 / 6378.135 ** 3)
PROGRAM = EarthGravity(1.0 / XKE, 398600.8, 6378.135, XKE, J2, J3, J4, J3 / J2)
DEEP_SPACE_MINUTES = 225.0


def element_sets():
    with open(os.path.join(SOURCE, 'SGP4-VER.TLE')) as f:
        lines = [l.rstrip('\n') for l in f if not l.startswith('#')]
    i = 0
    while i < len(lines):
        if lines[i].startswith('1 '):
            yield lines[i], lines[i + 1]
            i += 2
        else:
            i += 1


def published_blocks():
    """Per set, in file order: the published rows (time and six numbers)."""
    blocks = []
    with open(os.path.join(SOURCE, 'tcppver.out')) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 2 and fields[1] == 'xx':
                blocks.append([])
            elif fields:
                blocks[-1].append([float(x) for x in fields[:7]])
    return blocks


def requested_times(line2):
    """The times the published run asked for, as its driver steps them."""
    start, stop, step = (float(x) for x in line2[69:].split())
    times = [0.0]
    t = start
    while t <= stop:
        if not (t == start == 0.0):
            times.append(t)
        t += step
    if t - stop < step - 1e-6:
        times.append(stop)
    return times


def main():
    sets = list(element_sets())
    blocks = published_blocks()
    if len(sets) != len(blocks):
        sys.exit('element sets and published blocks differ in number')

    rows = ['kind,satellite,a,b,c,d,e,f,g']
    worst_constants = 0.0
    for (line1, line2), published in zip(sets, blocks):
        elements1, elements2 = line1[:69], line2[:69]
        reference = twoline2rv(elements1, elements2, wgs72, 'i')
        program = twoline2rv(elements1, elements2, PROGRAM, 'i')
        name = elements1[2:7]
        rows.append('elements,%s,%s,%s' % (name, elements1, elements2))
        deep = 2 * math.pi / program.no_unkozai >= DEEP_SPACE_MINUTES

        # The package must give the published numbers with its own constants,
        # up to the rows where it stops with an error (printed with the last
        # good state).
        good = []
        for row in published:
            r, v = propagate(reference, row[0])
            if reference.error:
                break
            for got, want in zip(list(r) + list(v), row[1:]):
                if abs(got - want) > 1e-6:
                    sys.exit('%s at %g: %r, published %r' % (name, row[0], got, want))
            r2, _ = propagate(program, row[0])
            if not deep:
                worst_constants = max(worst_constants,
                                      max(abs(a - b) for a, b in zip(r, r2)))
            good.append(row)

        for row in good:
            r, v = propagate(program, row[0])
            rows.append('state,%s,%.8f,%s' % (
                name, row[0], ','.join('%.9f' % x for x in list(r) + list(v))))
            if deep:
                rows.append('published,%s,%.8f,%s' % (
                    name, row[0], ','.join('%.8f' % x for x in row[1:4])))

        times = requested_times(line2)
        if len(times) > len(good):
            t = times[len(good)]
            propagate(reference, t)
            propagate(program, t)
            if reference.error == 0 or program.error != reference.error:
                sys.exit('%s at %g: no matching error' % (name, t))
            rows.append('error,%s,%.8f,%d' % (name, t, program.error))

    with open(OUT, 'w') as f:
        f.write('# The SGP4 verification sets with their expected results;\n')
        f.write('# written by make_sgp4_verification.py, do not edit.\n')
        f.write('\n'.join(rows) + '\n')
    print('wrote %s; the constants move positions by at most %.3f m'
          % (OUT, worst_constants * 1000.0))


if __name__ == '__main__':
    main()

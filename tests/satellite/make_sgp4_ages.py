#!/usr/bin/python3
"""Writes data/sgp4_ages.csv: reference SGP4 positions of young and old
element sets, for the check that every position path of the program uses
SGP4 at every age.

The sets are the high-drag near-earth sets 22312, 28350 and 29141 of the
public SGP4 verification set (SGP4-VER.TLE, carried by the Debian package
python3-sgp4) and two ordinary ones (06251, 28057). The positions are
computed by that package's propagator (WGS-72, improved mode) from the epoch
to 12 days after it every 97 minutes, up to the first time where it has no
answer (listed with its error code): after that the model's answers mean
nothing (a decayed set's orbit grows again to absurd sizes). Run by hand:

    /usr/bin/python3 tests/satellite/make_sgp4_ages.py

Rows (after the header):
    elements,<satellite>,<line 1>,<line 2>
    state,<satellite>,<minutes>,<x>,<y>,<z>   (km)
    error,<satellite>,<minutes>,<code>
"""

import os

import sgp4
from sgp4.earth_gravity import wgs72
from sgp4.io import twoline2rv
from sgp4.propagation import sgp4 as propagate

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'data', 'sgp4_ages.csv')
SOURCE = os.path.dirname(sgp4.__file__)
WANTED = ('22312', '28350', '29141', '06251', '28057')
STEP = 97.0
END = 12 * 1440.0


def main():
    with open(os.path.join(SOURCE, 'SGP4-VER.TLE')) as f:
        lines = [l.rstrip('\n') for l in f if not l.startswith('#')]
    rows = ['kind,satellite,a,b,c,d']
    for i, line in enumerate(lines):
        if not line.startswith('1 ') or line[2:7] not in WANTED:
            continue
        line1, line2 = line[:69], lines[i + 1][:69]
        name = line1[2:7]
        rows.append('elements,%s,%s,%s' % (name, line1, line2))
        sat = twoline2rv(line1, line2, wgs72, 'i')
        t = 0.0
        while t <= END:
            r, _ = propagate(sat, t)
            if sat.error:
                rows.append('error,%s,%.1f,%d' % (name, t, sat.error))
                break
            rows.append('state,%s,%.1f,%.6f,%.6f,%.6f' % ((name, t) + tuple(r)))
            t += STEP
    with open(OUT, 'w') as f:
        f.write('# Reference SGP4 positions from epoch to 12 days;\n')
        f.write('# written by make_sgp4_ages.py, do not edit.\n')
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Writes data/turn_gaps.csv: how close together the turns of a satellite's
elevation (its highest and lowest points) come near the horizon, over the
element sets the program ships, found without this program's code, for the
check of the pass search's shortest step.

The pass search steps below and above the horizon at least kPassStepDays
(satellite/ui/sat_search.h) at a time where its bounds on the satellite's
motion allow no more, and takes a step whose ends both lie below the
horizon to hold a pass only when the elevation rises at its start and falls
at its end. That holds when the elevation turns at most once within such a
step. Steps that the bounds cannot cover have an end near the horizon, so
the turns that matter are those above -20 degrees.

The sets are gpredict's satellites.dat of January 2018 (the program's
shipped sets, unpacked in tools/mkdata/deb), less the geostationary ones
(mean motion within 0.0002 revolutions a day of 1.0027: the search skips
them, and their elevation barely moves). Positions come from the Debian
package python3-sgp4 (SGP4, WGS-72); the elevation is the geometric one in
the site's east-north-up frame after a rotation of TEME by the Greenwich
mean sidereal time of the IAU 1982 formula, as in make_iss_passes.py. Each
set is sampled every 5 s for two days from 2018-01-21 0h UT at six sites
(latitudes 0, 21.3, 45.75, 65, -33.45 and 80); a turn is a change of sign
of the difference of consecutive samples.

The tests read only the file: this script is run by hand (some minutes), e.g.

    /usr/bin/python3 tests/satellite/make_turn_gaps.py

Rows (after the header): the ten smallest gaps, one per set and site:
    gap,<minutes between two consecutive turns>,<name>,<latitude N deg>,
        <longitude E deg>,<elevation at the first turn deg>,<at the second>
"""

import math
import os
import re

import numpy as np
from sgp4.api import WGS72, Satrec

from site_look import gmst, site_vector

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SETS = os.path.join(ROOT, 'tools', 'mkdata', 'deb', 'gpredict', 'usr', 'share', 'gpredict', 'data',
                    'satdata', 'satellites.dat')
OUT = os.path.join(HERE, 'data', 'turn_gaps.csv')

STEP_DAYS = 5.0 / 86400.0
START = 2458139.5  # 2018-01-21 0h UT
DAYS = 2.0
SITES = [(0.0, 0.0), (21.31, -157.86), (45.75, 4.85), (65.0, 25.0), (-33.45, -70.67), (80.0, 15.0)]
LOWEST_TURN_DEG = -20.0


def read_sets():
    text = open(SETS).read()
    found = []
    for block in text.split('\n['):
        name = re.search(r'^NAME=(.*)$', block, re.M)
        line1 = re.search(r'^TLE1=(.*)$', block, re.M)
        line2 = re.search(r'^TLE2=(.*)$', block, re.M)
        if name and line1 and line2:
            found.append((name.group(1).strip(), line1.group(1).strip(), line2.group(1).strip()))
    return found


def main():
    jd = START + np.arange(0.0, DAYS, STEP_DAYS)
    whole = np.floor(jd - 0.5) + 0.5
    theta = gmst(jd)
    c, s = np.cos(theta), np.sin(theta)
    floor = math.sin(math.radians(LOWEST_TURN_DEG))
    gaps = []
    sets = read_sets()
    for name, line1, line2 in sets:
        sat = Satrec.twoline2rv(line1, line2, WGS72)
        if abs(sat.no_kozai * 1440.0 / (2.0 * math.pi) - 1.0027) < 0.0002:
            continue
        error, r, _ = sat.sgp4_array(whole, jd - whole)
        if np.any(error != 0):
            continue
        x0 = c * r[:, 0] + s * r[:, 1]
        y0 = -s * r[:, 0] + c * r[:, 1]
        z0 = r[:, 2]
        for latitude, longitude in SITES:
            phi, lam = math.radians(latitude), math.radians(longitude)
            site = site_vector(latitude, longitude)
            x = x0 - site[0]
            y = y0 - site[1]
            z = z0 - site[2]
            up = math.cos(phi) * math.cos(lam) * x + math.cos(phi) * math.sin(lam) * y + math.sin(phi) * z
            sine = up / np.sqrt(x * x + y * y + z * z)
            slope = np.sign(np.diff(sine))
            turns = np.nonzero(slope[1:] * slope[:-1] < 0)[0] + 1
            if len(turns) < 2:
                continue
            minutes = np.diff(turns) * STEP_DAYS * 1440.0
            near = np.maximum(sine[turns[:-1]], sine[turns[1:]]) > floor
            if not np.any(near):
                continue
            k = int(np.argmin(np.where(near, minutes, np.inf)))
            gaps.append((float(minutes[k]), name.replace(',', ' '), latitude, longitude,
                         math.degrees(math.asin(sine[turns[k]])), math.degrees(math.asin(sine[turns[k + 1]]))))
    gaps.sort()
    rows = ['kind,a,b,c,d,e,f', 'sets,%d' % len(sets)]
    for gap in gaps[:10]:
        rows.append('gap,%.2f,%s,%.2f,%.2f,%.2f,%.2f' % gap)
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')
    print('\n'.join(rows))


if __name__ == '__main__':
    main()

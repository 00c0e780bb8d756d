#!/usr/bin/python3
"""Writes data/iss_pass_light.csv: for each ISS pass of data/iss_passes.csv
(Lyon, from 2008-09-20 14:00 local, three days), whether the station is in
the Earth's shadow at its rise and at its set, ten seconds inside the pass
and ten seconds outside it, as the Debian package python3-ephem (PyEphem)
finds it with its own SGP4 and Sun. A pass whose four flags at one end
disagree lies on the shadow's edge there.

The tests read only the file: this script is run by hand, e.g.

    cd /tmp && /usr/bin/python3 <worktree>/tests/satellite/make_iss_pass_light.py

Rows (after the header): pass,<rise jd>,<max elevation deg>,
    <shadow 10 s before the rise>,<10 s after>,<10 s before the set>,<10 s after> (1 or 0)
"""

import os

import ephem

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, 'data', 'iss_passes.csv')
OUT = os.path.join(HERE, 'data', 'iss_pass_light.csv')
SECOND = 1.0 / 86400.0


def main():
    observer = ephem.Observer()
    satellite = None
    passes = []
    with open(SOURCE) as f:
        for line in f:
            fields = line.strip().split(',')
            if fields[0] == 'site':
                observer.lat, observer.lon = fields[1], fields[2]
                observer.elevation = float(fields[3])
            elif fields[0] == 'elements':
                if satellite is not None:
                    break  # the ISS only: the first set
                satellite = ephem.readtle('ISS', fields[1], fields[2])
            elif fields[0] == 'pass':
                passes.append((float(fields[1]), float(fields[3]), float(fields[4])))

    def shadow(jd):
        observer.date = ephem.Date(jd - 2415020.0)
        satellite.compute(observer)
        return 1 if satellite.eclipsed else 0

    rows = ['kind,a,b,c,d,e,f']
    for rise, top, set_ in passes:
        rows.append('pass,%.8f,%.3f,%d,%d,%d,%d' % (
            rise, top, shadow(rise - 10 * SECOND), shadow(rise + 10 * SECOND),
            shadow(set_ - 10 * SECOND), shadow(set_ + 10 * SECOND)))
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()

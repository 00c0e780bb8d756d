#!/usr/bin/python3
"""Prints the reference list of lunar eclipses 1900-2100 for list_test.cpp:
every lunar eclipse the Swiss Ephemeris finds (Debian's libswe2.0 with the
ephemeris files of swe-basic-data, through ctypes), penumbral ones included.
Columns: year, month, day, hour, minute of greatest eclipse (UT), the kind
(1 penumbral, 2 partial, 4 total), penumbral and umbral magnitude. Run by hand:

    apt-get install libswe2.0 swe-basic-data
    python3 tests/eclipse/data/lunar_reference.py > tests/eclipse/data/lunar_reference.inc
"""

import ctypes

swe = ctypes.CDLL('libswe.so.2')
swe.swe_set_ephe_path(b'/usr/share/libswe/ephe')
swe.swe_julday.restype = ctypes.c_double
swe.swe_julday.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_double, ctypes.c_int]
swe.swe_revjul.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                           ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_double)]
swe.swe_lun_eclipse_when.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_double),
                                     ctypes.c_int, ctypes.c_char_p]
swe.swe_lun_eclipse_how.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.POINTER(ctypes.c_double),
                                    ctypes.POINTER(ctypes.c_double), ctypes.c_char_p]

SEFLG_SWIEPH, GREG = 2, 1
KINDS = {4: 4, 16: 2, 64: 1}  # SE_ECL_TOTAL, SE_ECL_PARTIAL, SE_ECL_PENUMBRAL

jd = swe.swe_julday(1900, 1, 1, 0.0, GREG)
end = swe.swe_julday(2101, 1, 1, 0.0, GREG)
serr = ctypes.create_string_buffer(256)
print('// Lunar eclipses 1900-2100 by the Swiss Ephemeris %s (tests/eclipse/data/lunar_reference.py):' % '2.10')
print('// year, month, day, hour, minute (UT of greatest eclipse), kind, penumbral and umbral magnitude.')
while True:
    tret = (ctypes.c_double * 10)()
    flags = swe.swe_lun_eclipse_when(jd, SEFLG_SWIEPH, 0, tret, 0, serr)
    if flags < 0:
        raise SystemExit(serr.value.decode())
    t = tret[0]
    if t >= end:
        break
    attr = (ctypes.c_double * 20)()
    swe.swe_lun_eclipse_how(t, SEFLG_SWIEPH, None, attr, serr)
    kind = next(v for k, v in KINDS.items() if flags & k)
    y, m, d, h = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_double()
    minutes = round(t * 1440.0) / 1440.0
    swe.swe_revjul(minutes + 1e-9, GREG, ctypes.byref(y), ctypes.byref(m), ctypes.byref(d), ctypes.byref(h))
    hh, mm = divmod(int(round(h.value * 60.0)), 60)
    print('{%d, %d, %d, %d, %d, %d, %.4f, %.4f},' % (y.value, m.value, d.value, hh, mm, kind, attr[1], attr[0]))
    jd = t + 20.0

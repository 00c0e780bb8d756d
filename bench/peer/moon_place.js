// Times astronomy-engine's topocentric Moon (equator and equinox of date,
// with aberration) on the cases of BM_BodyPlaceRandomMoon/2 in
// bench/ephem_bodydata_bench.cpp: the same generator, the same dates and
// places. Usage: npm install (in this folder), then node moon_place.js.
'use strict';
const Astronomy = require('astronomy-engine');

// The benchmark's 32-bit linear congruential generator, step for step.
let state = 20240510 >>> 0;
function next() {
  state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
  return state >>> 8;
}
const int = (low, high) => low + (next() % (high - low + 1));
const real = (low, high) => low + (high - low) * (next() / 16777216);

const cases = [];
for (let i = 0; i < 4096; ++i) {
  const year = int(1950, 2050), month = int(1, 12), day = int(1, 28), hour = int(0, 23), minute = int(0, 59),
        second = int(0, 59);
  const latitude = real(-66, 66), longitudeEast = real(-180, 180), height = int(0, 3000), zone = int(-12, 12) * 60;
  const ut = Date.UTC(year, month - 1, day, hour, minute, second) - zone * 60000;
  cases.push({date: new Date(ut), observer: new Astronomy.Observer(latitude, longitudeEast, height)});
}

// Each call starts from the date, as ours starts from the instant.
function run(count) {
  let sink = 0;
  for (let i = 0; i < count; ++i) {
    const c = cases[i % cases.length];
    const eq = Astronomy.Equator(Astronomy.Body.Moon, Astronomy.MakeTime(c.date), c.observer, true, true);
    sink += eq.ra;
  }
  return sink;
}

run(200000);  // warm the JIT
const medians = [];
for (let rep = 0; rep < 3; ++rep) {
  const times = [];
  for (let k = 0; k < 5; ++k) {
    const n = 100000;
    const t0 = process.hrtime.bigint();
    run(n);
    times.push(Number(process.hrtime.bigint() - t0) / n);
  }
  times.sort((a, b) => a - b);
  medians.push(times[2]);
}
medians.sort((a, b) => a - b);
console.log(`astronomy-engine Equator(Moon, topocentric, of date): ${medians[1].toFixed(0)} ns per call ` +
            `(median of 3 runs: ${medians.map((m) => m.toFixed(0)).join(', ')})`);

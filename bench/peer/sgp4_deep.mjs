// Times satellite.js's sgp4() on the element sets of BM_Sgp4PropagationDeepSpace
// (bench/satellite_bench.cpp: 0 GPS, 1 geostationary, 2 Molniya) and of
// BM_Sgp4Propagation (the ISS, near-earth), stepping a minute at a time from
// the epoch to 10000 minutes and round again, as the benchmark does.
// Usage: npm install (in this folder), then node sgp4_deep.mjs.
import {twoline2satrec, sgp4} from 'satellite.js';

const sets = [
  ['GPS (deep space, 0)', '1 28129U 03058A   18020.64184242  .00000029  00000-0  00000-0 0  9991',
   '2 28129  52.9743 148.7068 0074409 266.8822  92.2409  2.00570027103223'],
  ['geostationary (deep space, 1)', '1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190',
   '2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891'],
  ['Molniya (deep space, 2)', '1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813',
   '2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656'],
  ['ISS (near earth)', '1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927',
   '2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537'],
];

function run(satrec, count) {
  let sink = 0, t = 0;
  for (let i = 0; i < count; ++i) {
    const pv = sgp4(satrec, t);
    sink += pv.position ? pv.position.x : 0;
    t += 1.0;
    if (t > 10000.0) t = 0.0;
  }
  return sink;
}

for (const [name, l1, l2] of sets) {
  const satrec = twoline2satrec(l1, l2);
  run(satrec, 300000);  // warm the JIT
  const medians = [];
  for (let rep = 0; rep < 3; ++rep) {
    const times = [];
    for (let k = 0; k < 5; ++k) {
      const n = 200000;
      const t0 = process.hrtime.bigint();
      run(satrec, n);
      times.push(Number(process.hrtime.bigint() - t0) / n);
    }
    times.sort((a, b) => a - b);
    medians.push(times[2]);
  }
  medians.sort((a, b) => a - b);
  console.log(`satellite.js sgp4() ${name}: ${medians[1].toFixed(0)} ns per call ` +
              `(median of 3 runs: ${medians.map((m) => m.toFixed(0)).join(', ')})`);
}

// The 30-day pass search of BM_PassSearch30Days (bench/satform_bench.cpp)
// written plainly with satellite.js: the ISS of September 2008 seen from
// Honolulu for 30 days from 2008-09-21 0h UT, the passes whose highest point
// reaches 45 degrees. The elevation is stepped a minute at a time; each rise
// and set is bisected to the tolerances of our search (0.1 ms and 0.03 ms),
// and the culmination of each pass is found by a golden-section search to
// 1 ms. Prints the passes and the CPU time (user + system) of one search,
// the median of 15 after a warm-up.
// Usage: npm install (in this folder), then taskset -c 1 node pass_search.mjs.
import {twoline2satrec, sgp4, gstime, eciToEcf, ecfToLookAngles} from 'satellite.js';

const line1 = '1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927';
const line2 = '2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537';
const satrec = twoline2satrec(line1, line2);
const observer = {latitude: 21.31 * Math.PI / 180, longitude: -157.86 * Math.PI / 180, height: 0};
const startJd = 2454730.5;  // 2008-09-21 0h UT: 14:00 on the 20th in Honolulu
const days = 30;
const minElevation = 45 * Math.PI / 180;
const epochMinutes = (startJd - satrec.jdsatepoch - (satrec.jdsatepochF || 0)) * 1440;

// The elevation (radians) t minutes after the start. Times are kept as
// minutes from the start: a Julian date of today has no room for 0.03 ms.
function elevation(t) {
  const pv = sgp4(satrec, epochMinutes + t);
  const ecf = eciToEcf(pv.position, gstime(startJd + t / 1440));
  return ecfToLookAngles(observer, ecf).elevation;
}

// The horizon crossing between lo and hi (minutes), bisected to tol.
function crossing(lo, hi, tol) {
  const rising = elevation(lo) <= 0;
  while (hi - lo > tol) {
    const mid = (lo + hi) / 2;
    if ((elevation(mid) <= 0) === rising) lo = mid;
    else hi = mid;
  }
  return (lo + hi) / 2;
}

// The highest point between lo and hi (minutes), golden section to tol.
function culmination(lo, hi, tol) {
  const g = (Math.sqrt(5) - 1) / 2;
  let a = hi - g * (hi - lo), b = lo + g * (hi - lo);
  let ea = elevation(a), eb = elevation(b);
  while (hi - lo > tol) {
    if (ea > eb) {
      hi = b; b = a; eb = ea;
      a = hi - g * (hi - lo); ea = elevation(a);
    } else {
      lo = a; a = b; ea = eb;
      b = lo + g * (hi - lo); eb = elevation(b);
    }
  }
  const t = (lo + hi) / 2;
  return [t, elevation(t)];
}

function search() {
  const riseTol = 1e-4 / 60, setTol = 3e-5 / 60, topTol = 1e-3 / 60;
  const passes = [];
  let t = 0;
  let before = elevation(t);
  while (before > 0) before = elevation(--t);  // a pass in progress: from its rise
  let rise = null;
  for (; t < days * 1440; ++t) {
    const now = elevation(t + 1);
    if (before <= 0 && now > 0) {
      rise = crossing(t, t + 1, riseTol);
    } else if (before > 0 && now <= 0 && rise !== null) {
      const set = crossing(t, t + 1, setTol);
      const [top, highest] = culmination(rise, set, topTol);
      if (highest >= minElevation) passes.push([rise, top, highest, set]);
      rise = null;
    }
    before = now;
  }
  return passes;
}

function cpuMs(run) {
  const t0 = process.cpuUsage();
  run();
  const d = process.cpuUsage(t0);
  return (d.user + d.system) / 1000;
}

let passes = [];
for (let i = 0; i < 5; ++i) passes = search();  // warm the JIT
const times = [];
for (let i = 0; i < 15; ++i) times.push(cpuMs(() => { passes = search(); }));
times.sort((a, b) => a - b);
for (const [rise, top, highest, set] of passes) {
  const jd = (t) => (startJd + t / 1440).toFixed(6);
  console.log(`pass rise ${jd(rise)} top ${jd(top)} ${(highest * 180 / Math.PI).toFixed(2)} deg set ${jd(set)}`);
}
console.log(`satellite.js 30-day ISS pass search, Honolulu, over 45 degrees: ${passes.length} passes, ` +
            `${times[7].toFixed(2)} ms CPU per search (median of 15; fastest ${times[0].toFixed(2)}, ` +
            `slowest ${times[14].toFixed(2)})`);

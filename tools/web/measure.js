#!/usr/bin/env node
// The web build measured in Debian's headless Chromium, beside its floor (a page that only clears and
// presents): download sizes, first frame after navigation, frame pacing under the autopilot, memory.
//   node tools/web/measure.js [--seconds 120] [--runs 5] [--www build-web/www]
// Headless Chromium here draws WebGL in software (SwiftShader), so frame costs are this machine's
// CPU, not a phone's GPU.
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const h = require("../../tests/web/harness");

const arg = (name, fallback) => {
  const i = process.argv.indexOf("--" + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
};
const seconds = Number(arg("seconds", "120"));
const runs = Number(arg("runs", "5"));
const www = path.resolve(arg("www", path.join(h.root, "build-web/www")));

function sizes() {
  const out = {};
  for (const name of ["kiteduel.wasm", "kiteduel.js", "kiteduel.data"]) {
    const bytes = fs.readFileSync(path.join(www, name));
    out[name] = { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  return out;
}

// Frame gaps seen by the page's own animation-frame callbacks, which the game's frames ride on.
function watchFrames(page) {
  return page.evaluate(() => {
    window.kiteduelGaps = [];
    let last = 0;
    const tick = (t) => {
      if (last) window.kiteduelGaps.push(t - last);
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

async function pacing(browser, url) {
  const context = await browser.newContext(h.phone);
  const page = await h.open(context, url, { timeout: 60000 });
  await page.waitForTimeout(4000);  // past start-up
  await watchFrames(page);
  await page.waitForTimeout(seconds * 1000);
  const result = await page.evaluate(() => {
    const gaps = window.kiteduelGaps;
    const mean = gaps.reduce((a, b) => a + b, 0) / gaps.length;
    const memory = performance.memory ? performance.memory.usedJSHeapSize : 0;
    return { frames: gaps.length, over33: gaps.filter((g) => g > 33).length, longest: Math.max(...gaps),
             fps: 1000 / mean, wasmHeap: Module.HEAP8 ? Module.HEAP8.length : 0, jsHeap: memory };
  });
  result.scene = await h.scene(page).catch(() => "");
  await context.close();
  return result;
}

async function firstFrame(browser, url) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext(h.phone);
    const page = await h.open(context, url, { timeout: 60000 });
    times.push(await page.evaluate(() => Module.kiteduelMarks.firstFrame));
    await context.close();
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], min: times[0], max: times[times.length - 1] };
}

(async () => {
  const page = await h.servePage();
  const browser = await h.launch();
  try {
    const mb = (n) => (n / 1048576).toFixed(2) + " MB";
    for (const [name, s] of Object.entries(sizes())) console.log(`${name}: ${mb(s.bytes)}, gzip -9 ${mb(s.gzip)}`);
    const game = await firstFrame(browser, page.url + "?noworker");
    const floor = await firstFrame(browser, page.url + "floor/");
    console.log(`first frame after navigation (median of ${runs}): game ${game.median.toFixed(0)} ms ` +
                `(${game.min.toFixed(0)}–${game.max.toFixed(0)}), floor ${floor.median.toFixed(0)} ms`);
    for (const [label, url] of [["game under the autopilot", page.url + "?noworker&autopilot"], ["floor", page.url + "floor/"]]) {
      const p = await pacing(browser, url);
      console.log(`pacing, ${label}, ${seconds} s: ${p.frames} frames, ${p.fps.toFixed(1)} fps, ${p.over33} over 33 ms, ` +
                  `longest ${p.longest.toFixed(1)} ms; wasm memory ${mb(p.wasmHeap)}, JS heap ${mb(p.jsHeap)}` +
                  (p.scene ? `; scene at the end: ${p.scene}` : ""));
    }
  } finally {
    await browser.close();
    page.close();
  }
})();

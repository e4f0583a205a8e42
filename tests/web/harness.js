// What the browser tests share: the page served from build-web/www, Debian's Chromium through
// playwright-core (never a downloaded browser), and a look into the running game.
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const www = process.env.KITEDUEL_WWW || path.join(root, "build-web/www");
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json" };

function listen(server) {
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server.address().port)));
}

async function servePage() {
  const server = http.createServer((req, res) => {
    const file = path.join(www, decodeURIComponent(new URL(req.url, "http://x").pathname.replace(/\/$/, "/index.html")));
    if (!file.startsWith(www) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  const port = await listen(server);
  return { url: `http://127.0.0.1:${port}/`, close: () => server.close() };
}

function chromiumPath() {
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

// The flags keep Chromium off the network it cannot reach here (it retries refused connections in bulk).
async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"],
  });
}

// Screenshots go beside the build; KITEDUEL_WEB_SHOTS=docs/web refreshes the ones in the README.
const shots = path.resolve(root, process.env.KITEDUEL_WEB_SHOTS || "build-web/screenshots");
fs.mkdirSync(shots, { recursive: true });

const phone = { viewport: { width: 915, height: 412 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };

// Opens the page and waits for the game's first frame; every console line is kept on page.lines.
async function open(context, url, { waitFor = "First frame presented", timeout = 30000 } = {}) {
  const page = await context.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("pageerror: " + e.message));
  await page.goto(url);
  await waitForLine(page, waitFor, timeout);
  return page;
}

async function waitForLine(page, text, timeout = 30000) {
  const start = Date.now();
  while (!page.lines.some((l) => l.includes(text))) {
    if (Date.now() - start > timeout)
      throw new Error(`no '${text}' within ${timeout} ms; the page said:\n${page.lines.slice(-30).join("\n")}`);
    await page.waitForTimeout(100);
  }
}

async function until(page, check, timeout, what) {
  const start = Date.now();
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() - start > timeout)
      throw new Error(`${what} did not happen within ${timeout} ms; the page said:\n${page.lines.slice(-30).join("\n")}`);
    await page.waitForTimeout(100);
  }
}

const scene = (page) => page.evaluate(() => Module.ccall("kiteduel_scene", "string", ["number"], [Module.kiteduelGame]));
const storeInt = (page, key) =>
  page.evaluate((k) => Module.ccall("kiteduel_store_int", "number", ["number", "string"], [Module.kiteduelGame, k]), key);
// Where a usable button is, in the page's pixels, or null; "ad close" is a full-screen ad's close button.
const button = (page, name) => page.evaluate((n) => {
  const xy = Module._malloc(8);
  const found = n === "ad close"
    ? Module.ccall("kiteduel_ad_close", "number", ["number", "number"], [Module.kiteduelGame, xy])
    : Module.ccall("kiteduel_button", "number", ["number", "string", "number"], [Module.kiteduelGame, n, xy]);
  const at = found ? { x: Module.HEAPF32[xy >> 2], y: Module.HEAPF32[(xy >> 2) + 1] } : null;
  Module._free(xy);
  return at;
}, name);

// A finger on the glass: the browser's own touch events, as on a phone.
async function tap(page, name, timeout = 10000) {
  const at = await until(page, () => button(page, name), timeout, `button ${name} to show`);
  await page.touchscreen.tap(at.x, at.y);
  return at;
}

// Taps a button until it goes (a panel over it may take the first touches, as on a phone).
async function tapUntilGone(page, name, timeout = 20000) {
  await tap(page, name, timeout);
  await until(page, async () => {
    await closeAd(page);
    const at = await button(page, name);
    if (!at) return true;
    await page.waitForTimeout(500);
    if (await button(page, name)) await page.touchscreen.tap(at.x, at.y);
    return false;
  }, timeout, `button ${name} to go after a tap`);
}

// A test ad that came up is closed with its own close button, as a player would.
async function closeAd(page) {
  const at = await button(page, "ad close");
  if (at) await page.touchscreen.tap(at.x, at.y);
  return at !== null;
}

const saves = (page) => page.evaluate(() => Module.kiteduelSyncs);

module.exports = { servePage, launch, phone, open, waitForLine, until, scene, storeInt, button, tap, tapUntilGone, closeAd, saves, root, shots, listen };

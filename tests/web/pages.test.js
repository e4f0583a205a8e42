// What the page does around the game: one tab per save, and analytics sent from the page itself.
const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness");
const { startCollector } = require("./collector");

// What the browser does when the tab goes behind another or the phone locks (headless Chromium
// keeps a lone page visible, so the page is told as the browser would tell it).
const setHidden = (tab, hidden) => tab.evaluate((hide) => {
  Object.defineProperty(document, "hidden", { value: hide, configurable: true });
  Object.defineProperty(document, "visibilityState", { value: hide ? "hidden" : "visible", configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

test("a second tab on the same save is told the game runs already, and does not start", async () => {
  const page = await h.servePage();
  const browser = await h.launch();
  try {
    const context = await browser.newContext(h.phone);
    await h.open(context, page.url + "?noworker");
    const second = await h.open(context, page.url + "?noworker", { waitFor: "is already running" });
    assert.ok(second.lines.some((l) => l.includes("Kite Duel is already running with the save /save/progress.db")));
    assert.ok(await second.isVisible("#stopped"));
    assert.ok(!second.lines.some((l) => l.includes("First frame presented")));
  } finally {
    await browser.close();
    page.close();
  }
});

test("analytics reach a collector on another origin, and a reload loses none of them", async () => {
  const page = await h.servePage();
  const collector = await startCollector("web-test-game", "web-test-secret");
  const browser = await h.launch();
  try {
    const context = await browser.newContext(h.phone);
    const query = `?noworker&KITEDUEL_ANALYTICS_GAME_KEY=web-test-game&KITEDUEL_ANALYTICS_SECRET_KEY=web-test-secret` +
                  `&KITEDUEL_ANALYTICS_URL=${encodeURIComponent(collector.url)}`;
    const tab = await h.open(context, page.url + query);
    const sessionOf = (category) => collector.events.filter((e) => e.category === category).map((e) => e.session_id);
    const first = await h.until(tab, () => sessionOf("user")[0], 20000, "the first session's start to arrive");

    // Hidden is the background: the session ends and its end goes out while the page is hidden.
    await setHidden(tab, true);
    await h.until(tab, () => sessionOf("session_end").includes(first), 20000, "the hidden page's session end");
    await setHidden(tab, false);
    const second = await h.until(tab, () => sessionOf("user").find((id) => id !== first), 20000,
                                 "a new session when the page is shown again");

    // The reload hides and closes the page: the second session's end goes out, from this page or the next.
    await tab.reload();
    await h.waitForLine(tab, "First frame presented");
    await h.until(tab, () => sessionOf("session_end").includes(second) && new Set(sessionOf("user")).size >= 3, 30000,
                  "the second session's end and the third session's start to arrive");
    // Sending is at least once: a batch taken just as the tab went may come again from the queue the
    // next load finds, but only as the same event (its uuid and body), which a collector can drop.
    const byUuid = new Map();
    for (const e of collector.events) {
      const seen = byUuid.get(e.event_uuid);
      if (seen) assert.deepStrictEqual(e, seen, "a resent event is the same event");
      byUuid.set(e.event_uuid, e);
    }
    const sessions = new Set([...byUuid.values()].map((e) => e.session_id));
    assert.strictEqual(sessions.size, 3);
    assert.ok(!tab.lines.some((l) => l.includes("did not take a batch")), tab.lines.join("\n"));
  } finally {
    await browser.close();
    collector.close();
    page.close();
  }
});

test("a phone held upright is asked to turn, and the canvas follows the turn at the pixel ratio", async () => {
  const page = await h.servePage();
  const browser = await h.launch();
  try {
    const context = await browser.newContext({ ...h.phone, viewport: { width: 412, height: 915 } });
    const tab = await h.open(context, page.url + "?noworker");
    assert.ok(await tab.isVisible("#turn"));
    await tab.setViewportSize({ width: 915, height: 412 });
    await h.until(tab, () => tab.evaluate(() => Module.canvas.width === 1830 && Module.canvas.height === 824), 5000,
                  "the canvas to take the landscape viewport at pixel ratio 2");
    assert.ok(!(await tab.isVisible("#turn")));
  } finally {
    await browser.close();
    page.close();
  }
});

test("once loaded, the page plays offline from its worker", async () => {
  const page = await h.servePage();
  const browser = await h.launch();
  try {
    const context = await browser.newContext(h.phone);
    const tab = await h.open(context, page.url);
    await tab.evaluate(() => navigator.serviceWorker.ready);
    await h.until(tab, () => tab.evaluate(async () => (await caches.keys()).length > 0 &&
                  (await (await caches.open((await caches.keys())[0])).keys()).length >= 8), 30000, "the cache to fill");
    await context.setOffline(true);  // only the worker can answer now
    tab.lines = [];
    await tab.reload();
    await h.waitForLine(tab, "First frame presented");
    assert.strictEqual(await h.scene(tab), "Home");
  } finally {
    await browser.close();
    page.close();
  }
});

test("share puts the game's link on the clipboard when the browser has no share sheet", async () => {
  const page = await h.servePage();
  const browser = await h.launch();
  try {
    const context = await browser.newContext(h.phone);
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: page.url });
    await context.addInitScript(() => { delete Navigator.prototype.share; });  // a browser with no share sheet
    const tab = await h.open(context, page.url + "?noworker");
    await h.tapUntilGone(tab, "Info_Dialog_Yes");
    await h.until(tab, async () => {
      await h.closeAd(tab);
      const at = await h.button(tab, "Share_Button");
      if (at && !(await h.button(tab, "Bonus_Claim_Button"))) await tab.touchscreen.tap(at.x, at.y);
      else if (await h.button(tab, "Bonus_Close_Button")) await h.tap(tab, "Bonus_Close_Button");
      return tab.lines.some((l) => l.includes("Share: copied to the clipboard"));
    }, 20000, "a tap on share to copy the link");
    const copied = await h.until(tab, () => tab.evaluate(() => navigator.clipboard.readText()), 5000, "the clipboard");
    assert.match(copied, /https?:\/\//);
  } finally {
    await browser.close();
    page.close();
  }
});

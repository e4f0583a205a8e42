// A phone-sized touch screen plays from Home into a level, and what it earned is there after a reload.
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const h = require("./harness");

test("a phone plays from Home into a level, and the save survives a reload", async () => {
  const page = await h.servePage();
  const browser = await h.launch();
  try {
    const context = await browser.newContext(h.phone);
    const tab = await h.open(context, page.url + "?noworker");
    assert.strictEqual(await h.scene(tab), "Home");

    // The welcome card, then the daily bonus, tapped as a finger would.
    await h.tapUntilGone(tab, "Info_Dialog_Yes");
    await tab.screenshot({ path: path.join(h.shots, "home.png") });
    await h.tapUntilGone(tab, "Bonus_Claim_Button");
    const coins = await h.until(tab, () => h.storeInt(tab, "M_TOTAL_COINS"), 10000, "the bonus to be paid");
    assert.ok(coins > 0);

    // Play, past whatever the home screen puts in the way, until the level runs.
    const onTheWay = ["Promotion_Panel_1_Close", "Promotion_Panel_2_Close", "Bonus_Close_Button", "Play_Button",
                      "Kite_Select_Button"];
    await h.until(tab, async () => {
      if ((await h.scene(tab)) === "Kite_Fly") return true;
      if (await h.closeAd(tab)) return false;
      for (const name of onTheWay) {
        const at = await h.button(tab, name);
        if (at) { await tab.touchscreen.tap(at.x, at.y); break; }
      }
      await tab.waitForTimeout(400);
      return false;
    }, 30000, "the level to start");
    await tab.waitForTimeout(3000);
    assert.strictEqual(await h.scene(tab), "Kite_Fly");
    await tab.screenshot({ path: path.join(h.shots, "play.png") });

    // Every write is copied to IndexedDB between frames; after a reload the coins and the claim are there.
    await h.until(tab, async () => (await h.saves(tab)) > 0, 5000, "the save to reach IndexedDB");
    await tab.waitForTimeout(500);
    const before = await h.storeInt(tab, "M_TOTAL_COINS");
    tab.lines = [];
    await tab.reload();
    await h.waitForLine(tab, "First frame presented");
    assert.strictEqual(await h.storeInt(tab, "M_TOTAL_COINS"), before);
    await tab.waitForTimeout(1500);
    assert.strictEqual(await h.button(tab, "Info_Dialog_Yes"), null, "the welcome card is for the first start only");
    assert.ok(!tab.lines.some((l) => l.includes("did not close")), "no journal was left to recover");
  } finally {
    await browser.close();
    page.close();
  }
});

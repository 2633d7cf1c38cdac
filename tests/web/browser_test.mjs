// The web build played in a real headless Chromium, as a player on a phone would: from the title
// screen to a cleared quest by taps, the next one typed on the keyboard, then the browser closed and
// opened again on the same profile, and the clears and the coins are still there. No errors in the console on the way. Then a page without
// browser storage (as in a private window) tells the player and still plays, in the device's language
// as the game chooses it; storage that is full, stuck, cleared during play, never answers, or damaged
// by a flipped byte, and a coarse page clock, lose nothing they need not; and a page with a picture
// missing logs its path once and draws the placeholder. Screenshots go to $LUMO_WEB_SHOTS when set.
//   node tests/web/browser_test.mjs        (exit 77: skipped, no Chromium here)
import assert from "node:assert/strict";
import { existsSync, mkdirSync } from "node:fs";
import { join } from "node:path";

import { answerLetters, findChromium, LumoPage, openBrowser, REPO, serve, WEB } from "./lumo_page.mjs";

const kSkipped = 77;
const assetRoot = process.env.LUMO_ASSET_ROOT || join(REPO, "build", "release", "assets");
const shots = process.env.LUMO_WEB_SHOTS || "";

const chromium = findChromium();
if (!chromium) {
  console.log("web: SKIPPED: no Chromium on this machine (./lumo installs Debian's chromium)");
  process.exit(kSkipped);
}
for (const file of ["index.html", "lumo.js", "lumo.wasm", "assets.js", "assets.data"]) {
  assert.ok(existsSync(join(WEB, file)), `${join(WEB, file)} is missing: run ./lumo web first`);
}
if (shots) mkdirSync(shots, { recursive: true });

const server = await serve();
const session = await openBrowser(chromium);
let passed = 0;
const check = async (name, body) => {
  await body();
  console.log(`web: ${name}: passed`);
  ++passed;
};
const shot = async (game, name) => {
  if (shots) await game.page.screenshot({ path: join(shots, name + ".png") });
};
// The settings dialog over the title. One tab shows at a time (a hidden one gets no frames), as in a
// player's browser.
const openSettings = async (game) => {
  await game.page.bringToFront();
  await game.step(60);
  await game.tap(await game.waitForNode("node", "setting_btn"));
  await game.waitForNode("node", "SoundOnBtn");
  await game.step(30);
};
const showing = async (game, picture) => (await game.shown()).some((n) => n.what.includes(picture));
// Taps a switch of the settings dialog ("Sound", "Music") from on to off.
const switchOff = async (game, name) => {
  await game.tap(await game.waitForNode("node", name + "OnBtn"));
  await game.waitForNode("sprite", (p) => p.includes(name + "OffBtn"));
};
const kSaveWarning = "Progress is not being saved – retrying…";

// The records of the game's progress in the browser's IndexedDB, from a page of its origin:
// { key: [bytes] } for the snapshot and its damaged copies. writeRecords puts bytes under keys.
const kStoreKey = "/progress/progress.kv";
const progressDatabase = (page, writes) => page.evaluate(async ({ prefix, writes }) => {
  const ask = (request) => new Promise((ok, fail) => {
    request.onsuccess = () => ok(request.result);
    request.onerror = () => fail(request.error);
  });
  const db = await ask(indexedDB.open("/progress"));
  const tx = db.transaction("FILE_DATA", writes ? "readwrite" : "readonly");
  const store = tx.objectStore("FILE_DATA");
  const bytesOf = (value) => (value instanceof Uint8Array ? value : value?.contents);
  const out = {};
  if (writes) {
    for (const [key, bytes] of Object.entries(writes)) {
      // Stored as emscripten's file system entries keep them, where one stands.
      const old = await ask(store.get(key));
      const data = new Uint8Array(bytes);
      await ask(store.put(old?.contents ? { ...old, contents: data } : data, key));
    }
  } else {
    for (const key of await ask(store.getAllKeys())) {
      if (typeof key === "string" && key.startsWith(prefix)) out[key] = Array.from(bytesOf(await ask(store.get(key))));
    }
  }
  await new Promise((ok) => { tx.oncomplete = ok; });
  db.close();
  return out;
}, { prefix: kStoreKey, writes });
const storedRecords = (page) => progressDatabase(page, null);
const writeRecords = (page, writes) => progressDatabase(page, writes);
const indexOfText = (bytes, text) => {
  const want = [...Buffer.from(text)];
  for (let i = 0; i + want.length <= bytes.length; ++i) if (want.every((b, k) => bytes[i + k] === b)) return i;
  return -1;
};
const warns = (list) => list.some((n) => n.kind === "label" && n.what === kSaveWarning);

try {
  await check("quests cleared by taps and by typing are kept after closing the browser", async () => {
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url + "?seed=7");
    // Each screen's layout slides in first; a player taps what stands still.
    await game.waitForTitleAlone();
    await shot(game, "start");
    await game.tap(await game.waitForNode("node", "Btn_play"));

    await game.waitForNode("sprite", (p) => p.includes("StageBtn1."));
    await game.step(30);
    await shot(game, "stages");
    await game.tap(await game.waitForNode("sprite", (p) => p.includes("StageBtn1.")));

    await game.waitForNode("sprite", (p) => p.startsWith("images/QuestThumb/"));
    await game.step(30);
    await shot(game, "quests");
    await game.tap(await game.waitForNode("sprite", (p) => p.startsWith("images/QuestThumb/")));

    // The board: tap the tile of each answer letter in turn, as a player spells it.
    const letters = answerLetters(assetRoot, "EN", 1);
    const boardTop = (await game.page.viewportSize()).height * 0.55;
    await game.waitFor((list) => list.some((n) => n.kind === "label" && n.what === letters[0] && n.y > boardTop),
                       "the board's letter tiles");
    await game.step(30);
    await shot(game, "board");
    for (const letter of letters) {
      const tile = (await game.shown()).find((n) => n.kind === "label" && n.what === letter && n.y > boardTop);
      assert.ok(tile, `no tile shows ${letter}`);
      await game.tap(tile);
    }
    await game.waitForNode("node", "Btn_next");
    await game.step(70);
    await shot(game, "result");

    // On to the next quest, spelled on the keyboard this time.
    await game.tap(await game.waitForNode("node", "Btn_next"));
    const typed = answerLetters(assetRoot, "EN", 2);
    await game.waitFor((list) => list.some((n) => n.kind === "label" && n.what === typed[0] && n.y > boardTop),
                       "the second board's tiles");
    await game.step(30);
    for (const letter of typed) {
      await game.page.keyboard.type(letter);
      await game.step(2);
    }
    await game.waitForNode("node", "Btn_next");
    assert.deepEqual(game.errors(), []);

    await session.reopen();
    const again = new LumoPage(await session.context.newPage());
    await again.load(server.url + "?seed=7");
    // The title counts the clears; the stage list shows the coins: 200 to start, 5 a first clear.
    await again.waitForNode("label", (t) => t.startsWith("2/"));
    await again.step(60);
    await again.tap(await again.waitForNode("node", "Btn_play"));
    await again.waitForNode("label", "210");
    assert.deepEqual(again.errors(), []);
    await again.page.close();
  });

  await check("of two fingers down only the first one plays", async () => {
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url);
    await game.step(60);
    const cdp = await session.context.newCDPSession(game.page);
    const centre = (box, id) => ({ x: box.x + box.w / 2, y: box.y + box.h / 2, id });
    const touch = async (type, touchPoints) => {
      await cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
      await game.step(2);
    };
    await touch("touchStart", [centre(await game.waitForNode("node", "Btn_play"), 1)]);
    await touch("touchEnd", []);
    await game.waitForNode("sprite", (p) => p.includes("StageBtn1."));
    await game.step(30);
    // The first finger on the first stage, a second one tapping the achievements button meanwhile.
    const stage = centre(await game.waitForNode("sprite", (p) => p.includes("StageBtn1.")), 1);
    const other = centre(await game.waitForNode("node", "achievement_icon"), 2);
    await touch("touchStart", [stage]);
    await touch("touchStart", [stage, other]);
    await touch("touchEnd", [stage]);
    await game.step(10);
    await touch("touchEnd", []);
    await game.waitForNode("sprite", (p) => p.startsWith("images/QuestThumb/"));
    assert.deepEqual(game.errors(), []);
    await game.page.close();
  });

  await check("a second tab is told the game is open in another one and saves nothing over it", async () => {
    const first = new LumoPage(await session.context.newPage());
    await first.load(server.url);
    const second = new LumoPage(await session.context.newPage());
    await second.load(server.url);
    const box = await second.messageBox();
    // Which tab to close is plain: the other one, then reload this one.
    assert.match(box?.text ?? "", /open in another tab\..*not saved.*close that tab and reload this one/);
    assert.equal(await first.messageBox(), null);
    // The opening plays on under the box; the picture shows the box over the title alone.
    await second.waitForTitleAlone();
    await shot(second, "second-tab");
    await second.click(box.ok);
    // The first tab turns the sound off; then the second, which read the progress before that, the music.
    await openSettings(first);
    await first.tap(await first.waitForNode("node", "SoundOnBtn"));
    await first.waitForNode("sprite", (p) => p.includes("SoundOffBtn"));
    await openSettings(second);
    await second.tap(await second.waitForNode("node", "MusicOnBtn"));
    await second.waitForNode("sprite", (p) => p.includes("MusicOffBtn"));
    await second.step(10);
    assert.deepEqual(first.errors(), []);
    assert.deepEqual(second.errors(), []);
    await first.page.close();
    await second.page.close();

    const again = new LumoPage(await session.context.newPage());
    await again.load(server.url);
    assert.equal(await again.messageBox(), null);
    await openSettings(again);
    assert.ok(await showing(again, "SoundOffBtn"), "the first tab's change is lost");
    assert.ok(await showing(again, "MusicOnBtn"), "the second tab saved over the first");
    // A tab reloaded is no other tab.
    await again.load(server.url);
    assert.equal(await again.messageBox(), null);
    assert.deepEqual(again.errors(), []);
    await again.page.close();
  });

  await check("without browser storage the player is told and the game still plays", async () => {
    const page = await session.context.newPage();
    await page.addInitScript(() => {
      Object.defineProperty(window, "indexedDB", { get: () => undefined });
    });
    const game = new LumoPage(page);
    await game.load(server.url);
    const box = await game.messageBox();
    assert.match(box?.text ?? "", /does not let the game save/);
    await game.waitForTitleAlone();
    await shot(game, "no-storage");
    await game.click(box.ok);
    assert.equal(await game.messageBox(), null);
    await game.step(60);
    await game.click(await game.waitForNode("node", "Btn_play"));
    await game.waitForNode("sprite", (p) => p.includes("StageBtn1."));
    assert.deepEqual(game.errors(), []);
    await page.close();
  });

  // ---- the browser's storage failing under the game: full, cleared, never answering, a coarse clock,
  // a flipped byte. Each starts from storage as a player's "clear site data" leaves it.
  const origin = new URL(server.url).origin;
  const cdpOf = (page) => session.context.newCDPSession(page);
  const clearStorage = async () => {
    const page = await session.context.newPage();
    await (await cdpOf(page)).send("Storage.clearDataForOrigin", { origin, storageTypes: "indexeddb" });
    await page.close();
  };
  const reopenedSettings = async () => {
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url);
    assert.equal(await game.messageBox(), null);
    await openSettings(game);
    return game;
  };

  await check("a save the browser refuses or never answers shows the warning; a refused one is saved once there " +
              "is room", async () => {
    await clearStorage();
    const page = await session.context.newPage();
    // While storageFull is set, every write is undone as the browser undoes one that finds the quota
    // spent: its requests succeed, then the transaction aborts instead of completing. While storageStuck
    // is set, a transaction never answers at all.
    await page.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        if (window.storageFull) request.addEventListener("success", () => this.transaction.abort());
        return request;
      };
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (...args) {
        if (!window.storageStuck) return transaction.apply(this, args);
        const stuck = new EventTarget();
        stuck.objectStore = () => ({ put() {}, delete() {} });
        return stuck;
      };
    });
    const game = new LumoPage(page);
    await game.load(server.url);
    await openSettings(game);
    await page.evaluate(() => { window.storageFull = true; });
    await switchOff(game, "Sound");
    await game.waitFor(warns, "the save warning");
    await game.step(30);  // the game plays on
    await shot(game, "save-warning");
    await page.evaluate(() => { window.storageFull = false; });
    await game.waitFor((list) => !warns(list), "the warning gone after a retry", 20);

    await page.evaluate(() => { window.storageStuck = true; });
    await switchOff(game, "Music");
    await game.waitFor(warns, "the save warning while the browser does not answer", 20);
    await game.step(30);
    await page.close();
    const again = await reopenedSettings();
    assert.ok(await showing(again, "SoundOffBtn"), "the retried save was lost");
    assert.deepEqual(again.errors(), []);
    await again.page.close();
  });

  await check("storage cleared during play is made again by the next save, with all the progress", async () => {
    await clearStorage();
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url);
    await openSettings(game);
    await switchOff(game, "Sound");
    await game.step(10);
    await clearStorage();
    await switchOff(game, "Music");
    await game.waitFor((list) => !warns(list), "no save warning", 20);
    assert.deepEqual(game.errors(), []);
    await game.page.close();
    const again = await reopenedSettings();
    assert.ok(await showing(again, "SoundOffBtn"), "the progress from before the clearing was not saved again");
    assert.ok(await showing(again, "MusicOffBtn"), "the change after the clearing was lost");
    await again.page.close();
  });

  await check("storage that never answers is given up after a few seconds: the player is told and plays", async () => {
    await clearStorage();
    const page = await session.context.newPage();
    await page.addInitScript(() => {
      IDBFactory.prototype.open = function () {
        return new EventTarget();
      };
    });
    const game = new LumoPage(page);
    await game.load(server.url);
    const box = await game.messageBox();
    assert.match(box?.text ?? "", /does not let the game save/);
    await game.click(box.ok);
    await game.step(60);
    await game.tap(await game.waitForNode("node", "Btn_play"));
    await game.waitForNode("sprite", (p) => p.includes("StageBtn1."));
    await page.close();
  });

  await check("two quick saves under a coarse page clock are both kept", async () => {
    await clearStorage();
    const page = await session.context.newPage();
    await page.addInitScript(() => {
      const coarse = (now) => () => Math.floor(now() / 600000) * 600000;
      Date.now = coarse(Date.now.bind(Date));
      performance.now = coarse(performance.now.bind(performance));
    });
    const game = new LumoPage(page);
    await game.load(server.url);
    await openSettings(game);
    await switchOff(game, "Sound");
    await switchOff(game, "Music");
    await game.step(10);
    await page.close();
    const again = await reopenedSettings();
    assert.ok(await showing(again, "SoundOffBtn"), "the first save was lost");
    assert.ok(await showing(again, "MusicOffBtn"), "the second save was lost");
    await again.page.close();
  });

  await check("a flipped byte in the stored progress loses only what it hit; the three latest damaged copies stay",
              async () => {
    await clearStorage();
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url);
    await openSettings(game);
    await switchOff(game, "Sound");
    await switchOff(game, "Music");
    await game.step(10);
    await game.page.close();

    // A page of the same origin, with no game in it, damages the music switch's value and leaves three
    // damaged copies of earlier visits.
    const side = await session.context.newPage();
    await side.route(server.url + "no-game-here", (route) => route.fulfill({ contentType: "text/html", body: "<!doctype html>" }));
    await side.goto(server.url + "no-game-here");
    const stored = await storedRecords(side);
    const bytes = stored[kStoreKey];
    assert.ok(bytes, "nothing stored under " + kStoreKey);
    const at = indexOfText(bytes, "isMusicOn");
    assert.ok(at >= 0, "no isMusicOn in the stored progress");
    bytes[at + "isMusicOn".length] ^= 0x01;
    const copy = (n) => kStoreKey + ".damaged-" + n;
    await writeRecords(side, { [kStoreKey]: bytes, [copy(1)]: [1], [copy(2)]: [2], [copy(3)]: [3] });
    await side.close();

    const again = new LumoPage(await session.context.newPage());
    await again.load(server.url);
    const box = await again.messageBox();
    assert.match(box?.text ?? "", /was damaged\. \d+ saved items .* are kept\. Anything else it held could not be read and is lost\./);
    await again.waitForTitleAlone();
    await shot(again, "repaired");
    await again.click(box.ok);
    await openSettings(again);
    assert.ok(await showing(again, "SoundOffBtn"), "a value the flipped byte missed was thrown away");
    assert.ok(await showing(again, "MusicOnBtn"), "the damaged value was read as if whole");
    const kept = await storedRecords(again.page);
    assert.deepEqual(Object.keys(kept).filter((k) => k !== kStoreKey).sort(), [copy(2), copy(3), copy(4)]);
    assert.deepEqual(kept[copy(4)], bytes);
    await again.page.close();
    // The repaired progress is whole again.
    await (await reopenedSettings()).page.close();
  });

  await check("the page and its boxes speak the device's language as the game chooses it", async () => {
    // German is no language the game chooses from the device: English, as in the game.
    for (const [lang, htmlLang, said] of [["ko", "ko", /저장할 수 없어요/], ["de", "en", /does not let the game save/]]) {
      const page = await session.context.newPage();
      await page.addInitScript(() => {
        Object.defineProperty(window, "indexedDB", { get: () => undefined });
      });
      const game = new LumoPage(page);
      await game.load(server.url + "?lang=" + lang);
      await game.step(2);
      assert.equal(await page.evaluate(() => document.documentElement.lang), htmlLang);
      assert.match((await game.messageBox())?.text ?? "", said);
      assert.deepEqual(game.errors(), []);
      await page.close();
    }
  });

  await check("a missing picture is logged once by its path and drawn as the placeholder", async () => {
    const missing = "images/animate/images/title_EN.png";
    const page = await session.context.newPage();
    await page.addInitScript((path) => {
      window.lumoBeforeMain = (module) => module.FS.unlink("/assets/" + path);
    }, missing);
    const game = new LumoPage(page);
    await game.load(server.url);
    await game.waitForNode("sprite", "<placeholder>");
    await game.step(30);
    const lines = game.errors();
    assert.equal(lines.length, 1, lines.join("\n"));
    assert.ok(lines[0].includes(missing), lines[0]);
    await page.close();
  });
} finally {
  await session.close();
  await server.close();
}
console.log(`${passed} passed, 0 failed`);

// The web build played in a real headless Chromium, as a player on a phone would: from the title
// screen to a cleared quest by taps, the next one typed on the keyboard, then the browser closed and
// opened again on the same profile, and the clears and the coins are still there; the canvas keeps the
// game's shape on a phone, after its rotation and on a desktop window. No errors in the console on the
// way. The page is an installable web app that draws nothing while hidden, starts and plays with the
// network off after one visit, and starts a new build the next time one is served. Then a page without
// browser storage (as in a private window) tells the player and still plays, in the device's language
// as the game chooses it; storage that is full, stuck, cleared during play, never answers, or damaged
// by a flipped byte, and a coarse page clock, lose nothing they need not; and a page with a picture
// missing logs its path once and draws the placeholder. Screenshots go to $LUMO_WEB_SHOTS when set.
//   node tests/web/browser_test.mjs        (exit 77: skipped, no Chromium here)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { answerLetters, findChromium, LumoPage, openBrowser, REPO, serve, WEB } from "./lumo_page.mjs";

const kSkipped = 77;
const kDesignAspect = 720 / 1136;
const assetRoot = process.env.LUMO_ASSET_ROOT || join(REPO, "build", "release", "assets");
const shots = process.env.LUMO_WEB_SHOTS || "";

const chromium = findChromium();
if (!chromium) {
  console.log("web: SKIPPED: no Chromium on this machine (./lumo installs Debian's chromium)");
  process.exit(kSkipped);
}
for (const file of ["index.html", "sw.js"]) {
  assert.ok(existsSync(join(WEB, file)), `${join(WEB, file)} is missing: run ./lumo web first`);
}
if (shots) mkdirSync(shots, { recursive: true });

// A page of the origin with no game in it is served too: the service worker answers an unknown
// address with the stored game.
const kBlankPage = { "no-game-here.html": join(REPO, "tests/web/blank.html") };
let server = await serve(WEB, kBlankPage);
let session = await openBrowser(chromium, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
let passed = 0;
// LUMO_WEB_ONLY=words runs only the checks whose names hold them (while working on one).
const only = process.env.LUMO_WEB_ONLY || "";
const check = async (name, body) => {
  if (!name.includes(only)) return;
  await body();
  console.log(`web: ${name}: passed`);
  ++passed;
};
const shot = async (game, name) => {
  if (shots) await game.page.screenshot({ path: join(shots, name + ".png"), scale: "css" });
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

// The canvas has the game's shape, as large as the window lets it be, centred, drawn at the screen's
// pixel density, and the page does not scroll; the game's full-screen background shows in the same
// shape (nothing stretched).
async function expectGameShape(game, where) {
  await game.step(3);
  const c = await game.canvasPlace();
  const text = `${where}: ${JSON.stringify(c)}`;
  assert.ok(Math.abs(c.w / c.h - kDesignAspect) < kDesignAspect * 0.005, "the canvas's shape " + text);
  assert.ok(Math.abs(c.w - c.windowW) < 1 || Math.abs(c.h - c.windowH) < 1, "the canvas fills a side " + text);
  assert.ok(Math.abs(c.x - (c.windowW - c.x - c.w)) <= 1 && Math.abs(c.y - (c.windowH - c.y - c.h)) <= 1,
            "the canvas is centred " + text);
  assert.ok(Math.abs(c.pixelsW - c.w * c.ratio) <= 1 && Math.abs(c.pixelsH - c.h * c.ratio) <= 1,
            "the canvas is drawn at the screen's density " + text);
  assert.ok(c.scrollW <= c.windowW && c.scrollH <= c.windowH, "the page scrolls " + text);
  const backgrounds = (await game.shown()).filter((n) => n.kind === "sprite" && n.w > c.w * 0.98 && n.h > c.h * 0.98);
  assert.ok(backgrounds.length > 0, "no full-screen picture shows " + text);
  for (const bg of backgrounds) {
    assert.ok(Math.abs(bg.w / bg.h - kDesignAspect) < kDesignAspect * 0.01, `${bg.what} is stretched: ${JSON.stringify(bg)} ${text}`);
  }
}

try {
  await check("on a 390 x 844 phone, upright and turned, the game keeps its shape; quests cleared by taps and by typing are kept after closing the browser", async () => {
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url + "?seed=7");
    // Before the title takes a tap, nothing was waited for: the title's own files came first.
    assert.deepEqual(await game.page.evaluate(() => Module.lumoAssets.waits), []);
    await game.waitForTitleAlone();
    await expectGameShape(game, "390 x 844");
    await shot(game, "start");
    await game.page.setViewportSize({ width: 844, height: 390 });
    await expectGameShape(game, "844 x 390, turned");
    await shot(game, "start-turned");
    await game.page.setViewportSize({ width: 390, height: 844 });
    await expectGameShape(game, "390 x 844 again");

    await game.clearQuest(1, answerLetters(assetRoot, "EN", 1));
    await game.step(70);
    await shot(game, "result");

    // On to the next quest, spelled on the keyboard this time.
    const canvas = await game.canvasPlace();
    const boardTop = canvas.y + canvas.h * 0.55;
    await game.tap(await game.waitForNode("node", "Btn_next"));
    const typed = answerLetters(assetRoot, "EN", 2);
    await game.waitFor((list) => list.some((n) => n.kind === "label" && n.what === typed[0] && n.y > boardTop),
                       "the second board's tiles");
    await game.step(30);
    await expectGameShape(game, "the board at 390 x 844");
    await shot(game, "board");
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

  await check("in a 1280 x 720 desktop window the game keeps its shape and a quest clears by mouse", async () => {
    const page = await session.context.newPage();
    await page.setViewportSize({ width: 1280, height: 720 });
    const game = new LumoPage(page);
    await game.load(server.url + "?seed=7");
    await game.waitForTitleAlone();
    await expectGameShape(game, "1280 x 720");
    await shot(game, "desktop");
    await game.clearQuest(3, answerLetters(assetRoot, "EN", 3), { mouse: true });
    await expectGameShape(game, "the result at 1280 x 720");
    assert.deepEqual(game.errors(), []);
    await page.close();
  });

  await check("the manifest is valid and Chromium finds the page installable", async () => {
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url);
    const href = await game.page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
    const manifest = await (await fetch(href)).json();
    for (const [key, value] of Object.entries({ short_name: "Lumo", display: "standalone", orientation: "portrait",
                                                start_url: "./", theme_color: "#1d1640" })) {
      assert.equal(manifest[key], value, `manifest ${key}`);
    }
    assert.ok(manifest.name && manifest.name.length <= 45, "manifest name");
    // Each icon is a PNG of the size it claims; 192 and 512 as browsers ask, one for masking.
    for (const size of ["192x192", "512x512"]) assert.ok(manifest.icons.some((i) => i.sizes === size), size);
    assert.ok(manifest.icons.some((i) => i.purpose === "maskable"));
    for (const icon of manifest.icons) {
      const bytes = Buffer.from(await (await fetch(new URL(icon.src, href))).arrayBuffer());
      assert.equal(bytes.subarray(1, 4).toString(), "PNG", icon.src);
      assert.equal(`${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`, icon.sizes, icon.src);
    }
    const cdp = await session.context.newCDPSession(game.page);
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const parsed = await cdp.send("Page.getAppManifest");
    assert.deepEqual(parsed.errors, []);
    await game.page.close();
  });

  await check("a file still on its way comes the moment the game reads it, with the progress line up meanwhile, and every file comes once", async () => {
    const page = await session.context.newPage();
    await page.addInitScript(() => { window.lumoHoldBackground = true; });
    // An address of its own, so nothing is stored yet; the screens' shared bundle (the loading
    // overlay's layout is in it) is held back until let go.
    const own = await serve();
    const letGo = own.hold(/^a\/animate\.[0-9a-f]+\.bin$/);
    // The first visit's loading screen counts what has come while the title's font is held back.
    const letFontGo = own.hold(/^a\/font-JP\.[0-9a-f]+\.bin$/);
    const game = new LumoPage(page);
    const loaded = game.load(own.url);
    await page.waitForFunction(() => parseInt(document.getElementById("count").textContent, 10) > 0, null,
                               { timeout: 30000, polling: 50 });
    assert.equal(await page.evaluate(() => window.lumoFirstFrameAt), undefined);
    await page.waitForTimeout(300);  // the bar's own easing
    await shot(game, "loading");
    letFontGo();
    await loaded;
    await game.waitForTitleAlone();
    const play = await game.waitForNode("node", "Btn_play");
    await page.touchscreen.tap(play.x + play.w / 2, play.y + play.h / 2);
    await page.waitForFunction(() => !document.getElementById("loader").hidden, null, { timeout: 10000, polling: 50 });
    assert.ok(await page.evaluate(() => Module.lumoAssets.waits.includes("images/animate/LoadinfPage2.csb")));
    await shot(game, "waiting");
    letGo();
    await game.waitForNode("sprite", (p) => p.includes("StageBtn1."));
    assert.ok(await page.evaluate(() => document.getElementById("loader").hidden), "the progress line stays up");
    await game.tap(await game.waitForNode("sprite", (p) => p.includes("StageBtn1.")));
    await game.waitForNode("sprite", (p) => p.startsWith("images/QuestThumb/"));
    // The game's files (its code, the index, the bundles; the browser's own manifest fetches aside).
    const again = [...own.served].filter(([path, n]) => n > 1 && /^(a\/|lumo\.|files\.)/.test(path));
    assert.deepEqual(again, [], "fetched more than once");
    assert.ok([...own.served.keys()].filter((p) => p.startsWith("a/")).length >= 4, "the bundles were fetched");
    assert.deepEqual(game.errors(), []);
    await page.close();
    await own.close();
  });

  await check("pictures that travel as WebP are decoded by the browser to the file's own pixels", async () => {
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url);
    await game.page.waitForFunction(() => Module.lumoAssets.backgroundDone, null, { timeout: 120000 });
    // A quest picture: its rounded corners are half transparent.
    const path = await game.page.evaluate(() => Object.keys(Module.lumoAssets.index.files).find((p) => p.startsWith("images/QuestPic/")));
    const bytes = Buffer.from(await game.page.evaluate((p) => Array.from(Module.FS.readFile("/assets/" + p)), path));
    assert.equal(bytes.subarray(8, 12).toString(), "WEBP", `${path} travels as WebP`);
    // The reference: libwebp's own decoder (Debian's dwebp) writes the pixels as a PAM file.
    const folder = mkdtempSync(join(tmpdir(), "lumo-webp-"));
    writeFileSync(join(folder, "p.webp"), bytes);
    execFileSync("dwebp", [join(folder, "p.webp"), "-pam", "-o", join(folder, "p.pam")], { stdio: "ignore" });
    const pam = readFileSync(join(folder, "p.pam"));
    rmSync(folder, { recursive: true, force: true });
    const header = pam.subarray(0, pam.indexOf("ENDHDR\n") + 7).toString();
    const expected = pam.subarray(header.length);
    const edge = [...Array(expected.length / 4).keys()].filter((i) => expected[4 * i + 3] > 0 && expected[4 * i + 3] < 255);
    assert.ok(edge.length > 0, "the picture has half-transparent pixels to check");
    // The same whether or not the browser has WebCodecs (whose decoder is one step off on such pixels).
    for (const [way, hide] of [["WebGL read-back", true], ["with WebCodecs there", false]]) {
      const got = await game.page.evaluate(async ([p, hideDecoder]) => {
        const saved = window.ImageDecoder;
        if (hideDecoder) window.ImageDecoder = undefined;
        const out = await Module.lumoWebpPixels(Module.FS.readFile("/assets/" + p));
        window.ImageDecoder = saved;
        return out && { width: out.width, height: out.height, pixels: Array.from(out.pixels) };
      }, [path, hide]);
      assert.ok(got, way);
      assert.equal(`WIDTH ${got.width}\nHEIGHT ${got.height}`, /WIDTH \d+\nHEIGHT \d+/.exec(header)[0], way);
      assert.ok(Buffer.from(got.pixels).equals(expected), `${way}: the pixels differ from libwebp's`);
    }
    assert.deepEqual(game.errors(), []);
    await game.page.close();
  });

  await check("the busiest screen, its list held mid-drag, looks the same drawn with the renderer's savings as drawn draw by draw", async () => {
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url + "?lang=en");
    await game.waitForTitleAlone();
    await game.tap(await game.waitForNode("node", "Btn_play"));
    await game.step(40);
    await game.tap(await game.waitForNode("node", "achievement_icon"));
    await game.step(120);  // the dialog's timeline has played
    const row = (await game.shown()).filter((n) => n.what === "images/AchievementLayer/ClearBg.png")[1];
    const [x, y] = [row.x + row.w * 0.2, row.y + row.h / 2];
    await game.page.mouse.move(x, y);
    await game.page.mouse.down();
    // Up the list by lengths that leave its rows between whole pixels, a frame each.
    for (let k = 1; k <= 6; ++k) {
      await game.page.mouse.move(x, y - 7.3 * k);
      await game.step(1);
    }
    await game.step(3);
    // The next frame drawn (the finger holds still, so nothing else draws one), its pixels kept.
    const capture = (everything) => game.page.evaluate(async (all) => {
      Module._lumoDrawEverything(all);
      const framesAt = Module._lumoFramesDrawn();
      Module._lumoCaptureFrame();
      while (Module._lumoFramesDrawn() === framesAt) await new Promise((done) => requestAnimationFrame(done));
      const canvas = document.getElementById("canvas");
      const size = canvas.width * canvas.height * 4;
      (window.lumoCaptures ||= []).push(Module.HEAPU8.slice(Module._lumoCapturedPixels(), Module._lumoCapturedPixels() + size));
      return Module.UTF8ToString(Module._lumoDrawCounts()).split(" ").map(Number);
    }, everything ? 1 : 0);
    const [, hidden, pictures] = await capture(false);
    assert.ok(hidden > 0.5 && pictures >= 4, `the savings are at work (hidden ${hidden}, pictures ${pictures})`);
    const [, hiddenWhole, picturesWhole] = await capture(true);
    assert.deepEqual([hiddenWhole, picturesWhole], [0, 0], "drawn draw by draw");
    await game.page.evaluate(() => Module._lumoDrawEverything(0));
    // A kept picture rounds the colours of its half-transparent edges once more: a level now and
    // then, never a pixel that looks different.
    const [differing, most, total] = await game.page.evaluate(() => {
      const [a, b] = window.lumoCaptures;
      let n = 0, m = 0;
      for (let i = 0; i < a.length; i += 4) {
        const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
        if (d) ++n;
        m = Math.max(m, d);
      }
      return [n, m, a.length / 4];
    });
    assert.ok(most <= 1 && differing < total * 0.03, `${differing} of ${total} pixels differ, by up to ${most} levels`);
    await game.page.mouse.up();
    assert.deepEqual(game.errors(), []);
    await game.page.close();
  });

  await check("a hidden page draws no frames and is silent, and goes on where it was when shown again", async () => {
    const game = new LumoPage(await session.context.newPage());
    await game.load(server.url);
    await game.waitForTitleAlone();
    await game.tap(await game.waitForNode("node", "Btn_play"));  // the tap lets the sound start
    await game.waitForNode("sprite", (p) => p.includes("StageBtn1."));
    const sound = () => game.page.evaluate(() => Module.lumoAudio.ctx && Module.lumoAudio.ctx.state);
    await game.page.waitForFunction(() => Module.lumoAudio.ctx && Module.lumoAudio.ctx.state === "running");
    // Headless Chromium keeps every page visible, whatever tab is in front: the page is told it is
    // hidden as a browser tells it when its tab goes to the background or the phone's screen goes off.
    const setHidden = (hidden) => game.page.evaluate((on) => {
      for (const [key, value] of [["hidden", true], ["visibilityState", "hidden"]]) {
        if (on) Object.defineProperty(document, key, { configurable: true, get: () => value });
        else delete document[key];
      }
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await game.page.waitForFunction(() => Module.lumoAudio.ctx.state === "suspended", null, { timeout: 10000 });
    const counts = () => game.page.evaluate(() => [Module._lumoFrames(), Module._lumoFramesDrawn()]);
    await game.page.waitForTimeout(200);  // a frame begun before the page was hidden ends
    const before = await counts();
    await game.page.waitForTimeout(1500);
    assert.deepEqual(await counts(), before, "frames while hidden");
    await setHidden(false);
    await game.step(10);
    await game.page.waitForFunction(() => Module.lumoAudio.ctx.state === "running", null, { timeout: 10000 });
    await game.waitForNode("sprite", (p) => p.includes("StageBtn1."));
    assert.deepEqual(game.errors(), []);
    await game.page.close();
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
    await side.goto(server.url + "no-game-here.html");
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

  await check("after one visit the game starts and clears a quest with the network off; a new build starts the next time", async () => {
    // A fresh browser and origin: one visit, online, that plays a quest and stays until its files are stored.
    await session.close();
    await server.close();
    server = await serve();
    session = await openBrowser(chromium, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
    const visit = new LumoPage(await session.context.newPage());
    await visit.load(server.url + "?seed=7");
    await visit.clearQuest(1, answerLetters(assetRoot, "EN", 1));
    await visit.page.waitForFunction(() => window.lumoStored && Module.lumoAssets.backgroundDone, null, { timeout: 120000 });
    assert.deepEqual(visit.errors(), []);

    // No server, no network: the browser starts again and the service worker starts the game.
    const address = server.url;
    await server.close();
    await session.reopen();
    await session.context.setOffline(true);
    const offline = new LumoPage(await session.context.newPage());
    offline.page.on("requestfailed", (r) => offline.console.push({ type: "error", text: "request failed: " + r.url() }));
    await offline.load(address + "?seed=7");
    assert.equal(await offline.page.evaluate(() => Module.lumoAssets.bytes), 0, "nothing came over the network");
    await offline.waitForNode("label", (t) => t.startsWith("1/"));  // the clear made online is kept
    await offline.clearQuest(2, answerLetters(assetRoot, "EN", 2));
    await shot(offline, "offline-result");
    await offline.step(60);
    assert.deepEqual(offline.errors(), []);
    await offline.page.close();

    // A new build at the same address (its files under new names): the next start is the new one,
    // and once it has stored its files the old build's cache is gone.
    const newer = mkdtempSync(join(tmpdir(), "lumo-web-newer-"));
    try {
      cpSync(WEB, newer, { recursive: true });
      const page = readFileSync(join(newer, "index.html"), "utf8");
      const build = JSON.parse(/const lumoBuild = (\{.*\});/.exec(page)[1]);
      const renamedJs = build.js.replace(/^lumo\./, "lumo.n");
      renameSync(join(newer, build.js), join(newer, renamedJs));
      const id = "new" + build.id.slice(3);
      writeFileSync(join(newer, "index.html"),
                    page.replaceAll(build.js, renamedJs).replaceAll(`"id":"${build.id}"`, `"id":"${id}"`));
      await session.context.setOffline(false);
      server = await serve(newer, {}, new URL(address).port);
      const next = new LumoPage(await session.context.newPage());
      await next.load(address);
      assert.equal(await next.page.evaluate(() => lumoBuild.id), id);
      await next.page.waitForFunction(() => window.lumoStored, null, { timeout: 60000 });
      assert.deepEqual(await next.page.evaluate(() => caches.keys()), ["lumo-" + id]);
      await next.waitForTitleAlone();
      assert.deepEqual(next.errors(), []);
      await next.page.close();
    } finally {
      rmSync(newer, { recursive: true, force: true });
    }
  });
} finally {
  await session.close();
  await server.close();
}
console.log(`${passed} passed, 0 failed`);

// The web build's benchmarks, as JSON rows for tools/bench_table.py:
// - page load to the first frame from a local server (median of 5 loads, each in a fresh browser
//   context: nothing cached);
// - the CPU a frame costs on the busiest screen, the achievements dialog over the stage list while a
//   held mouse drags its list up and back every frame (so every frame changes and is drawn), counted
//   as whole processes from the DevTools protocol (SystemInfo.getProcessInfo): the page's renderer
//   and the GPU process (where SwiftShader, the CPU stand-in for a GPU, draws), and every process of
//   the browser; beside the game's own work (its code and WebGL calls) as the page times it;
// - the same process counts for a bare WebGL page (bare_fill.html, same server, same canvas pixels)
//   filling the canvas with one picture a frame: the reference of the same run;
// - the size of build/web;
// - the first visit of a phone: the bytes transferred before the title takes a tap (the DevTools
//   protocol's own count, headers included) and the seconds to it behind an emulated 10 Mbit/s link
//   with 100 ms of latency, beside a bare page (bare_fetch.html) fetching the same files at once
//   behind the same link;
// - the second start with the network off (the service worker and the stored files) beside the
//   second start online, each from a local server (median of 3).
//   node tests/web/bench.mjs          (prints [] where no Chromium or no build/web is found)
//   node tests/web/bench.mjs --busy   only the busiest screen and the bare fill beside it
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";

import { chromiumArgs, findChromium, LumoPage, REPO, serve, WEB } from "./lumo_page.mjs";

const kMeasureSeconds = 5;

const chromiumPath = findChromium();
let files = [];
try {
  files = readdirSync(WEB, { recursive: true }).filter((f) => statSync(join(WEB, f)).isFile());
} catch {}
if (!chromiumPath || !files.includes("index.html")) {
  console.error(chromiumPath ? "web bench: no build/web (./lumo web)" : "web bench: no Chromium on this machine");
  console.log("[]");
  process.exit(0);
}
const rows = [];
const bytes = files.reduce((sum, f) => sum + statSync(join(WEB, f)).size, 0);
rows.push({ name: "WebDownload", megabytes: bytes / 1e6 });

const { chromium } = await import("playwright-core");
const bareFiles = {
  "bare_fill.html": join(REPO, "tests", "web", "bare_fill.html"),
  "bare_fetch.html": join(REPO, "tests", "web", "bare_fetch.html"),
};
let server = await serve(WEB, bareFiles);
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs() });
const cdp = await browser.newBrowserCDPSession();
const pageOptions = { viewport: { width: 450, height: 710 }, deviceScaleFactor: 2, hasTouch: true };
const newGame = async () => {
  const context = await browser.newContext(pageOptions);
  return { context, game: new LumoPage(await context.newPage()) };
};
const sleep = (seconds) => new Promise((done) => setTimeout(done, seconds * 1000));

// CPU seconds so far of the page's renderer process (the other renderers idle), of the GPU process,
// and of every process of the browser.
const cpu = async () => {
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  const sum = (keep) => processInfo.filter(keep).reduce((s, p) => s + p.cpuTime, 0);
  return { renderer: sum((p) => p.type === "renderer"), gpu: sum((p) => p.type === "GPU"), browser: sum(() => true) };
};

// Milliseconds a drawn frame over kMeasureSeconds of a page left alone; `frames` reads its count of
// drawn frames, `own` the page's own timing of its work.
const perFrame = async (frames, own = async () => ({ ms: 0, frames: 0 })) => {
  const [f0, c0, o0] = [await frames(), await cpu(), await own()];
  await sleep(kMeasureSeconds);
  const [f1, c1, o1] = [await frames(), await cpu(), await own()];
  const n = f1 - f0;
  if (n < 10) throw new Error(`only ${n} frames drawn in ${kMeasureSeconds} s`);
  const ms = (key) => ((c1[key] - c0[key]) * 1000) / n;
  return {
    renderer_ms: ms("renderer"), gpu_ms: ms("gpu"), browser_ms: ms("browser"),
    own_ms: o1.frames > o0.frames ? (o1.ms - o0.ms) / (o1.frames - o0.frames) : 0,
    frames: n, fps: n / kMeasureSeconds,
  };
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kPhoneLink = { offline: false, latency: 100, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };

// A fresh phone's first visit behind the emulated link: bytes sent to it until the title takes a tap,
// and the seconds to that; then the bare page fetching the same files behind the same link.
async function firstVisitRows() {
  const build = JSON.parse(/const lumoBuild = (\{.*\});/.exec(readFileSync(join(WEB, "index.html"), "utf8"))[1]);
  const titleFiles = ["index.html", build.js, build.wasm, build.index, ...build.boot.EN];
  const throttled = async () => {
    const context = await browser.newContext({ ...pageOptions, serviceWorkers: "block" });
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    await session.send("Network.enable");
    await session.send("Network.setCacheDisabled", { cacheDisabled: true });
    await session.send("Network.emulateNetworkConditions", kPhoneLink);
    const sent = new Map();
    const finished = [];
    session.on("Network.requestWillBeSent", (e) => sent.set(e.requestId, e.wallTime * 1000));
    session.on("Network.loadingFinished", (e) => finished.push(e));
    return { context, page, sent, finished };
  };
  const seconds = [], bytes = [], bare = [];
  for (let i = 0; i < 3; ++i) {
    const visit = await throttled();
    await visit.page.goto(server.url + "?lang=en");
    await visit.page.waitForFunction(() => window.lumoFirstFrameAt !== undefined, null, { timeout: 120000, polling: 50 });
    const [at, origin] = await visit.page.evaluate(() => [window.lumoFirstFrameAt, performance.timeOrigin]);
    seconds.push(at / 1000);
    bytes.push(visit.finished.filter((e) => (visit.sent.get(e.requestId) ?? Infinity) <= origin + at)
      .reduce((sum, e) => sum + e.encodedDataLength, 0));
    await visit.context.close();

    const reference = await throttled();
    await reference.page.goto(`${server.url}bare_fetch.html?files=${titleFiles.map(encodeURIComponent).join(",")}`);
    await reference.page.waitForFunction(() => window.bareDoneAt !== undefined, null, { timeout: 120000, polling: 50 });
    bare.push((await reference.page.evaluate(() => window.bareDoneAt)) / 1000);
    await reference.context.close();
  }
  return [
    { name: "WebBytesBeforeTitle", megabytes: median(bytes) / 1e6 },
    { name: "WebTitleThrottled", real_time: median(seconds), cpu_time: median(seconds), time_unit: "s" },
    { name: "WebBareFetchThrottled", real_time: median(bare), cpu_time: median(bare), time_unit: "s" },
  ];
}

// One visit that stores the game, then second starts in turn: online, and offline with the server
// gone as well (the service worker and the stored files start it).
async function secondStartRows() {
  const context = await browser.newContext(pageOptions);
  const first = new LumoPage(await context.newPage());
  await first.load(server.url);
  await first.page.waitForFunction(() => window.lumoStored && navigator.serviceWorker.controller, null, { timeout: 120000 });
  await first.page.close();
  const start = async () => {
    const game = new LumoPage(await context.newPage());
    game.page.on("requestfailed", (r) => game.console.push({ type: "error", text: "request failed: " + r.url() }));
    await game.load(server.url);
    const at = await game.page.evaluate(() => window.lumoFirstFrameAt);
    if (game.errors().length) throw new Error("the page logged errors:\n" + game.errors().join("\n"));
    await game.page.close();
    return at;
  };
  const online = [], offline = [];
  const port = new URL(server.url).port;
  for (let i = 0; i < 3; ++i) {
    online.push(await start());
    await server.close();
    await context.setOffline(true);
    offline.push(await start());
    await context.setOffline(false);
    server = await serve(WEB, bareFiles, port);
  }
  await context.close();
  return [
    { name: "WebOnlineSecondStart", real_time: median(online), cpu_time: median(online), time_unit: "ms" },
    { name: "WebOfflineSecondStart", real_time: median(offline), cpu_time: median(offline), time_unit: "ms" },
  ];
}

const onlyBusy = process.argv.includes("--busy");
try {
  if (!onlyBusy) rows.push(...(await firstVisitRows()), ...(await secondStartRows()));

  const loads = [];
  for (let i = 0; i < (onlyBusy ? 0 : 5); ++i) {
    const { context, game } = await newGame();
    await game.load(server.url);
    loads.push(await game.page.evaluate(() => window.lumoFirstFrameAt));
    await context.close();
  }
  loads.sort((a, b) => a - b);
  if (!onlyBusy) rows.push({ name: "WebFirstFrame", real_time: loads[2], cpu_time: loads[2], time_unit: "ms" });

  const { context, game } = await newGame();
  await game.load(server.url);
  await game.step(60);
  await game.tap(await game.waitForNode("node", "Btn_play"));
  await game.waitForNode("node", "achievement_icon");
  await game.step(40);
  await game.tap(await game.waitForNode("node", "achievement_icon"));
  await game.step(120);  // the dialog's timeline has played
  const rowsShown = (await game.shown()).filter((n) => n.what === "images/AchievementLayer/ClearBg.png");
  if (rowsShown.length < 2) throw new Error("the achievements list shows no rows");
  const row = rowsShown[1];
  // Pressed on the second row's left part (no button there), then moved every frame: up the list by
  // 4 CSS pixels a frame for 60 frames and back, never past its top.
  await game.page.evaluate(({ x, y }) => {
    const canvas = document.getElementById("canvas");
    const at = (dy) => ({ clientX: x, clientY: y + dy, button: 0, buttons: 1, bubbles: true });
    canvas.dispatchEvent(new MouseEvent("mousedown", at(0)));
    let n = 0;
    const move = () => {
      const phase = n++ % 120;
      window.dispatchEvent(new MouseEvent("mousemove", at(-4 * (phase < 60 ? phase : 120 - phase))));
      requestAnimationFrame(move);
    };
    requestAnimationFrame(move);
  }, { x: row.x + row.w * 0.2, y: row.y + row.h / 2 });
  await game.step(30);
  const moved = (await game.shown()).filter((n) => n.what === "images/AchievementLayer/ClearBg.png");
  if (moved[1]?.y === row.y) throw new Error("the drag does not scroll the achievements list");
  const busy = await perFrame(() => game.page.evaluate(() => Module._lumoFramesDrawn()),
                              () => game.page.evaluate(() => ({ ms: Module.lumoWorkMs, frames: Module.lumoWorkFrames })));
  if (game.errors().length) throw new Error("the page logged errors:\n" + game.errors().join("\n"));
  const canvas = await game.page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { w: r.width, h: r.height };
  });
  await context.close();
  rows.push({ name: "WebBusyFrame", ...busy });

  const bare = await browser.newContext(pageOptions);
  const page = await bare.newPage();
  await page.goto(`${server.url}bare_fill.html?w=${canvas.w}&h=${canvas.h}`);
  await page.waitForFunction(() => window.bareFrames > 30);
  rows.push({ name: "WebBareFill", ...(await perFrame(() => page.evaluate(() => window.bareFrames))) });
  await bare.close();
} finally {
  await browser.close();
  await server.close();
}
console.log(JSON.stringify(rows));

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
// - the size of build/web.
//   node tests/web/bench.mjs   (prints [] where no Chromium or no build/web is found)
import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";

import { chromiumArgs, findChromium, LumoPage, REPO, serve, WEB } from "./lumo_page.mjs";

const kMeasureSeconds = 5;

const chromiumPath = findChromium();
let files = [];
try {
  files = readdirSync(WEB).filter((f) => statSync(join(WEB, f)).isFile());
} catch {}
if (!chromiumPath || !files.includes("lumo.wasm")) {
  console.error(chromiumPath ? "web bench: no build/web (./lumo web)" : "web bench: no Chromium on this machine");
  console.log("[]");
  process.exit(0);
}
const rows = [];
const bytes = files.reduce((sum, f) => sum + statSync(join(WEB, f)).size, 0);
rows.push({ name: "WebDownload", megabytes: bytes / 1e6 });

const { chromium } = await import("playwright-core");
const server = await serve(WEB, { "bare_fill.html": join(REPO, "tests", "web", "bare_fill.html") });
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

try {
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const { context, game } = await newGame();
    await game.load(server.url);
    loads.push(await game.page.evaluate(() => window.lumoFirstFrameAt));
    await context.close();
  }
  loads.sort((a, b) => a - b);
  rows.push({ name: "WebFirstFrame", real_time: loads[2], cpu_time: loads[2], time_unit: "ms" });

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

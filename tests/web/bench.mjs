// The web build's benchmarks, as JSON rows for tools/bench_table.py: page load to the first frame from
// a local server (median of 5 loads, each in a fresh browser context: nothing cached), the CPU time of a
// frame's own work (the game's code and its WebGL calls) on the busiest screen (achievements over the
// stage list) over 240 frames, beside the whole renderer thread's time from the DevTools protocol (which
// includes waiting for SwiftShader, the CPU stand-in for a GPU, to draw), and the size of build/web.
//   node tests/web/bench.mjs   (prints [] where no Chromium or no build/web is found)
import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";

import { chromiumArgs, findChromium, LumoPage, serve, WEB } from "./lumo_page.mjs";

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
const server = await serve();
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs() });
const newGame = async () => {
  const context = await browser.newContext({ viewport: { width: 450, height: 710 }, deviceScaleFactor: 2,
                                             hasTouch: true });
  return { context, game: new LumoPage(await context.newPage()) };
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
  const cdp = await context.newCDPSession(game.page);
  await cdp.send("Performance.enable");
  const sample = async () => ({
    frames: await game.frames(),
    task: (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value,
    ...(await game.page.evaluate(() => ({ work: Module.lumoWorkMs, workFrames: Module.lumoWorkFrames }))),
  });
  const before = await sample();
  await game.step(240);
  const after = await sample();
  const own = (after.work - before.work) / (after.workFrames - before.workFrames);
  rows.push({ name: "WebFrameCpu", real_time: own, cpu_time: own, time_unit: "ms" });
  // The whole renderer thread, which here also waits for SwiftShader to draw the frame on the CPU.
  const thread = ((after.task - before.task) * 1000) / (after.frames - before.frames);
  rows.push({ name: "WebFrameRendererThread", real_time: thread, cpu_time: thread, time_unit: "ms" });
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
console.log(JSON.stringify(rows));

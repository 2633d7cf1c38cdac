// The web build in Debian's Chromium, headless: a local server for build/web, the browser, and what a
// player does on the page (taps on what the game shows). Shared by the browser test and the benchmarks.
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";

export const REPO = resolve(new URL("../..", import.meta.url).pathname);
export const WEB = process.env.LUMO_WEB_DIR || join(REPO, "build", "web");

// The chromium on PATH, or null.
export function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      const path = execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
      if (path) return path;
    } catch {}
  }
  return null;
}

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".bin": "application/octet-stream",
};

// A static server for `root` on 127.0.0.1 (`port`, or a free one), with `extra` files served by name
// beside it ({ "bare_fill.html": path }). Resolves to { url, close, setRoot, served, hold }: setRoot
// serves another folder at the same address (a new build deployed); served counts the requests of
// each path; hold(pattern) keeps the answers to matching paths back until the function it returns
// is called (a slow link for one file, whoever asks: the page or its service worker).
export function serve(root = WEB, extra = {}, port = 0) {
  const served = new Map();
  const holds = [];
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^\/+/, "");
    served.set(path, (served.get(path) || 0) + 1);
    for (const h of holds) if (h.pattern.test(path)) await h.released;
    const listed = Object.hasOwn(extra, path);
    const file = listed ? extra[path] : join(root, path || "index.html");
    if ((!listed && !file.startsWith(root)) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": kTypes[extname(file)] || "application/octet-stream" });
    createReadStream(file).pipe(res);
  });
  const hold = (pattern) => {
    let release;
    holds.push({ pattern, released: new Promise((done) => { release = done; }) });
    return release;
  };
  return new Promise((ok) => server.listen(port, "127.0.0.1", () => ok({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
    setRoot: (dir) => { root = dir; },
    served,
    hold,
  })));
}

// SwiftShader through ANGLE stands in for a GPU, with GPU compositing on as in a player's browser
// (with --use-gl=swiftshader Chromium treats the GPU as blocklisted and composites every canvas frame
// in software, in the page's own process).
export function chromiumArgs() {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
                "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

// A browser with its own fresh profile folder; reopen() starts it again on the same profile, as a
// player closing and reopening the browser would.
// LUMO_WEB_VIEWPORT=WxH@SCALE sets the page's size (default 450x710@2, a phone's density).
export function viewport() {
  const m = /^(\d+)x(\d+)@([\d.]+)$/.exec(process.env.LUMO_WEB_VIEWPORT || "");
  return m ? { viewport: { width: +m[1], height: +m[2] }, deviceScaleFactor: +m[3] }
           : { viewport: { width: 450, height: 710 }, deviceScaleFactor: 2 };
}

export async function openBrowser(executablePath, options = {}) {
  const { chromium } = await import("playwright-core");
  const profile = mkdtempSync(join(tmpdir(), "lumo-chromium-"));
  const launch = () => chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args: chromiumArgs(),
    ...viewport(), hasTouch: true, ...options,
  });
  const session = { context: await launch(), profile };
  session.reopen = async () => {
    await session.context.close();
    session.context = await launch();
  };
  session.close = async () => {
    await session.context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return session;
}

// One page of the game with its console watched.
export class LumoPage {
  constructor(page) {
    this.page = page;
    this.console = [];
    page.on("console", (m) => this.console.push({ type: m.type(), text: m.text() }));
    page.on("pageerror", (e) => this.console.push({ type: "error", text: "page error: " + e.message }));
  }

  errors() {
    return this.console.filter((m) => m.type === "error").map((m) => m.text);
  }

  async load(url) {
    await this.page.goto(url);
    await this.page.waitForFunction(() => window.lumoFirstFrameAt !== undefined, null, { timeout: 30000 });
  }

  async frames() {
    return this.page.evaluate(() => Module._lumoFrames());
  }

  // Lets `n` frames pass.
  async step(n = 1) {
    const start = await this.frames();
    await this.page.waitForFunction((until) => Module._lumoFrames() >= until, start + n, { timeout: 30000 });
  }

  // What shows: [{ kind: "label" | "sprite" | "node", what, x, y, w, h }] in the page's CSS pixels
  // (the canvas stands where the window centres it), drawing order.
  async shown() {
    const [text, left, top] = await this.page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return [Module.UTF8ToString(Module._lumoShownNodes()), r.left, r.top];
    });
    return text.split("\n").filter(Boolean).map((line) => {
      const [kind, what, box] = line.split("\t");
      const [x, y, w, h] = box.split(" ").map(Number);
      return { kind, what, x: x + left, y: y + top, w, h };
    });
  }

  // The message box on top: { text, ok: box of its OK button in the page }, or null.
  async messageBox() {
    const [line, left, top] = await this.page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return [Module.UTF8ToString(Module._lumoMessageBox()), r.left, r.top];
    });
    if (!line) return null;
    const [text, box] = line.split("\t");
    const [x, y, w, h] = box.split(" ").map(Number);
    return { text, ok: { x: x + left, y: y + top, w, h } };
  }

  // Frames until something shown matches `match`, which gets the list; at most `seconds`.
  async waitFor(match, what, seconds = 10) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const found = match(await this.shown());
      if (found) return found;
      if (Date.now() > end) throw new Error(`the game never showed ${what}`);
      await this.step(2);
    }
  }

  async waitForNode(kind, what, seconds) {
    const test = typeof what === "function" ? what : (w) => w === what;
    return this.waitFor((list) => list.find((n) => n.kind === kind && test(n.what) && n.w > 0), `${kind} ${what}`,
                        seconds);
  }

  // Frames until the title screen stands alone: its layout slid in and the studio's logo hidden.
  async waitForTitleAlone() {
    await this.waitForNode("node", "Btn_play");
    await this.step(60);
    await this.waitFor((list) => !list.some((n) => n.what.endsWith("StartScene/LogoPic.png")), "the title alone");
  }

  // A finger on the middle of a box.
  async tap(box) {
    await this.page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);
    await this.step(2);
  }

  async click(box) {
    await this.page.mouse.click(box.x + box.w / 2, box.y + box.h / 2);
    await this.step(2);
  }

  // From the title to the board of the first stage's quest `n` (1-based) and on to its result
  // dialog, the answer's tiles tapped (or clicked) in turn; `letters` from answerLetters.
  async clearQuest(n, letters, { mouse = false } = {}) {
    const press = (box) => (mouse ? this.click(box) : this.tap(box));
    await this.waitForTitleAlone();
    await press(await this.waitForNode("node", "Btn_play"));
    await this.waitForNode("sprite", (p) => p.includes("StageBtn1."));
    await this.step(30);
    await press(await this.waitForNode("sprite", (p) => p.includes("StageBtn1.")));
    await this.waitForNode("sprite", (p) => p.startsWith("images/QuestThumb/"));
    await this.step(30);
    const thumbs = (await this.shown()).filter((x) => x.kind === "sprite" && x.what.startsWith("images/QuestThumb/"));
    await press(thumbs[n - 1]);
    const canvas = await this.canvasPlace();
    const boardTop = canvas.y + canvas.h * 0.55;
    await this.waitFor((list) => list.some((x) => x.kind === "label" && x.what === letters[0] && x.y > boardTop),
                       "the board's letter tiles");
    await this.step(30);
    for (const letter of letters) {
      const tile = (await this.shown()).find((x) => x.kind === "label" && x.what === letter && x.y > boardTop);
      if (!tile) throw new Error(`no tile shows ${letter}`);
      await press(tile);
    }
    await this.waitForNode("node", "Btn_next");
  }

  // Where the canvas stands in the window: its box, its drawing buffer, the window and the page's
  // scroll size, in CSS pixels.
  async canvasPlace() {
    return this.page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      const page = document.scrollingElement || document.documentElement;
      return { x: r.left, y: r.top, w: r.width, h: r.height, pixelsW: c.width, pixelsH: c.height,
               ratio: devicePixelRatio, windowW: innerWidth, windowH: innerHeight,
               scrollW: page.scrollWidth, scrollH: page.scrollHeight };
    });
  }
}

// The answer letters of quest `m` (1-based, over all stages) in the content folder of `code`, as the
// board expects them: three rows a quest, the cells of its two answer rows, special marks left out.
const kMarks = new Set(["_", "、", "・", "＆", "：", "．", "－", "@S", "。", "…", "，", "？", "！", "／", "@", "～",
                        "@T", "@M"]);
export function answerLetters(assetRoot, code, m) {
  const rows = readFileSync(join(assetRoot, "data", code, "QuestDataNormal.csv"), "utf8")
    .split(/\r?\n/).filter((line) => line.length > 0);
  const cells = [rows[3 * (m - 1) + 1], rows[3 * (m - 1) + 2]].flatMap((row) => (row || "").split(","));
  const letters = cells.filter((c) => c && !kMarks.has(c));
  if (!letters.length) throw new Error(`quest ${m} has no letters in data/${code}/QuestDataNormal.csv`);
  return letters;
}

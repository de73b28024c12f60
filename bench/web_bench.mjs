// The page's figures, each beside its floor or its target, measured in one run in Debian's
// chromium, headless, from a local server: the size it sends, its first result after
// navigation, one Compute, and a 10^4-point table. Runs are shuffled between what is measured
// and its floor; median, min and max of each.
// Usage: node web_bench.mjs WEB_DIR WEB_COMMANDS RUNS
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";

const require = createRequire(path.resolve("tests/web/package.json"));
const { chromium } = require("playwright-core");
const [webDir, webCommands, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 21);
const root = path.resolve(webDir);

const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(root, f)), { level: 9 }).length;
const sent = gz("calvoro-core.wasm") + gz("calvoro-core.js");
console.log(`page: wasm + JS ${(sent / 1024).toFixed(1)} KB gzipped (target 100 KB): ${(sent / 102400).toFixed(2)} of the target`);

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm", ".svg": "image/svg+xml" };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://x").pathname;
  // The floor of a first paint: a page of one paragraph and no script, from the same server.
  if (url === "/floor.html") {
    res.writeHead(200, { "Content-Type": "text/html" }).end("<!doctype html><title>floor</title><p id=p>25</p>");
    return;
  }
  const file = path.join(root, url.endsWith("/") ? url + "index.html" : url);
  if (!file.startsWith(root) || !fs.existsSync(file)) { res.writeHead(404).end(); return; }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" }).end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.CALVORO_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  chromiumSandbox: process.getuid?.() !== 0,
});

const stats = (xs) => { const s = [...xs].sort((a, b) => a - b); return { median: s[s.length >> 1], min: s[0], max: s.at(-1) }; };
const line = (what, xs, unit, floor) => {
  const m = stats(xs), f = floor && stats(floor);
  const ratio = f ? `: ${(m.median / f.median).toFixed(2)}x ${floorName(floor)}` : "";
  console.log(`page: ${what} median ${m.median.toFixed(2)} ${unit} (min ${m.min.toFixed(2)}, max ${m.max.toFixed(2)})${ratio}`);
};
const names = new Map();
const floorName = (f) => names.get(f);

// First result after navigation, against the first paint of the floor page, shuffled.
const first = [], paint = [];
names.set(paint, "the floor, a page of one paragraph painted");
const order = [...Array(2 * runs).keys()].map((i) => i % 2).sort(() => Math.random() - 0.5);
for (const which of order) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const t0 = Date.now();
  if (which === 0) {
    await page.goto(origin + "/");
    await page.waitForSelector("html[data-ready=true]", { state: "attached" });
    await page.fill("#Text1", "300");
    await page.selectOption("#Combo2", "Water");
    await page.press("#Text1", "Enter");
    await page.waitForFunction(() => document.querySelector("#Text3").value !== "");
    first.push(Date.now() - t0);
  } else {
    await page.goto(origin + "/floor.html");
    await page.waitForSelector("#p");
    paint.push(Date.now() - t0);
  }
  await context.close();
}
line("first result after navigation (target 300 ms)", first, "ms", paint);

// One Compute and a 10^4-point table in the page, against the same entry points natively.
const context = await browser.newContext();
const page = await context.newPage();
await page.goto(origin + "/");
await page.waitForSelector("html[data-ready=true]", { state: "attached" });
await page.fill("#Text1", "80");
await page.selectOption("#Combo1", "Celsius");
await page.selectOption("#Combo2", "Water");
await page.check("input[name=by][value=points]");
await page.fill("#from", "0.02");
await page.fill("#to", "119.98");
await page.fill("#points", "10000");
const press = [], form = [], table = [], nativePress = [], nativeTable = [];
names.set(nativePress, "the floor, the same press natively (web_commands)");
names.set(nativeTable, "the floor, the same table natively (web_commands)");
const native = (what, n) => Number(spawnSync(webCommands, { input: JSON.stringify(["bench", what, String(n)]) + "\n", encoding: "utf8" }).stdout);
for (const which of [...Array(2 * runs).keys()].map((i) => i % 2).sort(() => Math.random() - 0.5)) {
  if (which === 0) {
    // 2000 presses of Compute through the form, results written, in one go.
    // The core's press, as the form makes it: texts in, the answer's JSON out and read.
    press.push(await page.evaluate(() => {
      const core = window.calvoroCore;
      const t0 = performance.now();
      for (let i = 0; i < 20000; ++i) {
        JSON.parse(core.ccall("calvoro_compute", "string", ["string", "string", "string"], ["80", "Celsius", "Water"]));
      }
      return (performance.now() - t0) * 1e6 / 20000;
    }) / 1000);
    form.push(await page.evaluate(() => {
      const f = document.querySelector("#press");
      const t0 = performance.now();
      for (let i = 0; i < 2000; ++i) f.requestSubmit();
      return (performance.now() - t0) * 1e6 / 2000;
    }) / 1000);
    nativePress.push(native("compute", 20000) / 1000);
  } else {
    table.push(await page.evaluate(() => {
      const t0 = performance.now();
      document.querySelector("#range").requestSubmit();
      void document.body.offsetHeight;
      return performance.now() - t0;
    }));
    nativeTable.push(native("table", 3) / 1e6);
  }
}
const ok = await page.$eval("#table-status", (s) => s.textContent);
if (!ok.startsWith("10000 rows")) throw new Error("the table was not made: " + ok);
line("one Compute in the core (target 5x native)", press, "µs", nativePress);
line("one Compute through the form, its eight results written", form, "µs", nativePress);
line("a 10^4-point table, computed, written, parsed, laid out and plotted (target 100 ms)", table, "ms", nativeTable);
await browser.close();
server.close();

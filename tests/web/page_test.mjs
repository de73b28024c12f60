// The page in Debian's chromium, headless, driven as its users drive it: typed presses against
// the native build's texts, the keyboard alone, the messages, a table and its CSV download
// against calvoro-table, the plot, axe-core at WCAG 2.1 AA, a phone's width and 200% zoom,
// the page of one file opened from disk, and no request leaving the page.
// Usage: node page_test.mjs WEB_DIR WEB_COMMANDS CALVORO_TABLE SHOTS_DIR [PRESSES]
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

import { commandsFor, nativeAnswers } from "./commands.mjs";

const [webDir, webCommands, table, shots, pressArg] = process.argv.slice(2);
const typedPresses = Number(pressArg ?? 2000);
const require = createRequire(import.meta.url);
fs.mkdirSync(shots, { recursive: true });

// A static server on a free loopback port, as any static host serves the folder; it counts
// what is asked of it.
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".png": "image/png" };
const served = [];
const root = path.resolve(webDir);
const server = http.createServer((req, res) => {
  const name = path.join(root, decodeURIComponent(new URL(req.url, "http://x").pathname));
  served.push(req.url);
  const file = name.endsWith("/") ? path.join(name, "index.html") : name;
  if (!file.startsWith(root) || !fs.existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
  res.end(fs.readFileSync(file));
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const origin = `http://127.0.0.1:${server.address().port}`;

const executablePath = process.env.CALVORO_CHROMIUM ||
  execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "calvoro-chromium-"));
const browser = await chromium.launch({
  executablePath,
  // Without these the browser reaches for Google's hosts, which a closed network refuses.
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
  chromiumSandbox: process.getuid?.() !== 0,
});

let failures = 0;
async function check(name, body) {
  try {
    const note = await body();
    console.log("ok   " + name + (note ? ": " + note : ""));
  } catch (e) {
    ++failures;
    console.log("FAIL " + name + ": " + (e.stack ?? e));
  }
}
function expect(condition, what) {
  if (!condition) throw new Error(what);
}

async function open(options = {}, url = origin + "/") {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  const page = await context.newPage();
  const requests = [];
  page.on("request", (r) => requests.push({ url: r.url(), afterLoad: page.loaded === true }));
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  await page.goto(url);
  await page.waitForSelector("html[data-ready=true]", { state: "attached" });
  page.loaded = true;
  return { context, page, requests, errors };
}

const results = (page) => page.$$eval(".results output", (os) => os.map((o) => o.value));
const message = (page) => page.$eval("#message", (m) => m.textContent);
async function press(page, text, unit, fluid) {
  await page.fill("#Text1", text);
  await page.selectOption("#Combo1", unit);
  await page.selectOption("#Combo2", fluid);
  await page.press("#Text1", "Enter");
}

const pageTexts = JSON.parse(nativeAnswers(spawnSync, webCommands, [["page"]])[0]);

await check("typed presses give the native build's texts", async () => {
  const { context, page, errors } = await open();
  // Only what the form can hold: the units and fluids it lists.
  const calls = commandsFor(pageTexts, 7).presses(typedPresses, true);
  const expected = nativeAnswers(spawnSync, webCommands, calls);
  let shown = 0;
  for (let i = 0; i < calls.length; ++i) {
    const [, text, unit, fluid] = calls[i];
    await press(page, text, unit, fluid);
    const want = JSON.parse(expected[i].split("\t")[0]);
    const got = await results(page);
    const said = await page.waitForFunction((m) => document.querySelector("#message").textContent === m,
      want.message ?? "", { timeout: 5000 }).then(() => true, () => false);
    expect(said, `${JSON.stringify(calls[i])}: message ${JSON.stringify(await message(page))}, not ${JSON.stringify(want.message)}`);
    if (want.results) {
      expect(JSON.stringify(got) === JSON.stringify(want.results),
        `${JSON.stringify(calls[i])}: ${JSON.stringify(got)}, not ${JSON.stringify(want.results)}`);
      ++shown;
    } else {
      expect(got.every((t) => t === ""), `${JSON.stringify(calls[i])}: results left beside the message`);
    }
  }
  expect(errors.length === 0, errors.join("\n"));
  await context.close();
  return `${calls.length} presses, ${shown} with results, the rest with the window's message`;
});

await check("the keyboard alone: Tab, arrows and Enter", async () => {
  const { context, page } = await open();
  const order = [];
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press("Tab");
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
  }
  // A link in the header comes first; then the form in its order.
  expect(order.slice(1).join(",") === "Combo2,Text1,Combo1", "Tab order " + order.join(","));
  await page.focus("#Combo2");
  for (let i = 0; i < 2; ++i) await page.keyboard.press("ArrowDown");  // Air, then Water
  await page.keyboard.press("Tab");
  await page.keyboard.press("Control+A");
  await page.keyboard.type("80");
  await page.keyboard.press("Tab");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("ArrowUp");  // Kelvin to Fahrenheit to Celsius
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  await page.keyboard.press("Enter");
  const got = await results(page);
  expect(await page.$eval("#Combo2", (s) => s.value) === "Water", "fluid " + await page.$eval("#Combo2", (s) => s.value));
  expect(await page.$eval("#Combo1", (s) => s.value) === "Celsius", "unit " + await page.$eval("#Combo1", (s) => s.value));
  expect(got[0] === "971.2103647", "density " + got[0]);
  expect(outline !== "none", "no focus ring on the unit box");
  await page.keyboard.press("Tab");
  expect(await page.evaluate(() => document.activeElement.id) === "Command1", "Compute after the unit");
  await page.keyboard.press("Enter");
  expect((await results(page))[0] === "971.2103647", "Enter on Compute");
  await context.close();
  return "Water at 80 °C: " + got[0] + " kg/m^3";
});

await check("the messages, spoken as alerts, and the results as a status", async () => {
  const { context, page } = await open();
  await press(page, "80", "Celsius", "Water");
  await press(page, "0", "Celsius", "Water");
  await page.waitForFunction(() => document.querySelector("#message").textContent !== "");
  const m = await message(page);
  expect(m === "Value is out of range. Should be betwen 273.16K and 393.16K.", m);
  expect((await results(page)).every((t) => t === ""), "results beside the message");
  await press(page, "warm", "Celsius", "Water");
  await page.waitForFunction(() => document.querySelector("#message").textContent.startsWith("Temperature"));
  const roles = await page.evaluate(() => [document.querySelector("#message").getAttribute("role"),
    document.querySelector("#results").getAttribute("role")]);
  expect(roles.join() === "alert,status", roles.join());
  // Each result is read with its caption and its unit in words.
  await press(page, "80", "Celsius", "Water");
  const snapshot = await page.locator("#results").ariaSnapshot();
  expect(snapshot.includes("kilograms per cubic metre") && snapshot.includes("Density:"), snapshot);
  // Compute with no fluid chosen: the browser asks for one, and moves there.
  await page.goto(page.url());
  await page.waitForSelector("html[data-ready=true]", { state: "attached" });
  await page.press("#Text1", "Enter");
  const asked = await page.evaluate(() => [document.activeElement.id, document.querySelector("#Combo2").validationMessage]);
  expect(asked[0] === "Combo2" && asked[1] !== "", "no fluid: " + asked.join(" "));
  const labelled = await page.$$eval("input, select", (all) => all.every((e) => e.labels.length > 0 || e.getAttribute("aria-label")));
  expect(labelled, "an input without a label");
  await context.close();
  return m;
});

let tableFigures = "";
await check("a table, its CSV download and its plot", async () => {
  const { context, page } = await open();
  await page.check("input[name=fluid][value=air]");
  await page.fill("#from", "-20");
  await page.fill("#to", "105");
  await page.fill("#step", "2.5");
  await page.selectOption("#outside", "empty");
  await page.click("#make");
  await page.waitForSelector("#table-out:not([hidden])");
  const command = await page.$eval("#command", (c) => c.textContent);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
  const saved = fs.readFileSync(await download.path());
  const words = command.split(" ");
  const real = spawnSync(table, words.slice(1));
  expect(real.status === 0 && real.stdout.equals(saved), "the CSV is not calvoro-table's for " + command);
  const rows = saved.toString().split("\r\n").length - 2;
  // Only the rows in view are laid out; the table says how many it has, and scrolled to its
  // end shows the last.
  const count = await page.$eval("#table", (t) => Number(t.getAttribute("aria-rowcount")));
  expect(count === rows + 1, `the table says ${count} rows, the CSV has ${rows + 1}`);
  await page.$eval(".table-scroll", (s) => { s.scrollTop = s.scrollHeight; });
  const lastLine = saved.toString().split("\r\n").at(-2);
  await page.waitForFunction((want) => [...document.querySelectorAll("#table tbody tr:not(.spacer)")]
    .some((tr) => [...tr.cells].map((c) => c.textContent).join(",") === want), lastLine);
  // Water's line breaks where its rows are empty; air's is whole.
  const lines = await page.$$eval("#plot polyline", (ls) => ls.map((l) => [l.dataset.fluid, l.getAttribute("points").trim().split(/\s+/).length]));
  const water = lines.filter(([f]) => f === "Water").reduce((n, [, k]) => n + k, 0);
  const air = lines.filter(([f]) => f === "Air");
  expect(air.length === 1 && air[0][1] === 51, "air's line " + JSON.stringify(air));
  const waterRows = saved.toString().split("\r\n").filter((l) => l.startsWith("Water,") && !l.endsWith(",,,,,,,,")).length;
  expect(water === waterRows, `water's line has ${water} points, its table ${waterRows}`);
  await page.selectOption("#plotted", { label: "cp (J/(kg*K))" });
  const caption = await page.$eval("#plot-caption", (c) => c.textContent);
  expect(caption.startsWith("cp (J/(kg*K))"), caption);
  await page.screenshot({ path: path.join(shots, "table.png"), fullPage: true });
  // 10^4 points in the page: the table computed, written, parsed, laid out and plotted.
  await page.uncheck("input[name=fluid][value=air]");
  await page.check("input[name=by][value=points]");
  await page.fill("#from", "0.02");
  await page.fill("#to", "119.98");
  await page.fill("#points", "10000");
  const times = [];
  for (let i = 0; i < 7; ++i) {
    times.push(await page.evaluate(() => {
      const t0 = performance.now();
      document.querySelector("#range").requestSubmit();
      void document.body.offsetHeight;
      return performance.now() - t0;
    }));
  }
  times.sort((a, b) => a - b);
  tableFigures = `10^4-point table in the page: median ${times[3].toFixed(1)} ms, min ${times[0].toFixed(1)}, max ${times[6].toFixed(1)}`;
  await context.close();
  return `${rows} rows, the same bytes as: ${command}`;
});

await check("axe-core finds nothing at WCAG 2.1 AA, with results, a message and a table", async () => {
  const { context, page } = await open({ bypassCSP: true });
  await press(page, "80", "Celsius", "Water");
  await page.click("#make");
  await page.waitForSelector("#table-out:not([hidden])");
  await press(page, "0", "Celsius", "Water");
  await page.addScriptTag({ path: require.resolve("axe-core/axe.min.js") });
  const found = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] } }));
  const violations = found.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", "));
  expect(violations.length === 0, violations.join("\n"));
  await context.close();
  return `${found.passes.length} rules pass`;
});

await check("a phone 360 pixels wide, and 200% zoom, need no sideways scrolling", async () => {
  const notes = [];
  for (const [name, options] of [["phone", { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
    ["zoom200", { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 }],
    ["desktop", { viewport: { width: 1100, height: 900 } }]]) {
    const { context, page } = await open(options);
    await press(page, "80", "Celsius", "Water");
    await page.click("#make");
    await page.waitForSelector("#table-out:not([hidden])");
    const wide = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    expect(wide <= 0, `${name}: ${wide} px wider than the screen`);
    // No text clipped: every result, caption and button shows its whole text.
    const clipped = await page.$$eval("output, dt, button, label, .unit", (all) =>
      all.filter((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).display !== "contents").map((e) => e.id || e.textContent));
    expect(clipped.length === 0, `${name}: clipped ${clipped.join(", ")}`);
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(shots, name + ".png"), fullPage: name !== "desktop" });
    notes.push(name);
    await context.close();
  }
  return notes.join(", ");
});

await check("the page of one file works opened from disk, and asks for nothing", async () => {
  const { context, page, requests, errors } = await open({}, pathToFileURL(path.resolve(webDir, "calvoro.html")).href);
  await press(page, "80", "Celsius", "Water");
  expect((await results(page))[0] === "971.2103647", "no result");
  const others = requests.filter((r) => !r.url.startsWith("file:") && !r.url.startsWith("data:"));
  expect(others.length === 0, others.map((r) => r.url).join(", "));
  expect(errors.length === 0, errors.join("\n"));
  await context.close();
  return "from " + path.resolve(webDir, "calvoro.html");
});

let loadFigures = "";
await check("no request leaves the page, and none follows its load", async () => {
  const { context, page, requests } = await open();
  await press(page, "80", "Celsius", "Water");
  await page.click("#make");
  await page.waitForSelector("#table-out:not([hidden])");
  const away = requests.filter((r) => !r.url.startsWith(origin) && !r.url.startsWith("blob:"));
  expect(away.length === 0, away.map((r) => r.url).join(", "));
  const after = requests.filter((r) => r.afterLoad);
  expect(after.length === 0, after.map((r) => r.url).join(", "));
  await context.close();
  // The first result after navigation: the page loaded, and one press computed.
  const firsts = [];
  for (let i = 0; i < 7; ++i) {
    const c = await browser.newContext();
    const p = await c.newPage();
    const t0 = Date.now();
    await p.goto(origin + "/");
    await p.waitForSelector("html[data-ready=true]", { state: "attached" });
    await press(p, "300", "Kelvin", "Water");
    await p.waitForFunction(() => document.querySelector("#Text3").value !== "");
    firsts.push(Date.now() - t0);
    await c.close();
  }
  firsts.sort((a, b) => a - b);
  loadFigures = `first result after navigation: median ${firsts[3]} ms, min ${firsts[0]}, max ${firsts[6]}`;
  return `${requests.length} requests, all to ${origin}, all before the load ended`;
});

await browser.close();
server.close();
fs.rmSync(userDataDir, { recursive: true, force: true });
if (tableFigures) console.log("     " + tableFigures);
if (loadFigures) console.log("     " + loadFigures);
console.log(failures === 0 ? "all browser checks passed" : `${failures} browser checks failed`);
process.exit(failures === 0 ? 0 : 1);

// The page's core as WebAssembly under node against the same entry points built natively:
// random presses of Compute (typed text, unit, fluid), every double and every text, and
// random tables, whose CSV must also be what calvoro-table writes for the command the page
// shows. Usage: node --no-experimental-fetch same_as_native.mjs WEB_DIR WEB_COMMANDS
//   CALVORO_TABLE [PRESSES [SEED]]
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";

import { commandsFor, nativeAnswers } from "./commands.mjs";

const [webDir, native, table, pressArg, seedArg] = process.argv.slice(2);
const presses = Number(pressArg ?? 100000);

const core = await createRequire(import.meta.url)(path.resolve(webDir, "calvoro-core.js"))();
const page = JSON.parse(core.ccall("calvoro_page", "string", [], []));
const generate = commandsFor(page, seedArg ?? 20261231);
const commands = generate.presses(presses);
// And tables whose ends carry blanks, which calvoro-table leaves out of the rows' texts.
const tables = [...generate.tables(400),
  ["table", "water", "Celsius", " 10 ", "\t20", "", "3", "refuse"],
  ["table", "air,helium", "Kelvin", " 250", "300 ", "10", "", "empty"]];
const all = [...commands, ...tables];

const expected = nativeAnswers(spawnSync, native, all);

const s = (name, ...args) => core.ccall(name, "string", args.map(() => "string"), args);
let mismatches = 0, compared = 0, csvChecked = 0, refusedAlike = 0;
const fail = (what) => { if (++mismatches <= 10) console.log("MISMATCH " + what); };
all.forEach((c, i) => {
  let got;
  if (c[0] === "compute") {
    got = s("calvoro_compute", ...c.slice(1)) + "\t" + s("calvoro_last_doubles");
  } else {
    const answer = s("calvoro_table", ...c.slice(1));
    got = answer + "\t" + JSON.stringify(s("calvoro_table_csv"));
  }
  ++compared;
  if (got !== expected[i]) fail(JSON.stringify(c) + "\n  wasm:   " + got.slice(0, 300) + "\n  native: " + expected[i].slice(0, 300));
});

// The tables against calvoro-table itself, run with the words of the command the page shows.
function words(command) {
  const out = [];
  for (const m of command.matchAll(/'((?:[^']|'\\'')*)'|(\S+)/g)) {
    out.push(m[1] !== undefined ? m[1].replace(/'\\''/g, "'") : m[2]);
  }
  return out;
}
for (const c of tables) {
  const answer = JSON.parse(s("calvoro_table", ...c.slice(1)));
  if (answer.message) {
    // A refusal of the page is one of calvoro-table's too, where a table could be asked for.
    continue;
  }
  const argv = words(answer.command);
  const real = spawnSync(table, argv.slice(1), { maxBuffer: 1 << 30 });
  const csv = Buffer.from(s("calvoro_table_csv"), "utf8");
  if (real.status !== 0 || !real.stdout.equals(csv)) {
    fail("calvoro-table " + JSON.stringify(argv) + " status " + real.status + " " + real.stderr);
  } else {
    ++csvChecked;
  }
}
// A request the page refuses for a point outside an interval is refused by calvoro-table.
for (const c of tables) {
  const answer = JSON.parse(s("calvoro_table", ...c.slice(1)));
  if (!answer.message || !answer.message.includes("out of range")) continue;
  const unitWord = c[2].toLowerCase();
  const argv = [c[1], "--unit", unitWord, "--from", c[3], "--to", c[4],
    ...(c[5] ? ["--step", c[5]] : ["--points", c[6]]), "--format", "csv", "--out-of-range", c[7]];
  const real = spawnSync(table, argv, { encoding: "utf8" });
  const first = real.stderr.split("\n")[0];
  if (real.status !== 1 || first !== "calvoro-table: " + answer.message) {
    fail("refusal " + JSON.stringify(argv) + ": page " + answer.message + " | calvoro-table " + first);
  } else {
    ++refusedAlike;
  }
}
console.log(`${compared} calls (${presses} presses, ${tables.length} tables): ${mismatches} mismatches; ` +
  `${csvChecked} CSVs byte for byte calvoro-table's, ${refusedAlike} refusals in its words`);
process.exit(mismatches === 0 && csvChecked > 50 && refusedAlike > 5 ? 0 : 1);

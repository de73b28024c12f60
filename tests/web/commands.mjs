// Random commands for the page, the same on every run with one seed: presses of Compute as
// people type them (and as nobody should), and requests for tables.

export function commandsFor(page, seedValue) {
  let seed = BigInt(seedValue);
  // A 64-bit linear congruential generator: the same commands on every run with one seed.
  function random() {
    seed = (seed * 6364136223846793005n + 1442695040888963407n) & 0xffffffffffffffffn;
    return Number(seed >> 11n) / 2 ** 53;
  }
  const pick = (list) => list[Math.floor(random() * list.length)];
  const int = (n) => Math.floor(random() * n);


  // Texts as people type them, and as nobody should: every form the window reads, blanks and
  // signs around them, the ends of the intervals, and texts that are no number.
  function typed() {
    const kind = int(10);
    if (kind === 0) {
      return pick(["", " ", "abc", "1,5", "25°", "nan", "inf", "-inf", "1e400", "1e-400", "+", "-", ".", "e5",
        "0x10", "1e", "--5", "٣", "２５", "25 C", "1.2.3", "\u00a025", "9".repeat(300), "-" + "1".repeat(40)]);
    }
    if (kind === 1) {
      // Beside an end of an interval, in the unit's own numbers.
      const f = page.fluids[int(page.fluids.length)];
      const k = Number(pick([f.low, f.high])) + pick([0, 0, 1e-9, -1e-9, 1e-12, -1e-12, 0.01, -0.01]);
      const u = pick(units);
      const v = u === "Celsius" ? k - 273.15 : u === "Fahrenheit" ? k * 1.8 - 459.67 : u === "Rankine" ? k * 1.8 : k;
      return String(v);
    }
    const value = -500 + random() * 2000;
    let text;
    switch (int(5)) {
      case 0: text = value.toFixed(int(13)); break;
      case 1: text = value.toExponential(int(16)); break;
      case 2: text = String(value); break;
      case 3: text = String(Math.round(value)); break;
      default: text = value.toPrecision(1 + int(20)).replace(/^(-?)0\./, "$1.");
    }
    if (int(8) === 0) text = "+" + text;
    if (int(8) === 0) text = pick([" ", "\t", "  "]) + text + pick(["", " ", "\t"]);
    return text;
  }

  const fluids = page.fluids.map((f) => f.text);
  const units = page.units.map((u) => u.text);

  // Half of the texts lie inside the fluid's interval, written in the unit's own numbers.
  function inside(fluidText, unit) {
    const f = page.fluids.find((g) => g.text === fluidText) ?? pick(page.fluids);
    const k = Number(f.low) + random() * (Number(f.high) - Number(f.low));
    const v = unit === "Celsius" ? k - 273.15 : unit === "Fahrenheit" ? k * 1.8 - 459.67 : unit === "Rankine" ? k * 1.8 : k;
    return int(2) === 0 ? String(v) : v.toFixed(int(9));
  }
  // formOnly: only the units and fluids that the page's lists hold.
  function presses(count, formOnly = false) {
    const out = [];
    const listed = page.fluids.filter((f) => f.inWindow).map((f) => f.text);
    for (let i = 0; i < count; ++i) {
      const unit = !formOnly && int(40) === 0 ? pick(["kelvin", "", "Celsius ", "C", "°C"]) : pick(units);
      const fluid = formOnly ? pick(listed)
        : int(40) === 0 ? pick([page.inputs.Combo2.initial, "water", "Water ", ""]) : pick(fluids);
      out.push(["compute", int(2) === 0 ? inside(fluid, unit) : typed(), unit, fluid]);
    }
    return out;
  }
  function tables(count) {
    const shortNames = page.fluids.map((f) => f.short);
    const out = [];
    for (let i = 0; i < count; ++i) {
      const chosen = shortNames.filter(() => random() < 0.25);
      const from = pick([typed(), String(int(400) - 100), (random() * 400).toFixed(int(4))]);
      const to = pick([typed(), String(Number(from) + int(200)), (Number(from) + random() * 100).toFixed(int(5))]);
      const byStep = random() < 0.7;
      const step = byStep ? pick(["10", "0.5", "1e-3", "-5", "0", "7.25", "abc", "1e2", "0.1", ".25"]) : "";
      const points = byStep ? "" : pick(["2", "11", "101", "1", "0", "x", "1000", "100001"]);
      out.push(["table", chosen.join(","), pick(units), from, to, step, points,
        pick(["refuse", "refuse", "skip", "empty"])]);
    }
    return out;
  }
  return { presses, tables, pick, int };
}

// The answers of the natively built entry points to the same calls, one line each.
export function nativeAnswers(spawnSync, webCommands, calls) {
  const run = spawnSync(webCommands, { input: calls.map((c) => JSON.stringify(c)).join("\n") + "\n",
    maxBuffer: 1 << 30, encoding: "utf8" });
  if (run.status !== 0) throw new Error("web_commands failed: " + run.stderr);
  return run.stdout.split("\n");
}

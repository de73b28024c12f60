// The page around the core: it fills the form from the window's own texts, hands each press
// and each table to the core, and shows what comes back as it comes.
"use strict";

(function () {
  // Colours told apart with any colour vision (Okabe and Ito), each 3:1 or more on white.
  const COLOURS = ["#0072B2", "#D55E00", "#009E73", "#CC79A7", "#7A6A00", "#56B4E9", "#E69F00",
    "#000000", "#8C564B"];
  const SVG = "http://www.w3.org/2000/svg";

  const $ = (id) => document.getElementById(id);

  function option(select, value, text) {
    const o = document.createElement("option");
    o.value = value;
    o.textContent = text;
    select.append(o);
    return o;
  }

  // A CSV text as calvoro-table writes it (RFC 4180), as rows of fields.
  function parseCsv(text) {
    if (!text.includes('"')) {
      // No field is quoted: each line splits at its commas.
      return text.split("\r\n").slice(0, -1).map((line) => line.split(","));
    }
    const rows = [];
    let row = [], field = "", quoted = false;
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
        else if (c === '"') quoted = false;
        else field += c;
      } else if (c === '"') quoted = true;
      else if (c === ",") { row.push(field); field = ""; }
      else if (c === "\r" && text[i + 1] === "\n") { row.push(field); rows.push(row); row = []; field = ""; ++i; }
      else field += c;
    }
    return rows;
  }

  function start(core) {
    const call = (name, ...args) =>
      JSON.parse(core.ccall(name, "string", args.map(() => "string"), args));
    const page = JSON.parse(core.ccall("calvoro_page", "string", [], []));

    document.querySelectorAll("[data-page]").forEach((e) => { e.textContent = page[e.dataset.page]; });

    // One temperature: the window's captions and lists.
    $("Label1").textContent = page.captions.Label1;
    $("Label2").textContent = page.captions.Label2;
    $("unit-label").textContent = page.inputs.Combo1.name;
    $("Command1").textContent = page.captions.Command1;
    $("Frame1").textContent = page.captions.Frame1;
    const temperature = $("Text1"), unit = $("Combo1"), fluid = $("Combo2");
    temperature.value = page.inputs.Text1.initial;
    temperature.maxLength = page.inputs.Text1.longest;
    for (const id of ["from", "to", "step", "points"]) $(id).maxLength = page.inputs.Text1.longest;
    for (const u of page.units) option(unit, u.text, u.text);
    unit.value = page.inputs.Combo1.initial;
    for (const u of page.units) option($("range-unit"), u.text, u.text);
    $("range-unit").value = "Celsius";
    const prompt = option(fluid, "", page.inputs.Combo2.initial);
    prompt.disabled = true;
    prompt.selected = true;
    const windowFluids = page.fluids.filter((f) => f.inWindow);
    for (const f of windowFluids) option(fluid, f.text, f.text);
    const interval = () => {
      const f = page.fluids.find((g) => g.text === fluid.value);
      $("interval").textContent = f ? f.low + " K < T < " + f.high + " K" : "";
    };
    fluid.addEventListener("change", interval);

    const list = document.querySelector(".results");
    const outputs = page.results.map((r) => {
      const row = document.createElement("div");
      row.className = "result";
      const term = document.createElement("dt");
      term.textContent = r.caption;
      term.id = "caption-" + r.box;
      const value = document.createElement("dd");
      const out = document.createElement("output");
      out.id = r.box;
      out.setAttribute("aria-labelledby", term.id);
      value.append(out);
      if (r.unit) {
        const shown = document.createElement("span");
        shown.className = "unit";
        shown.setAttribute("aria-hidden", "true");
        shown.textContent = r.unit;
        value.append(" ", shown);
      }
      // The unit as the window's screen-reader names say it, in words.
      const spoken = document.createElement("span");
      spoken.className = "visually-hidden";
      spoken.textContent = " " + r.spoken;
      value.append(spoken);
      row.append(term, value);
      list.append(row);
      return out;
    });

    const message = $("message");
    function say(element, text) {
      // Emptied first, so that the same message twice is announced twice.
      element.textContent = "";
      if (text) requestAnimationFrame(() => { element.textContent = text; });
    }
    $("press").addEventListener("submit", (event) => {
      event.preventDefault();
      const got = call("calvoro_compute", temperature.value, unit.value, fluid.value);
      if (got.message) {
        // The window keeps the last results beside its message; the page clears them, so no
        // number stands beside a refusal that is not its own.
        outputs.forEach((o) => { o.value = ""; });
        say(message, got.message);
        return;
      }
      say(message, "");
      if (got.results) got.results.forEach((text, i) => { outputs[i].value = text; });
    });
    // Enter computes from any of the three inputs, as it does from the temperature.
    for (const select of [unit, fluid]) {
      select.addEventListener("keydown", (event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          $("press").requestSubmit();
        }
      });
    }

    // The intervals, for the section that says what the numbers are.
    for (const f of page.fluids) {
      const tr = document.createElement("tr");
      const name = document.createElement("th");
      name.scope = "row";
      name.textContent = f.text;
      const range = document.createElement("td");
      range.textContent = f.low + " < T < " + f.high;
      tr.append(name, range);
      $("intervals").append(tr);
    }

    // A table over a range.
    for (const f of page.fluids) {
      const label = document.createElement("label");
      label.className = "choice";
      const box = document.createElement("input");
      box.type = "checkbox";
      box.name = "fluid";
      box.value = f.short;
      box.checked = f.short === "water";
      label.append(box, " " + f.text);
      $("range-fluids").append(label);
    }
    const properties = page.columns.slice(3);
    properties.forEach((c, i) => option($("plotted"), String(i + 3), c.heading));
    const byStep = () => document.querySelector("input[name=by]:checked").value === "step";
    const spacingShown = () => {
      $("step").disabled = !byStep();
      $("points").disabled = byStep();
    };
    document.querySelectorAll("input[name=by]").forEach((r) => r.addEventListener("change", spacingShown));
    spacingShown();

    let rows = [];
    let download = null;
    let symbol = "";
    $("range").addEventListener("submit", (event) => {
      event.preventDefault();
      const fluids = [...document.querySelectorAll("input[name=fluid]:checked")].map((b) => b.value);
      const got = call("calvoro_table", fluids.join(","), $("range-unit").value, $("from").value,
        $("to").value, byStep() ? $("step").value : "", byStep() ? "" : $("points").value,
        $("outside").value);
      if (got.message) {
        $("table-out").hidden = true;
        say($("table-message"), got.message);
        return;
      }
      say($("table-message"), "");
      const csv = core.ccall("calvoro_table_csv", "string", [], []);
      if (download) URL.revokeObjectURL(download);
      download = URL.createObjectURL(new Blob([csv], { type: "text/csv" }));
      $("download").href = download;
      $("download").download = "calvoro-" + fluids.join("-") + ".csv";
      $("command").textContent = got.command;
      rows = parseCsv(csv);
      symbol = page.units.find((u) => u.text === $("range-unit").value).symbol;
      showTable(rows);
      $("table-out").hidden = false;
      plot();
      const left = got.skipped ? "; " + got.skipped + " outside their interval left out" : "";
      $("table-status").textContent = got.rows + (got.rows === 1 ? " row" : " rows") + left + ".";
    });
    $("plotted").addEventListener("change", plot);

    // The table lays out only the rows in view, and those about them, however long it is;
    // each row says its place among all, for a screen reader.
    const scroller = document.querySelector(".table-scroll");
    let body = [], rowHeight = 0;
    function showTable(all) {
      const [head, ...rest] = all;
      body = rest;
      const table = $("table");
      table.setAttribute("aria-rowcount", String(body.length + 1));
      const thead = document.createElement("thead");
      const tr = document.createElement("tr");
      tr.setAttribute("aria-rowindex", "1");
      for (const h of head) {
        const th = document.createElement("th");
        th.scope = "col";
        th.textContent = h;
        tr.append(th);
      }
      thead.append(tr);
      table.replaceChildren(thead, document.createElement("tbody"));
      scroller.scrollTop = 0;
      rowHeight = 0;
      showRows();
    }
    function showRows() {
      const tbody = $("table").tBodies[0];
      if (!tbody) return;
      const view = 40;
      const first = rowHeight ? Math.max(0, Math.floor(scroller.scrollTop / rowHeight) - 10) : 0;
      const last = Math.min(body.length, first + view + 20);
      const spacer = (rows) => {
        const tr = document.createElement("tr");
        tr.setAttribute("aria-hidden", "true");
        tr.className = "spacer";
        tr.style.height = rows * rowHeight + "px";
        return tr;
      };
      const rows = [];
      for (let i = first; i < last; ++i) {
        const tr = document.createElement("tr");
        tr.setAttribute("aria-rowindex", String(i + 2));
        for (const cell of body[i]) {
          const td = document.createElement("td");
          td.textContent = cell;
          tr.append(td);
        }
        rows.push(tr);
      }
      tbody.replaceChildren(...(first > 0 && rowHeight ? [spacer(first)] : []), ...rows,
        ...(last < body.length && rowHeight ? [spacer(body.length - last)] : []));
      if (!rowHeight && rows.length) {
        rowHeight = rows[0].getBoundingClientRect().height || 24;
        if (body.length > last) tbody.append(spacer(body.length - last));
      }
    }
    scroller.addEventListener("scroll", () => requestAnimationFrame(showRows), { passive: true });

    // Ticks at 1, 2 or 5 times a power of ten, about five on an axis.
    function ticks(low, high, widen) {
      if (!(high > low)) { const d = Math.abs(low) * 0.05 || 1; low -= d; high += d; }
      const rough = (high - low) / 6;
      const power = Math.pow(10, Math.floor(Math.log10(rough)));
      const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough);
      // A widened axis runs from the tick at or below the lowest value to the one at or above
      // the highest; the temperature axis spans the range itself.
      const first = widen ? Math.floor(low / step) : Math.ceil(low / step);
      const last = widen ? Math.ceil(high / step) : Math.floor(high / step);
      const out = [];
      for (let i = first; i <= last; ++i) out.push(i * step);
      return { low: widen ? first * step : low, high: widen ? last * step : high, values: out,
        digits: Math.max(0, -Math.floor(Math.log10(step))) };
    }
    function label(v, axis) {
      const a = Math.abs(v);
      if (v !== 0 && (a < 1e-3 || a >= 1e5)) return v.toExponential(1).replace("e", "e");
      return v.toFixed(Math.min(axis.digits, 10));
    }

    // The property over the range, one line a fluid: SVG written here, the points in each
    // line's own attribute, so the picture holds the table's numbers.
    function plot() {
      const column = Number($("plotted").value);
      const [head, ...body] = rows;
      const lines = new Map();
      for (const r of body) {
        if (!lines.has(r[0])) lines.set(r[0], []);
        lines.get(r[0]).push([Number(r[1]), r[column] === "" ? NaN : Number(r[column])]);
      }
      const xs = [], ys = [];
      for (const pts of lines.values()) for (const [x, y] of pts) if (Number.isFinite(y)) { xs.push(x); ys.push(y); }
      if (xs.length === 0) {
        $("plot").replaceChildren();
        $("plot-caption").textContent = "No point of the table has a value to plot.";
        return;
      }
      const W = 720, H = 440, left = 84, right = 16, bottom = 56;
      const top = 12 + 18 * Math.ceil(lines.size / 4);
      const svg = document.createElementNS(SVG, "svg");
      svg.setAttribute("viewBox", `0 0 ${W} ${H}`);
      svg.setAttribute("role", "img");
      svg.setAttribute("aria-labelledby", "plot-caption");
      const el = (name, attrs, text) => {
        const e = document.createElementNS(SVG, name);
        for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
        if (text !== undefined) e.textContent = text;
        svg.append(e);
        return e;
      };
      const min = (a) => a.reduce((m, v) => (v < m ? v : m), Infinity);
      const max = (a) => a.reduce((m, v) => (v > m ? v : m), -Infinity);
      const X = ticks(min(xs), max(xs), false), Y = ticks(min(ys), max(ys), true);
      const px = (x) => left + (x - X.low) / (X.high - X.low) * (W - left - right);
      const py = (y) => H - bottom - (y - Y.low) / (Y.high - Y.low) * (H - top - bottom);
      for (const v of Y.values) {
        el("line", { x1: left, x2: W - right, y1: py(v), y2: py(v), class: "grid" });
        el("text", { x: left - 6, y: py(v) + 4, "text-anchor": "end", class: "tick" }, label(v, Y));
      }
      for (const v of X.values) {
        el("line", { x1: px(v), x2: px(v), y1: top, y2: H - bottom, class: "grid" });
        el("text", { x: px(v), y: H - bottom + 18, "text-anchor": "middle", class: "tick" }, label(v, X));
      }
      el("rect", { x: left, y: top, width: W - left - right, height: H - top - bottom, class: "frame" });
      el("text", { x: (left + W - right) / 2, y: H - 12, "text-anchor": "middle", class: "axis" }, "T (" + symbol + ")");
      let i = 0;
      for (const [name, pts] of lines) {
        const colour = COLOURS[i++ % COLOURS.length];
        // A point left empty breaks the line.
        let run = [];
        const flush = () => {
          if (run.length) el("polyline", { points: run.join(" "), stroke: colour, class: "line", "data-fluid": name });
          run = [];
        };
        for (const [x, y] of pts) {
          if (Number.isFinite(y)) run.push(px(x).toFixed(2) + "," + py(y).toFixed(2));
          else flush();
        }
        flush();
        // The legend in a row above the plot, each fluid in its line's colour.
        el("text", { x: left + 150 * ((i - 1) % 4), y: 16 + 18 * Math.floor((i - 1) / 4), class: "legend", fill: colour }, "— " + name);
      }
      $("plot").replaceChildren(svg);
      $("plot-caption").textContent = head[column] + " against T (" + symbol + "): " + [...lines.keys()].join(", ") + ".";
    }
  }

  loadCalvoro().then((core) => {
    start(core);
    // For whoever waits on the page, a test among them: the form now computes. The core stays
    // at hand in the browser's console as calvoroCore.
    window.calvoroCore = core;
    document.documentElement.dataset.ready = "true";
  });
})();

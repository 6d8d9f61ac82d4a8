// The page: a form whose values live in the address, a world map at one universal time with a
// time slider, the curves and the table of the day at the chosen place, and the choice of the
// coefficient set. Every number comes from the predictor module (ionpred.js); the page only
// passes the typed texts to it and shows what it returns.
"use strict";

// The view when the address names nothing.
const DEFAULTS = {
  lat: "40", lon: "255", date: "1990-06-21", ut: "12:00", ssn: "100", layer: "foF2",
  interval: "60",
};
const FIELDS = ["lat", "lon", "date", "ut", "ssn", "interval", "layer"];
const MONTH_FILES = Array.from({length: 12}, (_, k) => `URSI${11 + k}.ASC`);
const MEASURED_TIMES = ["0:00", "3:00", "6:00", "9:00", "15:00", "18:00", "21:00"];
const FETCH_TIMEOUT_MS = 20000;  // longest wait for a coefficient file of coeffs=FOLDER

const $ = (id) => document.getElementById(id);
let ionpred = null;       // the module, once loaded
let pendingMap = false;   // a map redraw is queued for the next frame

// The view as the address gives it, with the defaults for what it leaves out.
function stateFromAddress() {
  const params = new URLSearchParams(window.location.search);
  const state = {};
  for (const name of FIELDS) state[name] = params.get(name) ?? DEFAULTS[name];
  return state;
}

function stateFromForm() {
  const state = {};
  for (const name of FIELDS) state[name] = $(name).value.trim();
  if (state.interval === "") state.interval = DEFAULTS.interval;
  return state;
}

function showState(state) {
  for (const name of FIELDS) $(name).value = state[name];
  $("ut-slider").value = String(minutesOf(state.ut) ?? 720);
  $("ut-shown").value = state.ut;
}

// The address of the view, so that a link reproduces it (other parameters are kept).
function writeAddress(state) {
  const params = new URLSearchParams(window.location.search);
  for (const name of FIELDS) params.set(name, state[name]);
  window.history.replaceState(null, "", "?" + params.toString());
}

function minutesOf(ut) {
  const match = /^(\d{1,2}):(\d{2})$/.exec(ut);
  return match ? Number(match[1]) * 60 + Number(match[2]) : null;
}

function clockOf(minutes) {
  const pad = (n) => String(n).padStart(2, "0");
  return `${pad(Math.floor(minutes / 60))}:${pad(minutes % 60)}`;
}

function showError(message) {
  const box = $("form-error");
  box.textContent = message;
  box.hidden = !message;
}

// An SVG document from the module into a container, scaled to its width. Its ids (and the
// references to them) take the container's id as prefix, as they share the page's ids.
function placeSvg(container, svg) {
  const prefix = container.id + "-";
  container.innerHTML = svg.replace(/^<\?xml[^>]*>\s*/, "")
                           .replace(/ id="([^"]+)"/g, ` id="${prefix}$1"`)
                           .replace(/url\(#([^)]+)\)/g, `url(#${prefix}$1)`);
  const picture = container.querySelector("svg");
  picture.removeAttribute("width");
  picture.removeAttribute("height");
  picture.setAttribute("preserveAspectRatio", "xMidYMid meet");
  return picture;
}

// The map area of a map picture, from its clip rectangle: x, y, width, height in its units.
function mapArea(picture) {
  const r = picture.querySelector("clipPath rect");
  return r && {x: +r.getAttribute("x"), y: +r.getAttribute("y"),
               width: +r.getAttribute("width"), height: +r.getAttribute("height")};
}

// A ring on the map at the chosen place.
function markPlace(picture, state) {
  const area = mapArea(picture);
  const lat = Number(state.lat), lon = Number(state.lon);
  if (!area || !Number.isFinite(lat) || !Number.isFinite(lon)) return;
  const shown = ((lon % 360) + 540) % 360 - 180;  // -180 to 180, as the map shows it
  const ring = document.createElementNS("http://www.w3.org/2000/svg", "circle");
  ring.setAttribute("id", "place-marker");
  ring.setAttribute("cx", area.x + (shown + 180) / 360 * area.width);
  ring.setAttribute("cy", area.y + (90 - lat) / 180 * area.height);
  ring.setAttribute("r", 6);
  ring.setAttribute("fill", "none");
  ring.setAttribute("stroke", "#000000");
  ring.setAttribute("stroke-width", 2.5);
  picture.appendChild(ring);
}

const LAYER_NOTES = {
  foF2: "",
  foE: "foE is the same picture drawn from the E-layer values.",
  foF1: "foF1 is shown as 0 where no F1 layer is predicted (night, winter).",
};

// Draws the map for the state; returns the milliseconds it took, or null on an error.
function drawMap(state) {
  const start = performance.now();
  const result = ionpred.plotMap({date: state.date, ut: state.ut, ssn: state.ssn,
                                  layer: state.layer});
  if (!result.ok) {
    showError(describe(result.error));
    return null;
  }
  markPlace(placeSvg($("map-picture"), result.svg), state);
  offer($("map-download"), "image/svg+xml", result.svg,
        `ionpred-${state.layer}-${state.date}-${state.ut.replace(":", "")}.svg`);
  const elapsed = performance.now() - start;
  $("map-timing").value = elapsed.toFixed(0);
  $("map-timing-line").hidden = elapsed < 1;  // a clock that stands still (headless) shows 0
  $("layer-note").textContent = LAYER_NOTES[state.layer] ?? "";
  return elapsed;
}

function describe(error) {
  return error.kind === "data" ? `${error.message} (${error.code})` : error.message;
}

function sunText(day) {
  if (day.sun === "never_sets") return "The sun does not set on this day.";
  if (day.sun === "never_rises") return "The sun does not rise on this day.";
  return `Sunrise ${day.sunrise.toFixed(3)} h, sunset ${day.sunset.toFixed(3)} h local mean time.`;
}

// The table, the curves and the CSV of the day at the place.
function drawDay(state) {
  const day = ionpred.day(state);
  if (!day.ok) {
    showError(describe(day.error));
    return false;
  }
  const plot = ionpred.plotDay(state);
  if (plot.ok) {
    placeSvg($("day-plot"), plot.svg);
    offer($("plot-download"), "image/svg+xml", plot.svg,
          `ionpred-day-${state.lat}-${state.lon}-${state.date}.svg`);
  }

  // The cells are the CSV's own texts: the digits that ionpred-map day writes.
  const body = document.createElement("tbody");
  const [header, ...lines] = day.csv.trim().split("\n");
  const names = header.split(",");
  for (const line of lines) {
    const field = Object.fromEntries(line.split(",").map((text, k) => [names[k], text]));
    const { hour, minute, foE, foF1, foF2 } = field;
    const row = body.insertRow();
    row.insertCell().textContent = clockOf(Number(hour) * 60 + Number(minute));
    row.insertCell().textContent = foE;
    row.insertCell().textContent = foF1;
    row.insertCell().textContent = foF2;
  }
  $("day-table").replaceChild(body, $("day-table").tBodies[0]);
  $("day-heading").textContent =
      `The day at ${day.placeText}: ${day.dateText} ${day.year} (day ${day.dayNumber})`;
  $("sun-times").textContent = sunText(day);

  offer($("csv-download"), "text/csv", day.csv, `ionpred-day-${state.lat}-${state.lon}-${state.date}.csv`);
  return true;
}

// A download link of a text, written into the link itself (a static page has no server to ask).
function offer(link, type, text, name) {
  link.href = `data:${type};charset=utf-8,` + encodeURIComponent(text);
  link.download = name;
}

function drawAll(state) {
  showError("");
  writeAddress(state);
  const dayDrawn = drawDay(state);
  const mapTime = drawMap(state);
  return dayDrawn && mapTime !== null;
}

// The slider moves the time of the map only; redraws are coalesced into animation frames.
function onSlider() {
  const ut = clockOf(Number($("ut-slider").value));
  $("ut").value = ut;
  $("ut-shown").value = ut;
  if (pendingMap) return;
  pendingMap = true;
  window.requestAnimationFrame(() => {
    pendingMap = false;
    const state = stateFromForm();
    writeAddress(state);
    drawMap(state);
  });
}

function onMapClick(event) {
  const picture = $("map-picture").querySelector("svg");
  const area = picture && mapArea(picture);
  if (!area) return;
  const point = picture.createSVGPoint();
  point.x = event.clientX;
  point.y = event.clientY;
  const p = point.matrixTransform(picture.getScreenCTM().inverse());
  const lon = -180 + (p.x - area.x) / area.width * 360;
  const lat = 90 - (p.y - area.y) / area.height * 180;
  if (Math.abs(lat) > 90 || Math.abs(lon) > 180) return;
  $("lat").value = lat.toFixed(1);
  $("lon").value = lon.toFixed(1);
  drawAll(stateFromForm());
}

function showCoefficientSet() {
  const demo = ionpred.demoCoefficients();
  const notice = $("coefficient-notice");
  notice.textContent = demo ? "synthetic demonstration coefficients — not for forecasting"
                            : "your coefficient files";
  notice.classList.toggle("demo", demo);
}

function showCoefficientErrors(lines) {
  const list = $("coefficient-errors");
  list.replaceChildren();
  for (const text of lines) {
    const item = document.createElement("li");
    item.textContent = text;
    list.appendChild(item);
  }
}

// Reads files ({name, bytes}) into the module; lists each failing file as the reader reports
// it, after the lines given.
function loadCoefficientFiles(files, before = []) {
  const result = ionpred.loadCoefficients(files);
  $("coefficient-alert").hidden = true;
  const lines = [...before, ...(result.ok ? result.errors.map(describe) : [describe(result.error)])];
  if (result.ok && result.ignored.length > 0) {
    lines.push(`not monthly coefficient files, left out: ${result.ignored.join(", ")}`);
  }
  showCoefficientErrors(lines);
  showCoefficientSet();
  return result.ok && result.errors.length === 0;
}

async function fromPicker(event) {
  const files = await Promise.all(Array.from(event.target.files, async (file) => ({
    name: file.name, bytes: new Uint8Array(await file.arrayBuffer()),
  })));
  if (loadCoefficientFiles(files)) drawAll(stateFromForm());
}

// One file of coeffs=FOLDER: {name, bytes}, or {name, failure} with what went wrong (an HTTP
// status, a refused or failed request, no answer in FETCH_TIMEOUT_MS).
async function fetchFile(base, name) {
  try {
    const limit = typeof AbortSignal.timeout === "function"
        ? {signal: AbortSignal.timeout(FETCH_TIMEOUT_MS)} : {};
    const response = await fetch(base + name, limit);
    if (!response.ok) {
      return {name, failure: `${response.status} ${response.statusText}`.trim(), answered: true};
    }
    return {name, bytes: new Uint8Array(await response.arrayBuffer())};
  } catch (error) {
    const failure = error.name === "TimeoutError"
        ? `no answer in ${FETCH_TIMEOUT_MS / 1000} s` : `${error.name}: ${error.message}`;
    return {name, failure, answered: false};
  }
}

// The set at coeffs=FOLDER of the address: the files that are there. A file the server says
// it does not have is left to the reader, which reports it missing; a request without an
// answer is listed as such. When no file can be fetched, one line says why and the set in use
// stays.
async function fromFolder(folder) {
  const base = folder.endsWith("/") ? folder : folder + "/";
  const fetched = await Promise.all(MONTH_FILES.map((name) => fetchFile(base, name)));
  const files = fetched.filter((file) => file.bytes !== undefined);
  const failed = fetched.filter((file) => file.failure !== undefined);
  if (files.length === 0) {
    const reasons = [...new Set(failed.map((file) => file.failure))];
    showCoefficientErrors([
      `The coefficient files could not be fetched from ${base}: ${reasons.join("; ")}.`]);
    return false;
  }
  return loadCoefficientFiles(files, failed.filter((file) => !file.answered).map(
      (file) => `${file.name} could not be fetched from ${base}: ${file.failure}`));
}

// Reads coeffs=FOLDER, whatever its fetches do: an error of the page's own is shown, not
// thrown, so that starting goes on. When the set is not used, a line at the top of the page
// says so and points to the errors.
async function readFolder(folder) {
  $("coefficient-notice").textContent = `reading the coefficient files of ${folder}…`;
  let used = false;
  try {
    used = await fromFolder(folder);
  } catch (error) {
    showCoefficientErrors([`The coefficient files of ${folder} could not be read: ${error}`]);
  }
  showCoefficientSet();
  if (!used) {
    const alert = $("coefficient-alert");
    const link = document.createElement("a");
    link.href = "#coefficient-panel";
    link.textContent = "see Coefficients";
    alert.replaceChildren(`The coefficient files of ${folder} are not in use: `, link, ".");
    alert.hidden = false;
  }
}

// measure=1: the map redrawn at other times, as the slider does, and the milliseconds noted.
function measureRedraws(state) {
  const lines = [];
  for (const ut of MEASURED_TIMES) {
    const elapsed = drawMap({...state, ut});
    lines.push(`map ${ut} ${elapsed === null ? "failed" : elapsed.toFixed(1)} ms`);
  }
  drawMap(state);
  $("timings").textContent = lines.join("\n");
}

async function start() {
  const state = stateFromAddress();
  showState(state);
  try {
    ionpred = await createIonpred();
  } catch (error) {
    showError(`The predictor could not be loaded: ${error}`);
    document.body.dataset.state = "failed";
    return;
  }
  // The controls answer from here on, while a coeffs= folder is read as well.
  $("inputs").addEventListener("submit", (event) => {
    event.preventDefault();
    drawAll(stateFromForm());
  });
  $("layer").addEventListener("change", () => drawAll(stateFromForm()));
  $("ut-slider").addEventListener("input", onSlider);
  $("map-picture").addEventListener("click", onMapClick);
  $("coefficient-files").addEventListener("change", fromPicker);
  $("use-demo").addEventListener("click", () => {
    ionpred.useDemoCoefficients();
    $("coefficient-errors").replaceChildren();
    $("coefficient-alert").hidden = true;
    showCoefficientSet();
    drawAll(stateFromForm());
  });

  const params = new URLSearchParams(window.location.search);
  if (params.has("coeffs")) await readFolder(params.get("coeffs"));
  showCoefficientSet();

  // The view of the address, which a control used meanwhile has written there.
  const drawn = drawAll(stateFromAddress());
  if (params.get("measure") === "1") measureRedraws(state);
  document.body.dataset.state = drawn ? "ready" : "error";
}

start();

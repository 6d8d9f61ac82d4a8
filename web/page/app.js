// The page: a form whose values live in the address, a world map at one universal time with a
// time slider, the curves and the table of the day at the chosen place, and the choice of the
// coefficient set. Every number comes from the predictor module (ionpred.js); the page only
// passes the typed texts to it and shows what it returns.
"use strict";

// The view when the address names nothing.
const DEFAULTS = {
  lat: "40", lon: "-105", date: "1990-06-21", ut: "12:00", ssn: "100", layer: "foF2",
  interval: "60",
};
const FIELDS = ["lat", "lon", "date", "ut", "ssn", "interval", "layer"];
const MONTH_FILES = Array.from({length: 12}, (_, k) => `URSI${11 + k}.ASC`);
const COASTLINE_TIMEOUT_MS = 5000;  // longest wait for the site's coastline file
const FETCH_TIMEOUT_MS = 20000;  // longest wait for a coefficient file of coeffs=FOLDER
const PNG_SCALE = 2;             // pixels of a downloaded PNG per unit of its SVG

const $ = (id) => document.getElementById(id);
let ionpred = null;       // the module, once loaded
let shown = null;         // the state of the view on the page, once one is drawn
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

// The page writes longitudes from -180 to 180, east positive. A longitude of 180 to 360 east
// (which the predictor takes as well) becomes its western text with the same decimals: 255 is
// -105, 359.9 is -0.1. Any other text is left as typed, for check() to judge.
function pageLongitude(text) {
  const match = /^\+?(\d+)(?:\.(\d*))?$/.exec(text);
  if (!match) return text;
  const value = Number(text);
  if (!(value > 180 && value <= 360)) return text;
  const west = (value - 360).toFixed((match[2] ?? "").length);
  return /^-0(\.0*)?$/.test(west) ? west.slice(1) : west;  // 360 is 0, not -0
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

// Each refused field gets its message beside it, and the line under the form names them all.
function showFieldErrors(errors) {
  const refused = new Map(errors.map((error) => [error.field, error.message]));
  for (const name of FIELDS) {
    const input = $(name), note = $(`${name}-error`);
    const message = refused.get(name) ?? "";
    note.textContent = message;
    note.hidden = !message;
    input.toggleAttribute("aria-invalid", Boolean(message));
  }
  if (errors.length === 0) return;
  const labels = errors.map((error) =>
      document.querySelector(`label[for="${error.field}"]`).textContent.replace(/,.*$/, ""));
  const which = errors.length === 1 ? "One field needs" : `${errors.length} fields need`;
  showError(`${which} correcting: ${labels.join(", ")}. ` +
            (shown ? "The view below is still the one before." : "Nothing is drawn until then."));
}

// An SVG document from the module into a container, scaled to its width. Its ids (and the
// references to them) take the container's id as prefix, as they share the page's ids.
function placeSvg(container, svg) {
  const prefix = container.id + "-";
  container.innerHTML = svg.replace(/^<\?xml[^>]*>\s*/, "")
                           .replace(/ id="([^"]+)"/g, ` id="${prefix}$1"`)
                           .replace(/url\(#([^)]+)\)/g, `url(#${prefix}$1)`)
                           .replace(/ href="#([^"]+)"/g, ` href="#${prefix}$1"`);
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
  const west = ((lon % 360) + 540) % 360 - 180;  // -180 to 180, as the map shows it
  const ring = document.createElementNS("http://www.w3.org/2000/svg", "circle");
  ring.setAttribute("id", "place-marker");
  ring.setAttribute("cx", area.x + (west + 180) / 360 * area.width);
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
  foF1: "The grey hatch marks where no F1 layer is predicted (night, winter).",
};

function describe(error) {
  return error.kind === "data" ? `${error.message} (${error.code})` : error.message;
}

function sunText(day) {
  if (day.sun === "never_sets") return "The sun does not set on this day.";
  if (day.sun === "never_rises") return "The sun does not rise on this day.";
  return `Sunrise ${day.sunrise.toFixed(3)} h, sunset ${day.sunset.toFixed(3)} h local mean time.`;
}

// The map of a state from the module, timed: {svg, elapsed}, or {error}.
function computeMap(state) {
  const begin = performance.now();
  const result = ionpred.plotMap({date: state.date, ut: state.ut, ssn: state.ssn,
                                  layer: state.layer});
  return result.ok ? {svg: result.svg, begin} : {error: result.error};
}

// Puts a computed map on the page with its download links and the time it took.
function placeMap(map, state) {
  markPlace(placeSvg($("map-picture"), map.svg), state);
  const name = `ionpred-${state.layer}-${state.date}-${state.ut.replace(":", "")}`;
  offer($("map-download"), "image/svg+xml", map.svg, `${name}.svg`);
  offerPng($("map-png"), map.svg, `${name}.png`);
  const elapsed = performance.now() - map.begin;
  $("map-timing").value = elapsed.toFixed(0);
  $("map-timing-line").hidden = elapsed < 1;  // a clock that stands still (headless) shows 0
  $("layer-note").textContent = LAYER_NOTES[state.layer] ?? "";
}

// A map wider than its frame (a phone) is scrolled to put the chosen place in the middle.
function showPlace() {
  const frame = $("map-picture"), ring = $("place-marker");
  if (!ring || frame.scrollWidth <= frame.clientWidth) return;
  const box = ring.getBoundingClientRect(), area = frame.getBoundingClientRect();
  frame.scrollLeft += box.left + box.width / 2 - (area.left + area.width / 2);
}

// The table, the curves and the CSV of the day at the place.
function placeDay(day, plot, state) {
  const name = `ionpred-day-${state.lat}-${state.lon}-${state.date}`;
  placeSvg($("day-plot"), plot.svg);
  offer($("plot-download"), "image/svg+xml", plot.svg, `${name}.svg`);
  offerPng($("plot-png"), plot.svg, `${name}.png`);

  // The cells are the CSV's own texts: the digits that ionpred-map day writes, found by the
  // names of its columns.
  const [header, ...lines] = day.csv.trim().split("\n");
  const column = Object.fromEntries(header.split(",").map((name, k) => [name, k]));
  const body = document.createElement("tbody");
  for (const line of lines) {
    const cells = line.split(",");
    const row = body.insertRow();
    row.insertCell().textContent =
        clockOf(Number(cells[column.hour]) * 60 + Number(cells[column.minute]));
    for (const layer of ["foE", "foF1", "foF2"]) row.insertCell().textContent = cells[column[layer]];
  }
  $("day-table").replaceChild(body, $("day-table").tBodies[0]);
  $("day-heading").textContent =
      `The day at ${day.placeHeading}: ${day.dateText} ${day.year} (day ${day.dayNumber})`;
  $("sun-times").textContent = sunText(day);
  offer($("csv-download"), "text/csv", day.csv, `${name}.csv`);
}

// A download link of a text, written into the link itself (a static page has no server to ask).
function offer(link, type, text, name) {
  link.href = `data:${type};charset=utf-8,` + encodeURIComponent(text);
  link.download = name;
}

// An SVG document as a PNG (a Blob), drawn by the browser onto a canvas PNG_SCALE times its
// size, on white.
async function pngOf(svg) {
  const size = /<svg[^>]* width="([\d.]+)" height="([\d.]+)"/.exec(svg);
  const image = new Image();
  image.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(svg);
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = Math.round(Number(size[1]) * PNG_SCALE);
  canvas.height = Math.round(Number(size[2]) * PNG_SCALE);
  const context = canvas.getContext("2d");
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  return new Promise((done, fail) => canvas.toBlob(
      (blob) => (blob ? done(blob) : fail(new Error("the picture could not be drawn"))),
      "image/png"));
}

// A PNG link of a picture: the PNG is drawn when the link is followed, then saved.
function offerPng(link, svg, name) {
  link.pngSource = svg;
  link.download = name;
}

async function savePng(event) {
  event.preventDefault();
  const link = event.currentTarget;
  if (!link.pngSource) return;
  try {
    const save = document.createElement("a");
    save.href = URL.createObjectURL(await pngOf(link.pngSource));
    save.download = link.download;
    document.body.appendChild(save);
    save.click();
    save.remove();
    window.setTimeout(() => URL.revokeObjectURL(save.href), 60000);
  } catch (error) {
    showError(`The PNG could not be made: ${error.message}`);
  }
}

// Draws the view of a state, all of it or nothing: a refused field or a failing request
// leaves the view before (its pictures, table, links and timing) as it was. True when drawn.
function drawAll(state) {
  state = {...state, lon: pageLongitude(state.lon)};
  $("lon").value = state.lon;
  showError("");
  const checked = ionpred.check(state);
  showFieldErrors(checked.errors);
  if (checked.errors.length > 0) return false;

  const day = ionpred.day(state);
  const plot = day.ok ? ionpred.plotDay(state) : day;
  const map = plot.ok ? computeMap(state) : {error: plot.error};
  if (map.error) {
    showError(describe(map.error));
    return false;
  }
  placeDay(day, plot, state);
  placeMap(map, state);
  document.body.dataset.view = "shown";
  showPlace();
  shown = state;
  writeAddress(state);
  return true;
}

// The slider moves the time of the view's map only; redraws are coalesced into animation
// frames.
function onSlider() {
  const ut = clockOf(Number($("ut-slider").value));
  $("ut").value = ut;
  $("ut-shown").value = ut;
  if (pendingMap || !shown) return;
  pendingMap = true;
  window.requestAnimationFrame(() => {
    pendingMap = false;
    const state = {...shown, ut: $("ut").value};
    const map = computeMap(state);
    if (map.error) {
      showError(describe(map.error));
      return;
    }
    placeMap(map, state);
    shown = state;
    writeAddress(state);
  });
}

// On a phone a picture is twice the screen's width in a frame that scrolls; its button
// shows it whole, and back.
function onZoom(event) {
  const button = event.currentTarget;
  const picture = $(button.getAttribute("aria-controls"));
  const whole = picture.classList.toggle("whole");
  const what = picture.id === "map-picture" ? "map" : "curves";
  button.textContent = whole ? `Larger ${what}` : `Whole ${what}`;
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
// thrown. When the set is not used, a line at the top of the page says so and points to the
// errors. True when the set is in use.
async function readFolder(folder) {
  $("coefficient-notice").textContent = "synthetic demonstration coefficients — not for " +
      `forecasting; reading the coefficient files of ${folder}…`;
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
  return used;
}

// The map's coastlines: the site's file, made from ionpred-map's shoreline data, read once
// into the module. Without it the map is drawn without them and says so.
async function loadCoastlines() {
  try {
    // The site's own file: a server that does not answer leaves the map without coastlines
    // after COASTLINE_TIMEOUT_MS, never the page without a map.
    const limit = typeof AbortSignal.timeout === "function"
        ? {signal: AbortSignal.timeout(COASTLINE_TIMEOUT_MS)} : {};
    const response = await fetch("coastlines.bin", limit);
    if (!response.ok) return;
    const result = ionpred.setCoastlines(new Uint8Array(await response.arrayBuffer()));
    if (!result.ok) console.warn(result.error.message);
  } catch (error) {
    console.warn(`coastlines.bin could not be fetched: ${error}`);
  }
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
  for (const button of document.querySelectorAll("button.zoom")) {
    button.addEventListener("click", onZoom);
  }
  $("map-png").addEventListener("click", savePng);
  $("plot-png").addEventListener("click", savePng);
  $("coefficient-files").addEventListener("change", fromPicker);
  $("use-demo").addEventListener("click", () => {
    ionpred.useDemoCoefficients();
    $("coefficient-errors").replaceChildren();
    $("coefficient-alert").hidden = true;
    showCoefficientSet();
    drawAll(stateFromForm());
  });

  await loadCoastlines();
  showCoefficientSet();

  // The view of the address at once, on the demonstration set; a coeffs= folder, however
  // long its server takes, replaces the set and the view only once it is read and good.
  let drawn = drawAll(state);
  const params = new URLSearchParams(window.location.search);
  if (params.has("coeffs")) {
    document.body.dataset.coefficients = "reading";
    const used = await readFolder(params.get("coeffs"));
    document.body.dataset.coefficients = used ? "used" : "refused";
    // The view of the form, which a control used meanwhile may have changed.
    if (used) drawn = drawAll(stateFromForm()) || drawn;
  }
  document.body.dataset.state = drawn ? "ready" : "error";
}

start();

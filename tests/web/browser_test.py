#!/usr/bin/env python3
"""The web page in a real browser: headless Chromium loads the built site from a local
http.server with the inputs in its address, and the page's DOM is read back (--dump-dom) and
compared with what ionpred-map writes for the same inputs: the day table digit for digit, the
CSV download byte for byte, the map and the curves as the same SVG. A user's coefficient set
with a bad file shows the reader's own error; a coeffs= folder that cannot be fetched, one line
that says so, with the controls still answering. Screenshots at desktop and phone widths go to
the artifacts folder, and the time the map takes to redraw for a new time is measured and
reported (not asserted), through the browser's DevTools pipe.

Usage: browser_test.py --site DIR --ionpred-map EXE --demo DIR --artifacts DIR [--chromium EXE]
"""

import argparse
import datetime
import fcntl
import functools
import html.parser
import http.server
import json
import os
import select
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

# Day tables on the demonstration set: latitude, longitude, date, sunspot number, table step
# in minutes, and why the case is here.
DAY_CASES = [
    ("40", "255", "1990-06-21", "100", "60", "the place and day of the documentation"),
    ("80", "0", "1990-06-21", "50", "30", "polar day: the sun does not set"),
    ("80", "20", "1990-12-21", "150", "60", "polar night: the sun does not rise (day 355)"),
    ("-33.9", "-70.7", "2001-01-10", "120", "20", "southern summer, a western longitude as negative"),
    ("0", "100.5", "2000-02-29", "0", "15", "the equator on a leap day, sunspot number 0"),
    ("51.477", "359.9", "1985-03-15", "10.5", "50", "inexact decimals; 50-minute steps end at 23:20"),
]

# Map pictures: date, universal time, sunspot number, layer.
MAP_CASES = [
    ("1990-06-21", "12:00", "100", "foF2"),
    ("1990-12-21", "3:30", "20", "foF2"),
]

# Grids of the module's map() against `ionpred-map grid`: date, universal time, sunspot number.
GRID_CASES = [
    ("1990-06-21", "12:00", "100"),
    ("2001-01-10", "7:30", "233.5"),
    ("1985-10-15", "19:10", "0"),
]

DESKTOP = (1280, 900)
PHONE = (390, 844)
VIRTUAL_TIME_MS = 30000  # the browser's budget for the page to load and draw
REPLY_TIMEOUT_S = 60     # longest wait for an answer on the DevTools pipe
VOID_TAGS = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
             "source", "track", "wbr"}


class Failures:
    def __init__(self):
        self.items = []

    def check(self, condition, case, what):
        if not condition:
            self.items.append(f"{case}: {what}")
        return condition

    def equal(self, got, want, case, what):
        if got == want:
            return True
        detail = f"{what} differ"
        if isinstance(got, list) and isinstance(want, list):
            for k, (g, w) in enumerate(zip(got, want)):
                if g != w:
                    detail += f" first at row {k + 1}: page {g!r}, ionpred-map {w!r}"
                    break
            else:
                detail += f": page has {len(got)} rows, ionpred-map {len(want)}"
        elif isinstance(got, str) and isinstance(want, str):
            at = next((k for k, (g, w) in enumerate(zip(got, want)) if g != w),
                      min(len(got), len(want)))
            detail += (f" from character {at}: page {got[max(0, at - 40):at + 60]!r},"
                       f" ionpred-map {want[max(0, at - 40):at + 60]!r}")
        else:
            detail += f": page {str(got)[:200]!r}, ionpred-map {str(want)[:200]!r}"
        self.items.append(f"{case}: {detail}")
        return False


# --- The page's DOM as a small tree -----------------------------------------------------------

class Node:
    def __init__(self, tag, attrs, parent):
        self.tag, self.attrs, self.parent, self.children = tag, dict(attrs), parent, []

    def text(self):
        return "".join(c if isinstance(c, str) else c.text() for c in self.children)

    def walk(self):
        yield self
        for c in self.children:
            if isinstance(c, Node):
                yield from c.walk()

    def find_all(self, tag):
        return [n for n in self.walk() if n.tag == tag]


class TreeBuilder(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Node("#document", {}, None)
        self.current = self.root
        self.ids = {}

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.current)
        self.current.children.append(node)
        if "id" in node.attrs:
            self.ids[node.attrs["id"]] = node
        if tag == "body":
            self.ids["#body"] = node
        if tag not in VOID_TAGS:
            self.current = node

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID_TAGS:
            self.current = self.current.parent

    def handle_endtag(self, tag):
        node = self.current
        while node is not self.root and node.tag != tag:
            node = node.parent
        if node is not self.root:
            self.current = node.parent

    def handle_data(self, data):
        self.current.children.append(data)


def parse_dom(text):
    builder = TreeBuilder()
    builder.feed(text)
    return builder.ids


def data_uri_text(link):
    """The text of a data: URI written as data:TYPE;charset=utf-8,PERCENT-ENCODED."""
    href = link.attrs.get("href", "") if link else ""
    if not href.startswith("data:"):
        return None
    return urllib.parse.unquote(href.split(",", 1)[1])


# --- The browser and the server ---------------------------------------------------------------

def chromium_flags(chromium, profile):
    flags = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--hide-scrollbars", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    return flags


def chromium_environment(scratch):
    """The browser's home in the scratch folder: besides its profile it keeps settings and a
    crash database under the home folder."""
    home = os.path.join(scratch, "home")
    os.makedirs(home, exist_ok=True)
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_CACHE_HOME=os.path.join(home, ".cache"))


def run_chromium(chromium, scratch, extra, url):
    profile = tempfile.mkdtemp(prefix="profile-", dir=scratch)
    try:
        done = subprocess.run(chromium_flags(chromium, profile) + extra + [url],
                              capture_output=True, text=True, timeout=120,
                              env=chromium_environment(scratch))
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if done.returncode != 0:
        raise RuntimeError(f"chromium failed ({done.returncode}) on {url}: {done.stderr[-2000:]}")
    return done.stdout


def dump_dom(chromium, scratch, url):
    return parse_dom(run_chromium(chromium, scratch,
                                  [f"--virtual-time-budget={VIRTUAL_TIME_MS}", "--dump-dom"], url))


def screenshot(chromium, scratch, url, size, path):
    run_chromium(chromium, scratch, [f"--virtual-time-budget={VIRTUAL_TIME_MS}",
                                     f"--window-size={size[0]},{size[1]}",
                                     f"--screenshot={path}"], url)
    return os.path.exists(path)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def closed_port():
    """A port of this machine on which nothing listens: a fetch from it is refused."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def serve(root):
    handler = functools.partial(QuietHandler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class DevTools:
    """The DevTools protocol over --remote-debugging-pipe: JSON messages ended by NUL on the
    browser's file descriptors 3 (commands) and 4 (replies and events)."""

    def __init__(self, chromium, scratch):
        self.profile = tempfile.mkdtemp(prefix="profile-", dir=scratch)
        to_browser, commands = os.pipe()
        replies, from_browser = os.pipe()
        # The browser's ends go above 4 first, so that putting them at 3 and 4 in the child
        # cannot overwrite one with the other.
        child_in = fcntl.fcntl(to_browser, fcntl.F_DUPFD_CLOEXEC, 10)
        child_out = fcntl.fcntl(from_browser, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(to_browser)
        os.close(from_browser)

        def give_pipes():
            os.dup2(child_in, 3)  # inheritable, unlike the originals
            os.dup2(child_out, 4)

        self.process = subprocess.Popen(
            chromium_flags(chromium, self.profile) + ["--remote-debugging-pipe", "about:blank"],
            preexec_fn=give_pipes, close_fds=False, env=chromium_environment(scratch),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(child_in)
        os.close(child_out)
        self.out = os.fdopen(commands, "wb", buffering=0)
        self.inp = os.fdopen(replies, "rb", buffering=0)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        self.out.write(json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                if not select.select([self.inp], [], [], REPLY_TIMEOUT_S)[0]:
                    raise RuntimeError(f"{method}: no reply from the browser")
                chunk = self.inp.read(65536)
                if not chunk:
                    raise RuntimeError("the browser closed its DevTools pipe")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def open(self, url, size):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = self.call("Target.attachToTarget",
                             {"targetId": target["targetId"], "flatten": True}, session=False)
        self.session = attached["sessionId"]
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": False})
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def wait_until_started(self, seconds=60):
        """The page's state once it has started ("ready", "error" or "failed"), or the state
        it is still in after the seconds."""
        deadline = time.monotonic() + seconds
        state = None
        while time.monotonic() < deadline:
            state = self.evaluate("document.body ? document.body.dataset.state : null")
            if state in ("ready", "error", "failed"):
                break
            time.sleep(0.2)
        return state


# --- What ionpred-map writes ------------------------------------------------------------------

def day_of_year(date):
    return datetime.date.fromisoformat(date).timetuple().tm_yday


def native(ionpred_map, args):
    done = subprocess.run([ionpred_map] + args, capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def native_day(ionpred_map, coeffs, lat, lon, date, ssn, interval, command="day"):
    return native(ionpred_map, [command, f"--lat={lat}", f"--lon={lon}", "--year", date[:4],
                                "--day", str(day_of_year(date)), "--ssn", ssn, "--interval",
                                interval, "--coeffs", coeffs])


def csv_records(csv):
    """The rows of a CSV text as dictionaries by the names of its header line."""
    lines = csv.strip().split("\n")
    names = lines[0].split(",")
    return [dict(zip(names, line.split(","))) for line in lines[1:]]


def table_rows_of_csv(csv):
    return [[f"{int(r['hour']):02d}:{int(r['minute']):02d}", r["foE"], r["foF1"], r["foF2"]]
            for r in csv_records(csv)]


def page_table_rows(ids):
    table = ids.get("day-table")
    if table is None:
        return None
    body = table.find_all("tbody")
    return [[cell.text() for cell in row.find_all("td")] for row in body[0].find_all("tr")]


def page_url(base, **params):
    return base + "index.html?" + urllib.parse.urlencode(params)


# --- The checks -------------------------------------------------------------------------------

def check_ready(f, ids, case):
    body_state = ids["#body"].attrs.get("data-state") if "#body" in ids else None
    error = ids.get("form-error")
    message = error.text() if error is not None and "hidden" not in error.attrs else ""
    return f.check(body_state == "ready", case,
                   f"page state {body_state!r}, not ready (error shown: {message!r})")


def check_form_labels(f, ids):
    """Every control of the page has a label of its own, for screen readers and keyboards."""
    page = ids["#body"]
    labelled = {node.attrs.get("for") for node in page.find_all("label")}
    for node in page.find_all("input") + page.find_all("select"):
        name = node.attrs.get("id")
        f.check(name in labelled, "form", f"control {name or node.attrs} has no label")


def check_day_cases(f, args, scratch, base):
    for number, (lat, lon, date, ssn, interval, why) in enumerate(DAY_CASES):
        case = f"day {lat},{lon} {date} ssn {ssn} every {interval} min ({why})"
        status, csv, err = native_day(args.ionpred_map, args.demo, lat, lon, date, ssn, interval)
        if not f.check(status == 0, case, f"ionpred-map day failed: {err}"):
            continue
        ids = dump_dom(args.chromium, scratch, page_url(base, lat=lat, lon=lon, date=date,
                                                       ut="12:00", ssn=ssn, interval=interval,
                                                       layer="foF2"))
        if not check_ready(f, ids, case):
            continue
        if number == 0:
            check_form_labels(f, ids)
        f.equal(page_table_rows(ids), table_rows_of_csv(csv), case, "table rows")
        f.equal(data_uri_text(ids.get("csv-download")), csv, case, "CSV download")
        sun = csv_records(csv)[0]["sun"]
        wanted = {"never_sets": "does not set", "never_rises": "does not rise",
                  "normal": "Sunrise"}[sun]
        f.check(wanted in ids["sun-times"].text(), case,
                f"sun line {ids['sun-times'].text()!r} should say {wanted!r}")
        status, svg, err = native_day(args.ionpred_map, args.demo, lat, lon, date, ssn, interval,
                                      command="plot-day")
        f.equal(data_uri_text(ids.get("plot-download")), svg, case, "plot-day SVG")


def check_map_cases(f, args, scratch, base):
    for date, ut, ssn, layer in MAP_CASES:
        case = f"map {date} {ut} UT ssn {ssn} {layer}"
        status, svg, err = native(args.ionpred_map, [
            "plot-map", "--year", date[:4], "--day", str(day_of_year(date)), "--ssn", ssn,
            "--ut", ut, "--lat-step", "2", "--lon-step", "2", "--coeffs", args.demo, "--quiet",
            "--coastlines", "none"])
        if not f.check(status == 0, case, f"ionpred-map plot-map failed: {err}"):
            continue
        ids = dump_dom(args.chromium, scratch, page_url(base, lat="40", lon="255", date=date,
                                                       ut=ut, ssn=ssn, layer=layer))
        if not check_ready(f, ids, case):
            continue
        f.equal(data_uri_text(ids.get("map-download")), svg, case, "plot-map SVG")
        picture = ids.get("map-picture")
        svgs = picture.find_all("svg") if picture is not None else []
        if not f.check(len(svgs) == 1, case, "no map picture in the page"):
            continue
        texts = [t.text() for t in svgs[0].find_all("text")]
        f.check(f"{layer} (MHz)" in texts, case, "the colour scale has no heading")
        scale = [r for r in svgs[0].find_all("rect") if r.attrs.get("width") == "22"]
        f.check(len(scale) >= 3, case, f"the colour scale has {len(scale)} boxes")
        f.check("place-marker" in ids, case, "the chosen place is not marked")


def check_layers(f, args, scratch, base):
    for layer in ("foE", "foF1"):
        case = f"map of {layer}"
        ids = dump_dom(args.chromium, scratch, page_url(base, lat="40", lon="255",
                                                       date="1990-06-21", ut="12:00", ssn="100",
                                                       layer=layer))
        if not check_ready(f, ids, case):
            continue
        texts = [t.text() for t in ids["map-picture"].find_all("text")]
        f.check(f"{layer} (MHz)" in texts, case, "the colour scale is not headed by the layer")
        f.check(any(t.startswith(f"{layer}, critical frequency") for t in texts), case,
                "the title does not name the layer")


def corrupted_set(demo, folder, changes):
    """A copy of the demonstration set with some files changed: {name: None} leaves a file
    out, {name: (line, column, character)} puts a character at a place."""
    os.makedirs(folder, exist_ok=True)
    for name in sorted(os.listdir(demo)):
        if not name.startswith("URSI"):
            continue
        change = changes.get(name, "copy")
        if change is None:
            continue
        with open(os.path.join(demo, name), "rb") as source:
            lines = source.read().split(b"\n")
        if change != "copy":
            line, column, character = change
            text = bytearray(lines[line - 1])
            text[column - 1] = ord(character)
            lines[line - 1] = bytes(text)
        with open(os.path.join(folder, name), "wb") as target:
            target.write(b"\n".join(lines))


def check_user_sets(f, args, scratch, root, base):
    # A set with a bad character in June and no file for March: each failing file is listed
    # with the reader's own words, and the demonstration set stays in use.
    bad = os.path.join(root, "sets", "bad")
    corrupted_set(args.demo, bad, {"URSI16.ASC": (12, 6, "x"), "URSI13.ASC": None})
    case = "a bad coefficient set"
    wanted = []
    for date in ("1990-06-21", "1990-03-15"):
        status, _, err = native_day(args.ionpred_map, bad, "40", "255", date, "100", "60")
        f.check(status == 1, case, f"ionpred-map should fail on the set for {date}")
        # The first line, after "ionpred-map: cannot read coefficient file PATH" (the lines after
        # it say where coefficient files may be found, which the page says its own way).
        reason = err.strip().splitlines()[0].split(": ", 2)[-1]
        name = "URSI16.ASC" if date.startswith("1990-06") else "URSI13.ASC"
        wanted.append(f"cannot read coefficient file {name}: {reason}")
    ids = dump_dom(args.chromium, scratch, page_url(base, lat="40", lon="255", date="1990-06-21",
                                                   ut="12:00", ssn="100", coeffs="../sets/bad/"))
    if check_ready(f, ids, case):
        shown = [li.text() for li in ids["coefficient-errors"].find_all("li")]
        for text in wanted:
            f.check(any(s.startswith(text + " (CF") for s in shown), case,
                    f"{text!r} not among the errors shown: {shown!r}")
        f.check("synthetic demonstration" in ids["coefficient-notice"].text(), case,
                "the demonstration set should stay in use")

    # A good set of the user's (a copy of the demonstration set) is read and used.
    good = os.path.join(root, "sets", "good")
    corrupted_set(args.demo, good, {})
    case = "a user's coefficient set"
    ids = dump_dom(args.chromium, scratch, page_url(base, lat="40", lon="255", date="1990-06-21",
                                                   ut="12:00", ssn="100", coeffs="../sets/good/"))
    if check_ready(f, ids, case):
        f.equal(ids["coefficient-notice"].text(), "your coefficient files", case, "notice")
        f.equal(ids["coefficient-errors"].find_all("li"), [], case, "errors")
        _, csv, _ = native_day(args.ionpred_map, good, "40", "255", "1990-06-21", "100", "60")
        f.equal(page_table_rows(ids), table_rows_of_csv(csv), case, "table rows")


def unreachable_sets():
    """coeffs= folders none of whose files can be fetched, and why."""
    return [
        ("../sets/none/", "a folder that is not on the server (404)"),
        (f"http://127.0.0.1:{closed_port()}/ursi/", "a port where nothing listens (refused)"),
    ]


def check_unreachable_sets(f, args, scratch, base):
    """A coeffs= folder whose files cannot be fetched ends in one line that says so, with the
    demonstration set in use and the page's controls answering: a new latitude gives its
    day's table, a new layer its map."""
    for folder, why in unreachable_sets():
        case = f"coeffs={folder}, {why}"
        browser = DevTools(args.chromium, scratch)
        try:
            browser.open(page_url(base, lat="40", lon="255", date="1990-06-21", ut="12:00",
                                  ssn="100", layer="foF2", coeffs=folder), DESKTOP)
            state = browser.wait_until_started()
            if not f.check(state == "ready", case, f"page state {state!r}, not ready"):
                continue
            shown = browser.evaluate("Array.from(document.querySelectorAll("
                                     "'#coefficient-errors li'), li => li.textContent)")
            f.check(len(shown) == 1 and shown[0].startswith(
                f"The coefficient files could not be fetched from {folder}: "), case,
                f"the errors shown should be one line on the fetch: {shown!r}")
            notice, alert = browser.evaluate(
                "['coefficient-notice', 'coefficient-alert'].map(id => {"
                " const e = document.getElementById(id); return e.hidden ? '' : e.textContent; })")
            f.check("synthetic demonstration" in notice, case,
                    f"notice {notice!r}: the demonstration set should stay in use")
            f.check(f"coefficient files of {folder} are not in use" in alert, case,
                    f"the top of the page should say the set is not in use: {alert!r}")

            rows = browser.evaluate(
                "(() => { document.getElementById('lat').value = '-33.9';"
                " document.getElementById('inputs').requestSubmit();"
                " return Array.from(document.querySelectorAll('#day-table tbody tr'),"
                " r => Array.from(r.cells, c => c.textContent)); })()")
            _, csv, _ = native_day(args.ionpred_map, args.demo, "-33.9", "255", "1990-06-21",
                                   "100", "60")
            f.equal(rows, table_rows_of_csv(csv), case, "table rows after a new latitude")
            texts = browser.evaluate(
                "(() => { const layer = document.getElementById('layer'); layer.value = 'foE';"
                " layer.dispatchEvent(new Event('change'));"
                " return Array.from(document.querySelectorAll('#map-picture svg text'),"
                " t => t.textContent); })()") or []
            f.check(any(t.startswith("foE, critical frequency") for t in texts), case,
                    "the map does not follow a new layer")
        finally:
            browser.close()


def check_screenshots(f, args, scratch, base):
    """The page, and the page after a coeffs= folder it cannot fetch, at desktop and phone
    widths."""
    view = dict(lat="40", lon="255", date="1990-06-21", ut="12:00", ssn="100", layer="foF2")
    folder = unreachable_sets()[-1][0]
    os.makedirs(args.artifacts, exist_ok=True)
    for kind, url in (("page", page_url(base, **view)),
                      ("page-unfetched-coefficients", page_url(base, **view, coeffs=folder))):
        for name, size in (("desktop", DESKTOP), ("phone", PHONE)):
            path = os.path.join(args.artifacts, f"{kind}-{name}-{size[0]}x{size[1]}.png")
            if os.path.exists(path):
                os.remove(path)
            f.check(screenshot(args.chromium, scratch, url, size, path),
                    f"screenshot {kind} {name}", "no picture written")
            print(f"screenshot: {path}")


def grid_cells(values):
    """Three-decimal texts of foE, foF1 (empty where none) and foF2, as ionpred-map writes them:
    the values are singles rounded to 0.001, written exactly to three decimals."""
    foe, fof1, fof2 = values
    return [(f"{e:.3f}", "" if f1 is None else f"{f1:.3f}", f"{f2:.3f}")
            for e, f1, f2 in zip(foe, fof1, fof2)]


def after_frames(browser, expression):
    """The value of an expression after two animation frames, when a queued redraw is done."""
    return browser.call("Runtime.evaluate", {
        "expression": "new Promise(done => requestAnimationFrame(() => requestAnimationFrame("
                      f"() => done({expression}))))",
        "awaitPromise": True, "returnByValue": True})["result"].get("value")


def check_slider(f, browser):
    """Moving the time slider redraws the map for its time and writes the time into the
    address."""
    case = "time slider"
    browser.evaluate("(() => { const s = document.getElementById('ut-slider'); s.value = '390';"
                     " s.dispatchEvent(new Event('input')); })()")
    shown = after_frames(browser, "[document.querySelector('#map-picture svg text').textContent,"
                                  " document.getElementById('ut').value, location.search]")
    if not f.check(isinstance(shown, list), case, "no map after the slider moved"):
        return
    title, field, search = shown
    f.check("at 06:30 UT" in title, case, f"map title {title!r} is not for 06:30")
    f.equal(field, "06:30", case, "time field")
    f.check(urllib.parse.parse_qs(search[1:]).get("ut") == ["06:30"], case,
            f"address {search!r} does not hold ut=06:30")


def check_map_click(f, args, browser):
    """A click on the map takes the place under it: the form, the address and the day's table
    follow."""
    case = "click on the map at 30 S 60 E"
    point = browser.evaluate(
        "(() => { const svg = document.querySelector('#map-picture svg');"
        " const r = svg.querySelector('clipPath rect'); const p = svg.createSVGPoint();"
        " p.x = +r.getAttribute('x') + (60 + 180) / 360 * +r.getAttribute('width');"
        " p.y = +r.getAttribute('y') + (90 + 30) / 180 * +r.getAttribute('height');"
        " const q = p.matrixTransform(svg.getScreenCTM()); return [q.x, q.y]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", {"type": kind, "x": point[0], "y": point[1],
                                                  "button": "left", "clickCount": 1})
    shown = after_frames(browser, "[document.getElementById('lat').value,"
                                  " document.getElementById('lon').value, location.search,"
                                  " Array.from(document.querySelectorAll('#day-table tbody tr'),"
                                  " r => Array.from(r.cells, c => c.textContent))]")
    lat, lon, search, rows = shown
    f.check(abs(float(lat) + 30) <= 0.5 and abs(float(lon) - 60) <= 0.5, case,
            f"the form holds {lat}, {lon}")
    params = urllib.parse.parse_qs(search[1:])
    f.check(params.get("lat") == [lat] and params.get("lon") == [lon], case,
            f"address {search!r} does not hold the place")
    _, csv, _ = native_day(args.ionpred_map, args.demo, lat, lon, "1990-06-21", "100", "60")
    f.equal(rows, table_rows_of_csv(csv), case, "table rows")


def check_in_devtools(f, args, scratch, base):
    """In one page driven through the DevTools pipe: the module's grids against ionpred-map's,
    and the page's own measure of map redraws at new times (2-degree grid), reported. Real
    time runs here; the virtual time of --dump-dom stands still while the page computes."""
    url = page_url(base, lat="40", lon="255", date="1990-06-21", ut="12:00", ssn="100",
                   layer="foF2", measure="1")
    browser = DevTools(args.chromium, scratch)
    try:
        browser.open(url, DESKTOP)
        state = browser.wait_until_started()
        if not f.check(state == "ready", "DevTools page", f"page state {state!r}"):
            return
        log = browser.evaluate("document.getElementById('timings').textContent") or ""
        for date, ut, ssn in GRID_CASES:
            case = f"map() grid {date} {ut} UT ssn {ssn}"
            request = json.dumps({"date": date, "ut": ut, "ssn": ssn})
            values = browser.evaluate(
                f"(() => {{ const m = ionpred.map({request}); return m.ok ? [Array.from(m.foE),"
                f" Array.from(m.foF1, v => Number.isNaN(v) ? null : v), Array.from(m.foF2)]"
                f" : m.error.message; }})()")
            status, csv, err = native(args.ionpred_map, [
                "grid", "--year", date[:4], "--day", str(day_of_year(date)), "--ssn", ssn,
                "--ut", ut, "--lat-step", "2", "--lon-step", "2", "--coeffs", args.demo,
                "--quiet"])
            if not f.check(status == 0 and isinstance(values, list), case,
                           f"no grid: {values if not isinstance(values, list) else err}"):
                continue
            wanted = [(r["foE"], r["foF1"], r["foF2"]) for r in csv_records(csv)]
            f.equal(grid_cells(values), wanted, case, "grid values")
        check_slider(f, browser)
        check_map_click(f, args, browser)
    finally:
        browser.close()

    times = [float(line.split()[2]) for line in log.splitlines()
             if line.endswith(" ms") and line.split()[2] != "failed"]
    if not times:
        print("map redraw: not measured")
        return
    print("map redraw at a new time, 2-degree grid (91 x 180 points), headless Chromium:")
    print("  " + log.replace("\n", "\n  "))
    print(f"  median {statistics.median(times):.1f} ms, longest {max(times):.1f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--ionpred-map", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--chromium", default="chromium")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.site, "ionpred.wasm")):
        sys.exit(f"no built site in {args.site}: run tools/build-web")

    f = Failures()
    scratch = tempfile.mkdtemp(prefix="ionpred-web-")
    try:
        # Served: the site, and beside it the coefficient sets that the address can name.
        root = os.path.join(scratch, "root")
        os.makedirs(root)
        os.symlink(os.path.abspath(args.site), os.path.join(root, "site"))
        server = serve(root)
        base = f"http://127.0.0.1:{server.server_address[1]}/site/"
        try:
            check_day_cases(f, args, scratch, base)
            check_map_cases(f, args, scratch, base)
            check_layers(f, args, scratch, base)
            check_user_sets(f, args, scratch, root, base)
            check_unreachable_sets(f, args, scratch, base)
            check_screenshots(f, args, scratch, base)
            check_in_devtools(f, args, scratch, base)
        finally:
            server.shutdown()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    for item in f.items:
        print("FAIL " + item)
    if f.items:
        sys.exit(1)
    print("web page: all checks passed")


if __name__ == "__main__":
    main()

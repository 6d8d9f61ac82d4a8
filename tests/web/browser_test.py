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
import base64
import contextlib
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
import struct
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

# Maps with coastlines against `ionpred-map plot-map` drawing its shoreline file: date,
# universal time, sunspot number, layer, and why the case is here.
COASTLINE_CASES = [
    ("1990-06-21", "12:00", "100", "foF1", "the south polar night has no F1 layer"),
    ("1990-12-21", "3:30", "20", "foF2", "coastlines over the night side"),
]
SHORELINE_FILE = "/usr/share/gmt-gshhg/binned_GSHHS_l.nc"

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
    """The rows of a CSV table as dictionaries by column name."""
    header, *lines = csv.strip().split("\n")
    names = header.split(",")
    return [dict(zip(names, line.split(","))) for line in lines]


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
            "--coastlines", SHORELINE_FILE if os.path.exists(SHORELINE_FILE) else "none"])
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


def check_coastline_maps(f, args, scratch, base):
    """The page's map, coastlines and all, is the SVG that ionpred-map plot-map draws from the
    shoreline file it reads (the site's coastlines.bin is made from it); a foF1 map with a
    polar night shows the "no F1 layer" hatch with its legend entry."""
    installed = os.path.exists(SHORELINE_FILE)
    if not installed:
        print(f"coastline maps: {SHORELINE_FILE} not installed; maps compared without coastlines")
    f.check(os.path.exists(os.path.join(args.site, "coastlines.bin")) == installed, "coastlines",
            "the site should hold coastlines.bin exactly when the shoreline file is installed")
    for date, ut, ssn, layer, why in COASTLINE_CASES:
        case = f"map with coastlines {date} {ut} UT ssn {ssn} {layer} ({why})"
        status, svg, err = native(args.ionpred_map, [
            "plot-map", "--year", date[:4], "--day", str(day_of_year(date)), "--ssn", ssn,
            "--ut", ut, "--lat-step", "2", "--lon-step", "2", "--layer", layer, "--coeffs",
            args.demo, "--quiet", "--coastlines", SHORELINE_FILE if installed else "none"])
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
        # The page gives the ids of a picture, and what refers to them, its container's prefix.
        paths = [p for p in svgs[0].find_all("path")
                 if p.attrs.get("id") == "map-picture-coastlines"]
        uses = [u.attrs.get("href") for u in svgs[0].find_all("use")]
        if installed:
            f.check(len(paths) == 1 and len(paths[0].attrs.get("d", "")) > 100000, case,
                    "the page's map has no coastlines")
            f.check(f'd="{paths[0].attrs.get("d") if paths else ""}"' in svg, case,
                    "the page's coastlines are not plot-map's")
            f.check(uses == ["#map-picture-coastlines"] * 2, case,
                    f"the coastlines are not drawn as halo and line: {uses}")
        texts = [t.text() for t in svgs[0].find_all("text")]
        hatched = [r for r in svgs[0].find_all("rect")
                   if r.attrs.get("fill") == "url(#map-picture-no-layer)"]
        if layer == "foF1":
            f.check("no F1 layer" in texts, case, "the legend has no entry for no F1 layer")
            f.check(len(hatched) > 1, case, "no cell shows the no-F1-layer hatch")
        else:
            f.check(not hatched and "no F1 layer" not in texts, case,
                    "a map of foF2 shows the no-F1-layer hatch")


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


# Clicks on the map: latitude and longitude of the place clicked.
CLICKS = [
    (-30, 60),
    (10, -120),  # west: the field, the address and the heading all say so
]


def check_map_click(f, args, browser):
    """A click on the map takes the place under it: the form, the address, the heading and
    the day's table follow, with one longitude."""
    for lat_clicked, lon_clicked in CLICKS:
        case = f"click on the map at {lat_clicked}, {lon_clicked}"
        point = browser.evaluate(
            "(() => { const svg = document.querySelector('#map-picture svg');"
            " const r = svg.querySelector('clipPath rect'); const p = svg.createSVGPoint();"
            f" p.x = +r.getAttribute('x') + ({lon_clicked} + 180) / 360 * +r.getAttribute('width');"
            f" p.y = +r.getAttribute('y') + (90 - {lat_clicked}) / 180 * +r.getAttribute('height');"
            " const q = p.matrixTransform(svg.getScreenCTM()); return [q.x, q.y]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            browser.call("Input.dispatchMouseEvent", {"type": kind, "x": point[0], "y": point[1],
                                                      "button": "left", "clickCount": 1})
        shown = after_frames(browser, "[document.getElementById('lat').value,"
                                      " document.getElementById('lon').value, location.search,"
                                      " Array.from(document.querySelectorAll('#day-table tbody tr'),"
                                      " r => Array.from(r.cells, c => c.textContent)),"
                                      " document.getElementById('day-heading').textContent]")
        lat, lon, search, rows, heading = shown
        f.check(abs(float(lat) - lat_clicked) <= 0.5 and abs(float(lon) - lon_clicked) <= 0.5,
                case, f"the form holds {lat}, {lon}")
        params = urllib.parse.parse_qs(search[1:])
        f.check(params.get("lat") == [lat] and params.get("lon") == [lon], case,
                f"address {search!r} does not hold the place")
        place = f"{abs(float(lon)):.2f}°{'W' if float(lon) < 0 else 'E'}"
        f.check(place in heading, case,
                f"heading {heading!r} does not show the longitude {lon} of the field ({place})")
        _, csv, _ = native_day(args.ionpred_map, args.demo, lat, lon, "1990-06-21", "100", "60")
        f.equal(rows, table_rows_of_csv(csv), case, "table rows")


# --- The page as a place-picking tool: its errors, its longitude, a phone, downloads --------

@contextlib.contextmanager
def opened(args, scratch, url, size=DESKTOP, seconds=60):
    """A page in a browser driven through the DevTools pipe, with the state it started in
    (or the state it is still in after the seconds)."""
    browser = DevTools(args.chromium, scratch)
    try:
        browser.open(url, size)
        yield browser, browser.wait_until_started(seconds)
    finally:
        browser.close()


def field_errors(browser):
    """The messages shown beside the fields of the form, by field."""
    return browser.evaluate(
        "Object.fromEntries(Array.from(document.querySelectorAll('.field-error'))"
        ".filter(e => !e.hidden).map(e => [e.id.replace(/-error$/, ''), e.textContent]))")


VIEW_NOW = ("[document.querySelector('#map-picture svg title')?.textContent,"
            " document.getElementById('map-download').href,"
            " document.getElementById('csv-download').href,"
            " document.getElementById('day-heading').textContent]")

# A field refused at a time, with the text typed into it.
BAD_FIELDS = [
    ("lat", "95"), ("lat", "north"), ("lon", "400"), ("lon", "-180.5"),
    ("ut", "25:00"), ("ut", "3-5"), ("ut", ""), ("ssn", "-3"), ("ssn", "400.5"),
    ("interval", "0"), ("interval", "2.5"),
]


def check_field_errors(f, args, scratch, base):
    """Refused fields are named all at once, each beside its field in the page's own words,
    and leave the view before as it was, with its links; the next good view replaces it."""
    case = "an address with three bad fields"
    url = page_url(base, lat="95", lon="-105", date="1990-06-21", ut="25:00", ssn="-3",
                   layer="foF2")
    with opened(args, scratch, url) as (browser, state):
        f.check(state == "error", case, f"page state {state!r}, not error")
        shown = field_errors(browser) or {}
        f.equal(sorted(shown), ["lat", "ssn", "ut"], case, "fields with an error")
        for name, typed in (("lat", "95"), ("ut", "25:00"), ("ssn", "-3")):
            f.check(f"\u201c{typed}\u201d" in shown.get(name, ""), case,
                    f"the message of {name} does not name {typed!r}: {shown.get(name)!r}")
        summary = browser.evaluate("document.getElementById('form-error').textContent") or ""
        for label in ("Latitude", "Universal time", "Sunspot number"):
            f.check(label in summary, case, f"{summary!r} does not name {label}")
        words = " ".join([summary, *shown.values()])
        f.check("START-END" not in words and "--" not in words, case,
                f"the command line's wording is shown: {words!r}")
        nothing = browser.evaluate(
            "[document.querySelector('#map-picture svg'), document.querySelector("
            "'#day-table tbody tr'), ['map-download', 'csv-download', 'map-timing-line'].every("
            "id => document.getElementById(id).getClientRects().length === 0)]")
        f.equal(nothing, [None, None, True], case, "map, table and hidden links")

    case = "bad fields typed after a view"
    url = page_url(base, lat="40", lon="-105", date="1990-06-21", ut="12:00", ssn="100",
                   layer="foF2")
    with opened(args, scratch, url) as (browser, state):
        if not f.check(state == "ready", case, f"page state {state!r}"):
            return
        before = browser.evaluate(VIEW_NOW)
        for name, typed in BAD_FIELDS:
            shown = browser.evaluate(
                f"(() => {{ const e = document.getElementById({json.dumps(name)});"
                f" const old = e.value; e.value = {json.dumps(typed)};"
                " document.getElementById('inputs').requestSubmit(); e.value = old;"
                f" return {VIEW_NOW}; }})()")
            errors = field_errors(browser) or {}
            f.equal(sorted(errors), [name], f"{case}: {name}={typed!r}", "fields with an error")
            f.equal(shown, before, f"{case}: {name}={typed!r}", "the view and its links")
        browser.evaluate("(() => { document.getElementById('lat').value = '-33.9';"
                         " document.getElementById('inputs').requestSubmit(); })()")
        after = browser.evaluate(VIEW_NOW)
        f.equal(field_errors(browser), {}, case, "errors after a good view")
        f.check(after[0] == before[0] and after[2] != before[2] and "33.90°S" in after[3], case,
                f"the good view does not replace the one before: {after[3]!r}")


# Longitudes of the address: as typed, as the field, the address and the heading show it.
LONGITUDES = [
    ("255", "-105", "105.00°W"),
    ("359.9", "-0.1", "0.10°W"),
    ("360", "0", "0.00°E"),
    ("180", "180", "180.00°E"),
    ("180.25", "-179.75", "179.75°W"),
    ("-70.7", "-70.7", "70.70°W"),
]


def check_longitudes(f, args, scratch, base):
    """One longitude from -180 to 180 in the field, the address and the heading, and the
    table of the longitude as typed."""
    for typed, written, heading in LONGITUDES:
        case = f"lon={typed}"
        url = page_url(base, lat="40", lon=typed, date="1990-06-21", ut="12:00", ssn="100",
                       layer="foF2")
        with opened(args, scratch, url) as (browser, state):
            if not f.check(state == "ready", case, f"page state {state!r}"):
                continue
            field, search, title, rows = browser.evaluate(
                "[document.getElementById('lon').value, location.search,"
                " document.getElementById('day-heading').textContent,"
                " Array.from(document.querySelectorAll('#day-table tbody tr'),"
                " r => Array.from(r.cells, c => c.textContent))]")
            f.equal(field, written, case, "longitude field")
            f.equal(urllib.parse.parse_qs(search[1:]).get("lon"), [written], case, "address")
            f.check(f"40.00°N {heading}:" in title, case, f"heading {title!r}, not {heading}")
            _, csv, _ = native_day(args.ionpred_map, args.demo, "40", typed, "1990-06-21",
                                   "100", "60")
            f.equal(rows, table_rows_of_csv(csv), case, "table rows")


def check_phone_layout(f, args, scratch, base):
    """At a phone's width nothing scrolls sideways but the pictures' own frames: the map
    spans the screen with the chosen place in view (far east here, off the frame unless it
    is scrolled), the table fits, and the form's controls stay on the screen."""
    case = "phone layout"
    url = page_url(base, lat="-30", lon="150", date="1990-06-21", ut="12:00", ssn="100",
                   layer="foF2")
    with opened(args, scratch, url, PHONE) as (browser, state):
        if not f.check(state == "ready", case, f"page state {state!r}"):
            return
        layout = browser.evaluate(
            "(() => { const box = id => document.getElementById(id).getBoundingClientRect();"
            " const table = document.querySelector('.table-frame');"
            " const controls = Array.from(document.querySelectorAll('#inputs input,"
            " #inputs select, #inputs button'), e => e.getBoundingClientRect().right);"
            " return {page: document.documentElement.scrollWidth, map: box('map-picture').width,"
            " mapSvg: document.querySelector('#map-picture svg').getBoundingClientRect().width,"
            " curves: box('day-plot').width, table: table.scrollWidth - table.clientWidth,"
            " controls: Math.max(...controls), place: (() => {"
            " const r = box('place-marker'), m = box('map-picture');"
            " return r.left >= m.left && r.right <= m.right; })()}; })()")
        f.check(layout["page"] <= PHONE[0], case, f"the page is {layout['page']} px wide")
        f.check(layout["map"] >= 360, case, f"the map is {layout['map']:.0f} px wide")
        f.check(layout["curves"] >= 360, case, f"the curves are {layout['curves']:.0f} px wide")
        f.check(layout["mapSvg"] >= layout["map"], case,
                f"the map's picture ({layout['mapSvg']:.0f} px) is shrunk below its frame")
        f.check(layout["place"], case, "the chosen place is outside the map's frame")
        f.check(layout["table"] <= 0, case, f"the table scrolls {layout['table']} px sideways")
        f.check(layout["controls"] <= PHONE[0], case,
                f"a control of the form reaches {layout['controls']:.0f} px")


class SilentServer:
    """A port of this machine that takes connections and never answers them."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(64)
        self.port = self.socket.getsockname()[1]

    def close(self):
        self.socket.close()


def check_coefficients_cannot_hang(f, args, scratch, base):
    """A coeffs= folder never keeps the page waiting: refused at once, it is reported within
    the first seconds with the demonstration map drawn; on a server that never answers, the
    demonstration map and table are drawn and the form answers while the files are awaited."""
    silent = SilentServer()
    try:
        for folder, waiting in ((f"http://127.0.0.1:{closed_port()}/", False),
                                (f"http://127.0.0.1:{silent.port}/ursi/", True)):
            case = f"coeffs={folder}" + (" (no answer)" if waiting else " (refused)")
            url = page_url(base, lat="40", lon="-105", date="1990-06-21", ut="12:00",
                           ssn="100", layer="foF2", coeffs=folder)
            with opened(args, scratch, url, seconds=5) as (browser, state):
                seen = browser.evaluate(
                    "[document.body.dataset.coefficients, Array.from(document.querySelectorAll("
                    "'#map-picture svg text'), t => t.textContent).join(' | '),"
                    " document.querySelectorAll('#day-table tbody tr').length,"
                    " document.getElementById('coefficient-errors').textContent]")
                coefficients, texts, rows, errors = seen
                f.check("synthetic demonstration coefficients" in texts, case,
                        "no map of the demonstration set")
                f.check(rows == 25, case, f"the table has {rows} rows")
                if waiting:
                    f.equal(coefficients, "reading", case, "coefficient state")
                    rows = browser.evaluate(
                        "(() => { document.getElementById('lat').value = '-33.9';"
                        " document.getElementById('inputs').requestSubmit();"
                        " return document.getElementById('day-heading').textContent; })()")
                    f.check("33.90°S" in rows, case, f"the form does not answer: {rows!r}")
                else:
                    f.equal(state, "ready", case, "page state within 5 s")
                    f.equal(coefficients, "refused", case, "coefficient state")
                    f.check(f"could not be fetched from {folder}" in errors, case,
                            f"no error on the folder: {errors!r}")
    finally:
        silent.close()


def png_size(data):
    """Width and height of a PNG file, or None when the bytes are not one."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def check_png_downloads(f, args, scratch, base):
    """The PNG links save the map and the curves drawn from their SVG at twice its size."""
    folder = tempfile.mkdtemp(prefix="downloads-", dir=scratch)
    url = page_url(base, lat="40", lon="-105", date="1990-06-21", ut="12:00", ssn="100",
                   layer="foF2")
    with opened(args, scratch, url) as (browser, state):
        if not f.check(state == "ready", "PNG downloads", f"page state {state!r}"):
            return
        browser.call("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder},
                     session=False)
        for link, svg_link in (("map-png", "map-download"), ("plot-png", "plot-download")):
            case = f"PNG of {link}"
            offered = browser.evaluate(
                f"(() => {{ const a = document.getElementById('{link}'); if (!a) return null;"
                " a.click();"
                f" const svg = decodeURIComponent(document.getElementById('{svg_link}').href"
                " .split(',')[1]); const m = / width=\"(\\d+)\" height=\"(\\d+)\"/.exec(svg);"
                " return [a.download, [+m[1], +m[2]]]; })()")
            if not f.check(isinstance(offered, list), case, "no PNG link on the page"):
                continue
            name, svg_size = offered
            path = os.path.join(folder, name)
            deadline = time.monotonic() + 30
            while not os.path.exists(path) and time.monotonic() < deadline:
                time.sleep(0.1)
            if not f.check(os.path.exists(path), case, f"{name} was not saved"):
                continue
            with open(path, "rb") as saved:
                data = saved.read()
            f.equal(png_size(data), (2 * svg_size[0], 2 * svg_size[1]), case, "PNG size")
            colours = browser.call("Runtime.evaluate", {
                "expression": "(async () => { const bytes = Uint8Array.from(atob("
                              f"'{base64.b64encode(data).decode()}'), c => c.charCodeAt(0));"
                              " const image = await createImageBitmap(new Blob([bytes]));"
                              " const c = new OffscreenCanvas(image.width, image.height);"
                              " const g = c.getContext('2d'); g.drawImage(image, 0, 0);"
                              " const d = g.getImageData(0, 0, c.width, c.height).data;"
                              " const seen = new Set(); for (let k = 0; k < d.length; k += 4 * 97)"
                              " seen.add(d[k] << 16 | d[k + 1] << 8 | d[k + 2]); return seen.size; })()",
                "awaitPromise": True, "returnByValue": True})["result"].get("value") or 0
            f.check(colours >= 8, case, f"the PNG has {colours} colours: not the picture")


MEASURED_TIMES = ["0:00", "3:00", "6:00", "9:00", "15:00", "18:00", "21:00"]


def measure_slider(browser):
    """Milliseconds from moving the time slider to the next frame after the new map, for each
    of MEASURED_TIMES: the redraw as a user sees it (reported, not asserted)."""
    minutes = [int(t.split(":")[0]) * 60 + int(t.split(":")[1]) for t in MEASURED_TIMES]
    return browser.call("Runtime.evaluate", {
        "expression": "(async () => { const s = document.getElementById('ut-slider');"
                      " const frame = () => new Promise(r => requestAnimationFrame(r));"
                      f" const times = []; for (const m of {json.dumps(minutes)}) {{"
                      " const t0 = performance.now(); s.value = String(m);"
                      " s.dispatchEvent(new Event('input')); await frame(); await frame();"
                      " times.push(performance.now() - t0); } return times; })()",
        "awaitPromise": True, "returnByValue": True})["result"].get("value") or []


def check_in_devtools(f, args, scratch, base):
    """In one page driven through the DevTools pipe: the module's grids against ionpred-map's,
    the slider and map clicks, and the time a slider redraw takes at new times (2-degree
    grid), reported. Real time runs here; the virtual time of --dump-dom stands still while
    the page computes."""
    url = page_url(base, lat="40", lon="255", date="1990-06-21", ut="12:00", ssn="100",
                   layer="foF2")
    browser = DevTools(args.chromium, scratch)
    try:
        browser.open(url, DESKTOP)
        state = browser.wait_until_started()
        if not f.check(state == "ready", "DevTools page", f"page state {state!r}"):
            return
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
        times = measure_slider(browser)
        check_slider(f, browser)
        check_map_click(f, args, browser)
    finally:
        browser.close()

    if not times:
        print("map redraw: not measured")
        return
    print("map redraw after a slider move, 2-degree grid (91 x 180 points), headless Chromium:")
    for ut, ms in zip(MEASURED_TIMES, times):
        print(f"  map {ut} {ms:.1f} ms")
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
            check_coastline_maps(f, args, scratch, base)
            check_layers(f, args, scratch, base)
            check_user_sets(f, args, scratch, root, base)
            check_unreachable_sets(f, args, scratch, base)
            check_field_errors(f, args, scratch, base)
            check_longitudes(f, args, scratch, base)
            check_phone_layout(f, args, scratch, base)
            check_coefficients_cannot_hang(f, args, scratch, base)
            check_png_downloads(f, args, scratch, base)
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

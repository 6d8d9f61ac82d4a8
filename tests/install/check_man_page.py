#!/usr/bin/env python3
"""Checks a manual page as a reader meets it, and against the program it describes.

    check_man_page.py PAGE [--error-codes HEADER]
                           [--session PROGRAM --coefficients DIR]
                           [--options-of PROGRAM]

Always: groff formats PAGE without a warning, `man -l` shows it, and lexgrog finds the
one-line summary that whatis and apropos index.
--error-codes   every code defined in HEADER (the failure-report codes) is described.
--session       the example session of EXAMPLES is what PROGRAM really prints: its answers
                are fed to PROGRAM in a copy of DIR, and every line of the example that is not
                a prompt with its answer must be a line of the output, in the same order;
                the prompts must be the program's prompts, in the same order.
--options-of    every subcommand and every long option that PROGRAM --help (and
                PROGRAM SUBCOMMAND --help) lists is described.
PAGE may be gzip-compressed.
"""
import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = []


def fail(message):
    failures.append(message)


def page_source(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    return data.decode("utf-8")


def run(args, **kwargs):
    return subprocess.run(args, stdin=kwargs.pop("stdin", subprocess.DEVNULL),
                          capture_output=True, text=True, **kwargs)


def rendered(path):
    env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
    env.pop("MAN_KEEP_FORMATTING", None)
    result = run(["man", "-l", path], env=env)
    if result.returncode != 0 or not result.stdout.strip():
        fail(f"man -l {path} shows nothing (status {result.returncode}): {result.stderr}")
    return result.stdout


def check_formatting(path):
    result = run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=page_source(path),
                 stdin=None)
    if result.returncode != 0 or result.stderr:
        fail(f"groff warns about {path}:\n{result.stderr}")
    summary = run(["lexgrog", path])
    if summary.returncode != 0 or " - " not in summary.stdout:
        fail(f"lexgrog finds no NAME summary in {path}: {summary.stdout}{summary.stderr}")


def section(text, name):
    """Lines of one section of the rendered page (headings stand in column 1)."""
    lines = text.splitlines()
    try:
        start = lines.index(name) + 1
    except ValueError:
        fail(f"the page has no {name} section")
        return []
    end = start
    while end < len(lines) and (not lines[end] or lines[end][0] == " "):
        end += 1
    return lines[start:end]


def check_error_codes(text, header):
    with open(header, encoding="utf-8") as f:
        codes = re.findall(r'"([A-Z]{2}[0-9]{3})"', f.read())
    if not codes:
        fail(f"no error codes found in {header}")
    described = "\n".join(section(text, "DIAGNOSTICS"))
    for code in codes:
        if not re.search(rf"^\s+{code}\b", described, re.M):
            fail(f"error code {code} of {os.path.basename(header)} is not described")


# A prompt with its answer: the answer follows the "=" (or the question's "(Y/N)") directly.
PROMPT = re.compile(r"^(.*(?:=|\(Y/N\)))([^ =]+)$")


def check_session(text, program, coefficients):
    examples = section(text, "EXAMPLES")
    starts = [i for i, line in enumerate(examples)
              if line.strip() == "$ " + os.path.basename(program)]
    if not starts:
        fail("EXAMPLES has no session that starts with $ " + os.path.basename(program))
        return
    first = starts[0]
    indent = len(examples[first]) - len(examples[first].lstrip())
    session = []
    for line in examples[first + 1:]:
        session.append(line[indent:].rstrip())
        if "DO YOU WANT TO CONTINUE" in line:
            break
    else:
        fail("the example session does not end with the continue question")
        return

    prompts, answers, shown = [], [], []
    for line in session:
        m = PROMPT.match(line)
        if m:
            prompts.append(m.group(1).strip())
            answers.append(m.group(2))
        elif line:
            shown.append(line)

    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(coefficients):
            shutil.copy(os.path.join(coefficients, name), folder)
        result = subprocess.run([os.path.abspath(program)], input="".join(a + "\n" for a in answers),
                                capture_output=True, text=True, cwd=folder, timeout=60)
    if result.returncode != 0:
        fail(f"{program} ends with status {result.returncode} on the example's answers "
             f"{answers}:\n{result.stderr}")
        return
    output = [line.rstrip() for line in result.stdout.splitlines()]

    # Lines that the example shows: the program's lines, in order.
    at = 0
    for line in shown:
        while at < len(output) and output[at] != line:
            at += 1
        if at == len(output):
            fail(f"the example shows a line that the program does not print here:\n  {line!r}")
            return
        at += 1

    # Prompts: without a terminal the program writes them one after the other, in order.
    everything = result.stdout
    at = 0
    for prompt in prompts:
        found = everything.find(prompt, at)
        if found < 0:
            fail(f"the example's prompt {prompt!r} is not the program's next prompt")
            return
        at = found + len(prompt)


def check_options(text, program):
    def help_of(*args):
        result = run([program, *args, "--help"])
        if result.returncode != 0:
            fail(f"{program} {' '.join(args)} --help ends with status {result.returncode}")
        return result.stdout

    top = help_of()
    subcommands = []
    listing = re.search(r"^SUBCOMMANDS:\n((?:[ \t]+\S.*\n?)+)", top, re.M | re.I)
    if listing:
        subcommands = [line.split()[0] for line in listing.group(1).splitlines()]
    options = set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", top))
    for sub in subcommands:
        options |= set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", help_of(sub)))
        if not re.search(rf"\b{re.escape(sub)}\b", text):
            fail(f"subcommand {sub} of {program} is not described")
    if not options:
        fail(f"{program} --help lists no options")
    for option in sorted(options):
        if not re.search(rf"(?<![\w-]){re.escape(option)}(?![\w-])", text):
            fail(f"option {option} of {program} is not described")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page")
    parser.add_argument("--error-codes")
    parser.add_argument("--session")
    parser.add_argument("--coefficients")
    parser.add_argument("--options-of")
    args = parser.parse_args()

    check_formatting(args.page)
    text = rendered(args.page)
    if args.error_codes:
        check_error_codes(text, args.error_codes)
    if args.session:
        check_session(text, args.session, args.coefficients)
    if args.options_of:
        check_options(text, args.options_of)

    for message in failures:
        print(f"{args.page}: {message}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

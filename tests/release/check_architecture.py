#!/usr/bin/env python3
"""Checks that every path a document names exists in the source tree.

    check_architecture.py DOCUMENT ROOT

What counts as a path: an inline code span (text between single backticks) outside fenced
code blocks, made only of letters, digits and the characters _ . * + / -, that does not begin
with - (an option such as --threads) and either contains a slash or ends in a file extension
(a dot and a letter, then letters, digits, _ or -: .md, .hpp, .in, .clang-format; not the
0 of 0.1.0). So `src/step/`, `README.md` and `tools/run-tests` are paths, and `ionpred-map`,
`ionpred::detail`, `IONPRED_API` and `cmake --build build` are not. Built files (the
libraries, the programs' build paths) are not of the source tree: name them without
backticks. Absolute paths (/usr/...) and ~/... are of the system, not of the tree: skipped.

Every path is taken from ROOT, the top of the source tree. One that ends in / must be a
folder; one with * is a pattern that must match at least one file or folder; any other must
exist. The check fails, naming every path that does not, one per line on standard error.
"""
import glob
import os
import re
import sys

CODE_SPAN = re.compile(r"`([^`\n]+)`")
PATH_CHARACTERS = re.compile(r"[A-Za-z0-9_.*+/-]+")
EXTENSION = re.compile(r"\.[A-Za-z][A-Za-z0-9_-]*$")


def named_paths(text):
    """The paths of the document, in order, each once."""
    paths = []
    in_fence = False
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        for span in CODE_SPAN.findall(line):
            if not PATH_CHARACTERS.fullmatch(span) or span.startswith(("-", "/", "~")):
                continue
            if ("/" in span or EXTENSION.search(span)) and span not in paths:
                paths.append(span)
    return paths


def exists(root, path):
    full = os.path.join(root, path)
    if "*" in path:
        return bool(glob.glob(full))
    if path.endswith("/"):
        return os.path.isdir(full)
    return os.path.exists(full)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    document, root = sys.argv[1:]
    with open(document, encoding="utf-8") as f:
        paths = named_paths(f.read())
    if not paths:
        print(f"{document} names no path", file=sys.stderr)
        return 1
    missing = [p for p in paths if not exists(root, p)]
    name = os.path.basename(document)
    if missing:
        print(f"{name} names paths that are not in {root}:", file=sys.stderr)
        for path in missing:
            print(f"  {path}", file=sys.stderr)
        return 1
    print(f"{name}: all {len(paths)} paths exist")
    return 0


if __name__ == "__main__":
    sys.exit(main())

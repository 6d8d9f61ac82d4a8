#!/usr/bin/env python3
"""Checks the copyright file of a Debian package against the project's LICENSE.

    check_copyright.py COPYRIGHT LICENSE

COPYRIGHT must be machine-readable in Debian's format (DEP-5), as python3-debian reads it
strictly. Every file of the source, the demonstration coefficients among them, must come
under LICENSE's licence (Expat, Debian's name for the MIT licence) and its copyright line,
and the file must give the full text of that licence, word for word as LICENSE has it.
"""
import re
import sys

from debian import copyright as dep5

# Files of the source tree that stand for each kind of content that the packages ship.
SAMPLE_FILES = [
    "apps/ionpred.cpp",
    "src/models/compute_fof2.cpp",
    "include/ionpred/predictor.hpp",
    "man/ionpred.1.in",
    "README.md",
    "data/demo/URSI16.ASC",
    "data/demo/README.md",
]
FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def words(text):
    return re.sub(r"\s+", " ", text).strip()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    path, license_path = sys.argv[1:]
    failures = []

    with open(license_path, encoding="utf-8") as f:
        license_text = f.read()
    holder = re.search(r"^Copyright \(c\) (.+)$", license_text, re.M)
    if not holder:
        print(f"{license_path} has no line 'Copyright (c) YEAR HOLDER'", file=sys.stderr)
        return 1
    permission = license_text[holder.end():]

    try:
        with open(path, encoding="utf-8") as f:
            parsed = dep5.Copyright(f, strict=True)
    except (dep5.Error, ValueError) as error:
        print(f"{path}: not machine-readable in Debian's format: {error}", file=sys.stderr)
        return 1

    if parsed.header.format != FORMAT:
        failures.append(f"Format is {parsed.header.format!r}, not {FORMAT!r}")
    if parsed.header.upstream_name != "ionpred":
        failures.append(f"Upstream-Name is {parsed.header.upstream_name!r}")
    for name in SAMPLE_FILES:
        paragraph = parsed.find_files_paragraph(name)
        if paragraph is None:
            failures.append(f"no Files paragraph covers {name}")
            continue
        if paragraph.license is None or paragraph.license.synopsis != "Expat":
            failures.append(f"{name} is not under Expat: {paragraph.license}")
        if words(paragraph.copyright or "") != words(holder.group(1)):
            failures.append(f"{name}: Copyright {paragraph.copyright!r}, LICENSE says "
                            f"{holder.group(1)!r}")
    texts = [p.license.text for p in parsed.all_license_paragraphs()
             if p.license.synopsis == "Expat"]
    if len(texts) != 1:
        failures.append(f"{len(texts)} stand-alone License: Expat paragraphs, not one")
    elif words(texts[0].replace("\n.\n", "\n\n")) != words(permission):
        failures.append("the text of License: Expat is not the permission text of LICENSE")

    for message in failures:
        print(f"{path}: {message}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

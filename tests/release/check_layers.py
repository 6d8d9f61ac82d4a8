#!/usr/bin/env python3
"""Checks that every file includes only headers of the layers it may use.

    check_layers.py ROOT

The layers, from the model's bottom to the front ends at the top, are the table LAYERS below:
each says where its files are and which layers they may include. A file of a layer may not
include a header of a layer above it, and a front end may not include a header of the model's
internals; includes of other headers (the standard library, system and third-party headers)
are not checked. Tests, benchmarks, fuzzers and tools are in no layer and are not checked.
A folder of the table that does not exist has no files to check.

Each include that breaks the table is reported as FILE:LINE with the rule it breaks; the
status is 1 when there is one, else 0.
"""
import os
import re
import sys

# The model library, bottom to top: each layer includes its own headers and those below it.
MODEL = ["common", "geometry", "models", "coefficients", "step", "predictor"]

# Every layer, bottom to top:
#   (layer, where its files are (folders, or single files), the layers it may include)
LAYERS = [(name, [f"src/{name}"], MODEL[:k + 1] + ["public"]) for k, name in enumerate(MODEL)] + [
    # The public API: declared here, defined by the model (which is why the model's files
    # may include it), used by everything above.
    ("public", ["include/ionpred"], ["public"]),
    # The console drives the step itself.
    ("console", ["src/dialogue"], MODEL + ["public", "console"]),
    ("batch", ["src/batch"], ["public", "console", "batch"]),
    # The front ends.
    ("ionpred", ["apps/ionpred.cpp"], ["public", "console"]),
    ("ionpred-map", ["apps/ionpred_map.cpp"], ["public", "batch"]),
    ("web", ["web/wasm"], ["public", "console", "batch", "web"]),
    ("python", ["python/src"], ["public", "python"]),
]
FRONT_ENDS = ["ionpred", "ionpred-map", "web", "python"]

# The first folder of an include path (as the build's include directories src/ and include/
# give it) and the layer of its headers.
INCLUDE_FOLDERS = {name: name for name in MODEL}
INCLUDE_FOLDERS.update({"ionpred": "public", "dialogue": "console", "batch": "batch"})

SOURCE_SUFFIXES = (".hpp", ".cpp", ".h", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of_file(relative):
    """The layer whose folder or file holds a path relative to ROOT, or None."""
    for name, places, _ in LAYERS:
        for place in places:
            if relative == place or relative.startswith(place + "/"):
                return name
    return None


def layer_of_include(root, relative_dir, header, quoted):
    """The layer of an included header, or None for a header of no layer.

    A quoted include names a file beside the including one first, as the compiler looks
    for it; otherwise, and for <...>, the folder that starts the path names the layer."""
    if quoted:
        beside = os.path.normpath(os.path.join(relative_dir, header))
        if os.path.isfile(os.path.join(root, beside)):
            return layer_of_file(beside.replace(os.sep, "/"))
    first = os.path.normpath(header).replace(os.sep, "/").split("/")[0]
    return INCLUDE_FOLDERS.get(first)


def files_of(root, place):
    path = os.path.join(root, place)
    if os.path.isfile(path):
        yield place
        return
    for directory, _, names in sorted(os.walk(path)):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def broken_rule(layer, target):
    order = [name for name, _, _ in LAYERS]
    if layer == "public":
        return "a public header includes only public headers"
    if target in MODEL and layer not in MODEL + ["console"]:
        kind = "a front end" if layer in FRONT_ENDS else layer
        return f"{kind} uses the model through the public headers, never its internals"
    if order.index(target) > order.index(layer):
        return f"{layer} may not include the layer {target} above it"
    return f"{layer} does not use the layer {target}"


def unplaced_source_folders(root):
    """Folders of src/ that the table does not name."""
    placed = {place for _, places, _ in LAYERS for place in places}
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        return []
    return [f"src/{name}" for name in sorted(os.listdir(src))
            if os.path.isdir(os.path.join(src, name)) and f"src/{name}" not in placed]


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[1]
    failures = []
    for folder in unplaced_source_folders(root):
        failures.append(f"{folder}: a folder of no layer; add it to LAYERS in {os.path.basename(__file__)}")
    checked = 0
    for layer, places, allowed in LAYERS:
        for place in places:
            for relative in files_of(root, place):
                checked += 1
                with open(os.path.join(root, relative), encoding="utf-8") as f:
                    lines = f.read().splitlines()
                for number, line in enumerate(lines, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quoted, header = match.group(1) == '"', match.group(2)
                    target = layer_of_include(root, os.path.dirname(relative), header, quoted)
                    if target is None or target in allowed:
                        continue
                    failures.append(
                        f"{relative}:{number}: includes {header} of the layer {target}: "
                        f"{broken_rule(layer, target)} (it may include {', '.join(allowed)})")
    for message in failures:
        print(message, file=sys.stderr)
    if failures:
        print(f"{len(failures)} include rule(s) broken in {root}", file=sys.stderr)
        return 1
    print(f"{checked} files of {len(LAYERS)} layers include only what their layers may use")
    return 0


if __name__ == "__main__":
    sys.exit(main())

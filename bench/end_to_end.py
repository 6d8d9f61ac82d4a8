#!/usr/bin/env python3
"""Times `ionpred-map grid` end to end on the 1 degree grid at 24 universal times (day 172 of
1990, sunspot number 100, the demonstration set) and, given a benchmark of the computation alone
as ionpred-map performs it, prints the ratios end to end / computation.

    bench/end_to_end.py build/apps/ionpred-map build/bench/ionpred_bench [OTHER_MAP ...]
                        [--runs N] [--threads N] [--computation BENCHMARK]
                        [--console build/apps/ionpred] [--fine]

End to end: CSV into a file, CSV to /dev/null and NetCDF into a file, each the median of N runs
(5 by default) of the whole program, wall clock. A file of an earlier run is removed before
each run, outside the timing, so that a run does not pay for freeing the last one's file.

Computation alone: the median of N runs of the benchmark named by --computation (its full
name, as ionpred_bench --benchmark_list_tests gives it), one in each round of the program's
runs, whose iteration must compute the same grid in the blocks of times that ionpred-map
computes and on the same number of threads; and likewise the median of N fresh processes of
the benchmark that each run it for a single iteration, with its threads started cold, as a run
of the program starts them. Without --computation no ratio is printed: BM_GlobalGridPath
computes all 24 times in one call, which ionpred-map never does, so it is no measure of the
program's computation.

With --console, the interactive program too: a day at a 1-minute interval at 40 N 255 E (day
172, sunspot number 100), its answers piped in and its output to /dev/null, started in the
coefficient directory, the median of N runs.

With more than one ionpred-map (an older build, say), the programs take turns run by run, so
that the load of the machine falls on them alike.

With --fine, the same day's grid end to end at 0.5 and at 0.25 degrees instead, in each of the
three cases, and the ratio time(0.25) / time(0.5): four times the points, computed as the
program computes them (at 0.25 degrees one time per block, in bands of latitudes for CSV).
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

GRID = ["grid", "--year", "1990", "--day", "172", "--ssn", "100", "--ut", "0-23", "--quiet"]
CONSOLE_ANSWERS = b"40\n255\n90\n172\n1\n100\nn\n"  # place, year, day, interval, R, no more
DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "data", "demo")


def computation_times(bench, name, options):
    """The real times of benchmark `name` in one run of the benchmark program, seconds."""
    command = [bench, f"--benchmark_filter=^{re.escape(name)}$", "--benchmark_format=json",
               *options]
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    times = [b["real_time"] for b in report["benchmarks"] if b.get("run_type") == "iteration"]
    if not times:
        sys.exit(f"{bench}: no benchmark {name}")
    unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[report["benchmarks"][0]["time_unit"]]
    return [t * unit for t in times]


def computation_seconds(bench, name):
    """The computation as the benchmark times it (many iterations), seconds."""
    return computation_times(bench, name, [])[0]


def first_computation_seconds(bench, name):
    """A fresh process of the benchmark that computes the grid once, seconds."""
    return computation_times(bench, name, ["--benchmark_min_time=1e-9"])[0]


def run_once(program, arguments, output):
    """Wall-clock seconds of one run of the program, with `output` removed first."""
    if output != os.devnull and os.path.exists(output):
        os.remove(output)
    start = time.perf_counter()
    subprocess.run([program, *arguments], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def console_once(program, folder):
    """Wall-clock seconds of one run of the console program on CONSOLE_ANSWERS."""
    start = time.perf_counter()
    subprocess.run([os.path.abspath(program)], input=CONSOLE_ANSWERS, cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def fine_grid_ratios(programs, cases, base, runs):
    """Medians of `runs` runs of each program at 0.5 and 0.25 degrees in each case, printed with
    the ratio time(0.25) / time(0.5)."""
    steps = ["0.5", "0.25"]
    times = {(p, c, s): [] for p in programs for c in cases for s in steps}
    for _ in range(runs):
        for case, (extra, output) in cases.items():
            for step in steps:
                for program in programs:
                    arguments = [*base, "--lat-step", step, "--lon-step", step, *extra]
                    times[(program, case, step)].append(run_once(program, arguments, output))
    for program in programs:
        print(program)
        for case in cases:
            half, quarter = (statistics.median(times[(program, case, s)]) for s in steps)
            print(f"  {case:<18} 0.5 deg {half * 1e3:8.1f} ms   0.25 deg {quarter * 1e3:8.1f} ms"
                  f"   ratio {quarter / half:5.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("map", help="ionpred-map")
    parser.add_argument("bench", help="ionpred_bench, for the computation alone")
    parser.add_argument("--computation", help="the benchmark of the computation alone")
    parser.add_argument("--console", help="ionpred, to time a day at a 1-minute interval")
    parser.add_argument("others", nargs="*", help="more ionpred-map builds, timed in turn")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--threads", type=int, default=os.cpu_count())
    parser.add_argument("--coeffs", default=os.path.normpath(DEMO))
    parser.add_argument("--fine", action="store_true",
                        help="0.25 against 0.5 degrees instead of the computation alone")
    options = parser.parse_args()

    programs = [options.map, *options.others]
    with tempfile.TemporaryDirectory(prefix="ionpred-end-to-end-") as folder:
        cases = {
            "CSV to a file": (["-o", os.path.join(folder, "grid.csv")],
                              os.path.join(folder, "grid.csv")),
            "CSV to /dev/null": (["-o", os.devnull], os.devnull),
            "NetCDF to a file": (["--format", "netcdf", "-o", os.path.join(folder, "grid.nc")],
                                 os.path.join(folder, "grid.nc")),
        }
        base = [*GRID, "--coeffs", options.coeffs, "--threads", str(options.threads)]
        if options.fine:
            print(f"0.5 and 0.25 degrees x 24 UT, {options.threads} threads, "
                  f"median of {options.runs}")
            fine_grid_ratios(programs, cases, base, options.runs)
            return
        times = {(p, c): [] for p in programs for c in cases}
        computations, firsts, consoles = [], [], []
        for _ in range(options.runs):
            for case, (extra, output) in cases.items():
                for program in programs:
                    times[(program, case)].append(run_once(program, [*base, *extra], output))
            if options.console:
                consoles.append(console_once(options.console, options.coeffs))
            if options.computation:
                computations.append(computation_seconds(options.bench, options.computation))
                firsts.append(first_computation_seconds(options.bench, options.computation))

    print(f"1 degree x 24 UT, {options.threads} threads, median of {options.runs}")
    if options.computation:
        computation = statistics.median(computations)
        first = statistics.median(firsts)
        print(f"  computation alone ({options.computation}) {computation * 1e3:7.1f} ms")
        print(f"  the same, once in a fresh process {first * 1e3:7.1f} ms")
    else:
        print("  computation alone: not timed; name its benchmark with --computation, for "
              "instance BM_GlobalGridAsIonpredMap/centidegrees:100/threads:N/real_time")
    if options.console:
        print(f"  {options.console}, a day at 1 minute  {statistics.median(consoles) * 1e3:7.2f} ms"
              f"   ({min(consoles) * 1e3:.2f}-{max(consoles) * 1e3:.2f})")
    for program in programs:
        print(program)
        for case in cases:
            median = statistics.median(times[(program, case)])
            line = f"  {case:<18} {median * 1e3:7.1f} ms"
            if options.computation:
                line += (f"   end to end / computation {median / computation:5.2f}"
                         f"   / once in a fresh process {median / first:5.2f}")
            print(line)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs ionpred_bench and ionpred_libm_floor (the libm calls of its step and grid benchmarks
alone, and their arithmetic alone, from the same directory) and prints the ratios that matter,
from the medians of the repetitions of each: the random step against the least time of its libm
calls, a day's row against the random step, the grid path against the per-point driver and
against the least time of its libm calls, the speed-up over the per-point driver that this least
time allows, and two threads against one. Then, for the random step, its runs and the grid, the
arithmetic alone against the libm floor, and the share of the arithmetic that runs beside the
libm calls: (floor + arithmetic - whole) / arithmetic, 0 when the two run one after the other.
The arithmetic is timed with the calls' results handed back, which costs a little per call, so
the share is a little high.

    bench/ratios.py build/bench/ionpred_bench [--repetitions N] [extra benchmark options]
"""
import json
import os
import subprocess
import sys


def medians_of(command):
    """The median rate (items per second) of each benchmark of one run, and the run's context."""
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    medians = {}
    for b in report["benchmarks"]:
        if b.get("aggregate_name", "median" if b.get("run_type") != "aggregate" else "") != "median":
            continue
        medians[b.get("run_name", b["name"])] = b["items_per_second"]
    return medians, report["context"]


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__.strip())
    program, options = args[0], args[1:]
    repetitions = "3"
    if "--repetitions" in options:
        at = options.index("--repetitions")
        repetitions = options[at + 1]
        del options[at:at + 2]
    floor_program = os.path.join(os.path.dirname(program), "ionpred_libm_floor")
    medians = {}
    for name in (program, floor_program):
        command = [name, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
                   *options]
        rates, context = medians_of(command)
        medians.update(rates)
    single = context.get("num_cpus"), context.get("mhz_per_cpu")

    print(f"{'benchmark (median of ' + repetitions + ')':48} {'items/s':>14} {'ns/item':>10}")
    for name, rate in medians.items():
        print(f"{name:48} {rate:14,.0f} {1e9 / rate:10.1f}")
    print(f"machine: {single[0]} CPUs at {single[1]} MHz")

    def ratio(label, slow, fast):
        if slow in medians and fast in medians:
            print(f"{label:48} {medians[fast] / medians[slow]:8.2f}")

    print()
    ratio("random step / libm floor (time)", "BM_RandomStep", "BM_RandomStepLibmFloor")
    ratio("random steps in runs / libm floor (time)", "BM_RandomStepRuns",
          "BM_RandomStepLibmFloor")
    ratio("points / random step libm floor (time)", "BM_Points/alternating_months:0",
          "BM_RandomStepLibmFloor")
    ratio("day row (driver) vs random step (speed-up)", "BM_RandomStep", "BM_DayRow")
    ratio("grid 1 thread / per-point loop (speed-up)", "BM_GlobalGridPerPointDriver/real_time",
          "BM_GlobalGridPath/threads:1/real_time")
    ratio("grid 1 thread / its libm floor (time)", "BM_GlobalGridPath/threads:1/real_time",
          "BM_GlobalGridLibmFloor")
    ratio("per-point loop / grid libm floor (best speed-up)",
          "BM_GlobalGridPerPointDriver/real_time", "BM_GlobalGridLibmFloor")
    ratio("grid 2 threads / 1 thread (speed-up)", "BM_GlobalGridPath/threads:1/real_time",
          "BM_GlobalGridPath/threads:2/real_time")

    def beside(label, whole, floor, arithmetic):
        if all(name in medians for name in (whole, floor, arithmetic)):
            t_whole, t_floor, t_arithmetic = (1 / medians[n] for n in (whole, floor, arithmetic))
            print(f"{label + ': arithmetic / libm floor':48} {t_arithmetic / t_floor:8.2f}")
            share = (t_floor + t_arithmetic - t_whole) / t_arithmetic
            print(f"{label + ': arithmetic beside libm (share)':48} {share:8.2f}")

    print()
    beside("random step", "BM_RandomStep", "BM_RandomStepLibmFloor", "BM_RandomStepArithmetic")
    beside("steps in runs", "BM_RandomStepRuns", "BM_RandomStepLibmFloor",
           "BM_RandomStepRunsArithmetic")
    beside("grid 1 thread", "BM_GlobalGridPath/threads:1/real_time", "BM_GlobalGridLibmFloor",
           "BM_GlobalGridArithmetic")


if __name__ == "__main__":
    main()

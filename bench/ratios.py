#!/usr/bin/env python3
"""Runs ionpred_bench and ionpred_libm_floor (the libm calls of its step, points and grid
benchmarks alone, and their arithmetic alone, from the same directory) and prints, from the
medians of the repetitions of each, the ratios that guard the speed of the library, each of two
benchmarks of the same inputs: the random step against the least time of its libm calls, both
free to overlap (throughput) and in the step's order, each waiting for the calls it depends on
(latency); its runs against the same floor; points() against the floor of the same points; the
grid path against the same grid step by step through Predictor::step, place by place, and
against the floor of its calls; two threads against one. Then the targets: an empty call of the
threaded loop on 2 threads in a process that has used all threads, and the grid as ionpred-map
computes it. Then, for the random step, its runs and the grid, the arithmetic alone against the
libm floor, and the share of the arithmetic that runs beside the libm calls: (floor +
arithmetic - whole) / arithmetic, 0 when the two run one after the other. The arithmetic is
timed with the calls' results handed back, which costs a little per call, so the share is a
little high.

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
    print("guards (no change may make these worse)")
    ratio("random step / libm floor, throughput (time)", "BM_RandomStep", "BM_RandomStepLibmFloor")
    ratio("random step / libm floor, latency (time)", "BM_RandomStep", "BM_RandomStepLibmLatency")
    ratio("random steps in runs / libm floor (time)", "BM_RandomStepRuns",
          "BM_RandomStepLibmFloor")
    ratio("points / their libm floor (time)", "BM_Points/alternating_months:0",
          "BM_PointsLibmFloor")
    ratio("day row (driver) vs random step (speed-up)", "BM_RandomStep", "BM_DayRow")
    ratio("grid 1 thread / step by place (speed-up)", "BM_GlobalGridStepsByPlace/real_time",
          "BM_GlobalGridPath/threads:1/real_time")
    ratio("grid 1 thread / its libm floor (time)", "BM_GlobalGridPath/threads:1/real_time",
          "BM_GlobalGridLibmFloor")
    ratio("step by place / grid libm floor (best speed-up)",
          "BM_GlobalGridStepsByPlace/real_time", "BM_GlobalGridLibmFloor")
    ratio("grid 2 threads / 1 thread (speed-up)", "BM_GlobalGridPath/threads:1/real_time",
          "BM_GlobalGridPath/threads:2/real_time")

    print()
    print("targets")

    def microseconds(label, name, target):
        if name in medians:
            print(f"{label:48} {1e6 / medians[name]:8.2f} us   target <= {target} us")

    microseconds("empty 2-thread call after an all-thread call",
                 "BM_ParallelForCall/threads:2/real_time", 15)
    microseconds("the same after a rest (threads asleep)",
                 "BM_ParallelForCallAfterRest/threads:2/iterations:500/manual_time", 15)
    ratio("grid in blocks of 8 times, 1 thread / step by place",
          "BM_GlobalGridStepsByPlace/real_time", "BM_GlobalGridInBlocks/times:8/real_time")
    as_map = "BM_GlobalGridAsIonpredMap/centidegrees:{}/threads:{}/real_time"
    if as_map.format(100, 1) in medians:
        ratio("grid as ionpred-map computes it / step by place",
              "BM_GlobalGridStepsByPlace/real_time", as_map.format(100, 1))
    else:
        print(f"{'grid as ionpred-map computes it / step by place':48} TODO: no benchmark of "
              "the grid in ionpred-map's own blocks (BM_GlobalGridAsIonpredMap) in this build")
    points = {25: 721 * 1440, 50: 361 * 720}  # a day's grid at one time
    for threads in sorted({int(name.split("threads:")[1].split("/")[0]) for name in medians
                           if name.startswith("BM_GlobalGridAsIonpredMap/")}):
        names = {d: as_map.format(d, threads) for d in points}
        if all(name in medians for name in names.values()):
            seconds = {d: points[d] / medians[names[d]] for d in points}
            label = f"grid 0.25 / 0.5 degree as ionpred-map, {threads} thr"
            print(f"{label:48} {seconds[25] / seconds[50]:8.2f}   "
                  "computation only; target <= 4.3 end to end")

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

#!/usr/bin/env python3
"""Runs the global-grid benchmarks of ionpred_bench once and prints the speed of the grid path
against the per-point driver and its scaling with threads, all from the same run.

    bench/grid_speedup.py build/bench/ionpred_bench [extra benchmark options]
"""
import json
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    command = [sys.argv[1], "--benchmark_filter=GlobalGrid", "--benchmark_format=json",
               *sys.argv[2:]]
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    rates = {b["name"]: b["items_per_second"] for b in report["benchmarks"]
             if b.get("run_type", "iteration") == "iteration"}

    naive = rates.get("BM_GlobalGridPerPointDriver/real_time")
    single = rates.get("BM_GlobalGridPath/threads:1/real_time")
    if naive is None or single is None:
        sys.exit("grid_speedup: the run gave no grid benchmarks: " + ", ".join(rates))

    print(f"{'benchmark':44} {'points/s':>14} {'vs per-point':>13} {'vs 1 thread':>12}")
    for name, rate in rates.items():
        print(f"{name:44} {rate:14,.0f} {rate / naive:12.2f}x {rate / single:11.2f}x")


if __name__ == "__main__":
    main()

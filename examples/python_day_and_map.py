#!/usr/bin/env python3
"""A day and a world map of the ionosphere with the ionpred Python package and matplotlib.

    python3 examples/python_day_and_map.py [--coeffs DIR] [--output-dir DIR]

Writes day.png (foE, foF1 and foF2 through 21 June 1990 at 40 N, 105 W, sunspot number 100)
and map.png (foF2 over the world at 12:00 UT that day, on a 2-degree grid). Without --coeffs
it takes the synthetic demonstration set that comes with the package.
"""

import argparse
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only, no window
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import ionpred  # noqa: E402


def plot_day(day, path: Path) -> None:
    figure, axes = plt.subplots(figsize=(8, 4.5))
    for name, colour in (("foE", "tab:green"), ("foF1", "tab:orange"), ("foF2", "tab:blue")):
        axes.plot(day.ut, day[name], label=name, color=colour)
        # A value between two missing ones (foF1 at a single step) would draw no line.
        values = day[name].values
        missing = np.isnan(np.concatenate(([np.nan], values, [np.nan])))
        alone = ~missing[1:-1] & missing[:-2] & missing[2:]
        axes.plot(day.ut.values[alone], values[alone], "o", markersize=3, color=colour)
    # Sunrise and sunset are local mean times; the axis is universal time.
    offset = float(day.longitude) / 15.0
    for name in ("sunrise", "sunset"):
        if not np.isnan(day[name]):
            ut = (float(day[name]) - offset) % 24.0
            axes.axvline(ut, color="grey", linestyle=":")
            axes.annotate(name, (ut, 0.02), xycoords=("data", "axes fraction"), rotation=90,
                          ha="right", color="grey")
    axes.set(xlim=(0, 24), xticks=range(0, 25, 3), xlabel="universal time (h)",
             ylabel="critical frequency (MHz)",
             title=f"{float(day.latitude):g}° N, {float(day.longitude):g}° E, "
                   f"{str(day.time.values[0])[:10]}, R = {float(day.sunspot_number):g}")
    axes.grid(alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(path, dpi=100)
    plt.close(figure)


def plot_map(grid, path: Path) -> None:
    fof2 = grid.foF2.isel(time=0)
    # Longitudes 0 to 360 east, drawn from -180 to 180.
    fof2 = fof2.assign_coords(longitude=((fof2.longitude + 180) % 360) - 180).sortby("longitude")
    figure, axes = plt.subplots(figsize=(9, 4.8))
    mesh = axes.pcolormesh(fof2.longitude, fof2.latitude, fof2, shading="nearest", cmap="viridis")
    figure.colorbar(mesh, ax=axes, label="foF2 (MHz)", shrink=0.85)
    axes.set(xticks=range(-180, 181, 60),
             yticks=range(-90, 91, 30), xlabel="longitude (° E)", ylabel="latitude (° N)",
             title=f"foF2 at {str(grid.time.values[0])[:16].replace('T', ' ')} UT, "
                   f"R = {grid.attrs['sunspot_number']:g}")
    # The cells' edges, after the ticks.
    half_cell = float(fof2.longitude[1] - fof2.longitude[0]) / 2
    axes.set_xlim(float(fof2.longitude[0]) - half_cell, float(fof2.longitude[-1]) + half_cell)
    axes.set_ylim(-90, 90)
    axes.set_aspect("equal")
    figure.tight_layout()
    figure.savefig(path, dpi=100)
    plt.close(figure)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--coeffs", help="directory of URSI11.ASC to URSI22.ASC")
    parser.add_argument("--output-dir", default=".", type=Path)
    args = parser.parse_args()

    predictor = ionpred.Predictor(args.coeffs)
    day = predictor.day(40, 255, "1990-06-21", 100, interval_minutes=10)
    grid = predictor.grid(np.datetime64("1990-06-21T12:00"), 100, lat_step=2, lon_step=2)

    args.output_dir.mkdir(parents=True, exist_ok=True)
    plot_day(day, args.output_dir / "day.png")
    plot_map(grid, args.output_dir / "map.png")
    print(f"wrote {args.output_dir / 'day.png'} and {args.output_dir / 'map.png'}")


if __name__ == "__main__":
    main()

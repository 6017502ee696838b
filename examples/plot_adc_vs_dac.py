#!/usr/bin/env python3
"""Steps the DAC through its levels, reads ADC0 at each and plots one against the other.

    python3 examples/plot_adc_vs_dac.py                 # the first board found, adc_vs_dac.png
    python3 examples/plot_adc_vs_dac.py --port COM3 --output lab1.png

On the simulated board (kelvo-sim) ADC0 is wired to the DAC output; on a real board, connect
the DAC output to ADC0 first. The points should lie on the diagonal.
"""

import argparse

import matplotlib

matplotlib.use("Agg")  # draws into a file; no display needed
import matplotlib.pyplot as plt

import kelvo

SUPPLY_VOLTS = 5.0  # the DAC's levels 0..255 span the supply, which is also AVCC


def measure(board: kelvo.Board, levels) -> list[tuple[float, float]]:
    """(DAC volts, ADC0 volts) for each DAC level."""
    board.set_reference("AVCC", SUPPLY_VOLTS)
    points = []
    for level in levels:
        board.set_dac("level", level)
        points.append((level * SUPPLY_VOLTS / 255, board.volts()[0]))
    board.set_dac("off")
    return points


def plot(points, identity: str, path: str) -> None:
    dac, adc = zip(*points)
    figure, axes = plt.subplots(figsize=(6, 4.5), dpi=100)
    axes.plot([0, SUPPLY_VOLTS], [0, SUPPLY_VOLTS], color="lightgray", label="ADC0 = DAC")
    axes.plot(dac, adc, "o", markersize=4, label="measured")
    axes.set_xlabel("DAC output, V")
    axes.set_ylabel("ADC0, V (AVCC reference)")
    axes.set_title(f"ADC0 against the DAC level\n{identity}", fontsize=10)
    axes.grid(True, alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(path)
    plt.close(figure)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", help="COM1..COM8 or a device path (default: search)")
    parser.add_argument("--output", default="adc_vs_dac.png", help="the PNG to write")
    parser.add_argument("--step", type=int, default=5, help="DAC levels between two points")
    arguments = parser.parse_args()

    with kelvo.Board(arguments.port or kelvo.search()) as board:
        points = measure(board, range(0, 256, arguments.step))
        plot(points, board.identity(), arguments.output)
    print(f"{len(points)} points written to {arguments.output}")


if __name__ == "__main__":
    main()

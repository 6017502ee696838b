#!/usr/bin/python3
"""The poll tick of Kelvo Demo written with pyserial, as a user would script it: identity, ADC
and registers, each in its own opening, at 19200 baud 8N1 with a 101 ms read time-out.

    /usr/bin/python3 bench/pyserial_tick.py DEVICE TICKS

(Debian's own Python, whose python3-serial the benchmarks install.)

prints the wall and CPU milliseconds per tick and the bytes read."""
import sys
import time

import serial


def opening(device, request, count=None):
    with serial.Serial(device, 19200, timeout=0.101) as port:
        port.write(request)
        return port.read_until(b"\0", 40) if count is None else port.read(count)


def tick(device):
    return (len(opening(device, b"?")) + len(opening(device, b"AR", 16))
            + len(opening(device, b"PR", 12)))


def main():
    device, ticks = sys.argv[1], int(sys.argv[2])
    bytes_read = tick(device)
    wall, cpu = time.perf_counter(), time.process_time()
    for _ in range(ticks):
        tick(device)
    wall, cpu = time.perf_counter() - wall, time.process_time() - cpu
    print(f"{wall * 1000 / ticks:.4f} {cpu * 1000 / ticks:.4f} {bytes_read}")


if __name__ == "__main__":
    main()

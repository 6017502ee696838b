#!/usr/bin/env bash
# What the benchmarks need beyond the program's own packages: Qt's serial port and pyserial,
# the tools the comparison measures ours against. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh qt6-serialport-dev python3 python3-serial

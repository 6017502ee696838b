#!/usr/bin/env bash
# What the benchmarks need beyond the program's own packages: Qt's serial port and pyserial,
# the tools the comparison measures ours against. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

packages=(qt6-serialport-dev python3 python3-serial)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

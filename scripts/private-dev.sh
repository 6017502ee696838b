#!/usr/bin/env bash
# Runs a command in a private mount namespace whose /dev holds no serial device: only null,
# zero, random, urandom, full, tty, ptmx with a pts instance of its own, shm and the
# fd/stdin/stdout/stderr links. Ptys made in here (the simulator's, a test's) live in here.
# Wine gives every /dev/ttyS*, /dev/ttyUSB* and /dev/ttyACM* it finds a COM number of its own,
# and /dev/ttyS0 can be the machine's console; in here the only COM ports are those that a Wine
# prefix's registry names. Run Wine through nothing else: scripts/with-wine.sh and the Wine
# tests come in here themselves. To see what Wine would find:
#
#   bash scripts/private-dev.sh ls -l /dev
#
# The mounts need root: as another user it asks sudo for them and runs the command as you.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: scripts/private-dev.sh COMMAND [ARGUMENTS...]" >&2
    exit 2
fi

if [ "$(id -u)" -ne 0 ]; then
    export KELVO_PRIVATE_DEV_USER="$(id -u):$(id -g)"
    exec sudo --preserve-env bash "$0" "$@"
fi

# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --mount --propagation private bash -euc '
    staging=$(mktemp -d)
    mount -t tmpfs -o mode=755 kelvo-dev "$staging"
    for node in null zero random urandom full tty; do
        touch "$staging/$node"
        mount --bind "/dev/$node" "$staging/$node"
    done
    # A pty instance of its own: the kernel looks for the ptys of /dev/ptmx in the pts folder
    # beside it, which a bind-mounted ptmx would not have.
    mkdir "$staging/pts" "$staging/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 kelvo-pts "$staging/pts"
    ln -s pts/ptmx "$staging/ptmx"
    mount --rbind /dev/shm "$staging/shm"
    ln -s /proc/self/fd "$staging/fd"
    ln -s /proc/self/fd/0 "$staging/stdin"
    ln -s /proc/self/fd/1 "$staging/stdout"
    ln -s /proc/self/fd/2 "$staging/stderr"
    mount --move "$staging" /dev
    rmdir "$staging"
    if [ -n "${KELVO_PRIVATE_DEV_USER:-}" ]; then
        exec setpriv --reuid="${KELVO_PRIVATE_DEV_USER%:*}" --regid="${KELVO_PRIVATE_DEV_USER#*:}" \
            --init-groups "$@"
    fi
    exec "$@"
' private-dev "$@"

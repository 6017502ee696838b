# Sourced by the set-up scripts: installs Debian packages that are missing, and makes the
# archive's source packages reachable. Messages go to standard error, so that a script whose
# last line of output is its result can use it.

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}" >&2
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >&2
    fi
}

# `apt-get source` needs a deb-src twin of each deb entry; adds them when the machine has none
# that reaches the given source package.
ensure_source_entries() {
    local probe=$1
    local list=/etc/apt/sources.list.d/kelvo-demo-sources.sources
    if apt-get source --print-uris "$probe" >/dev/null 2>&1; then return 0; fi
    if [ ! -f "$list" ]; then
        local entries
        entries=$( (cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true) |
            sed -n 's/^Types:[[:space:]]*deb$/Types: deb-src/;p')
        if [ -f /etc/apt/sources.list ]; then
            local one_line
            one_line=$(sed -n 's/^deb[[:space:]]\+/deb-src /p' /etc/apt/sources.list)
            [ -z "$one_line" ] || echo "$one_line" |
                as_root tee /etc/apt/sources.list.d/kelvo-demo-sources.list >/dev/null
        fi
        [ -z "$entries" ] || echo "$entries" | as_root tee "$list" >/dev/null
    fi
    as_root apt-get update -qq
}

# Makes files from Debian's own source of a package, of the version the machine's binary package
# was built from, once per machine into a cache folder outside the clone, and prints the folder
# that holds them. Arguments: the cache's name, the binary package, its source package, and a
# command that makes the files, given the unpacked source and the folder to put them in.
cached_debian_source() {
    local name=$1 binary=$2 source=$3 make=$4
    local version cache_root work unpacked
    version=$(dpkg-query -W -f='${source:Version}' "$binary")
    cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-demo
    work="$cache_root/$name-${version//[^A-Za-z0-9.+-]/_}"
    mkdir -p "$cache_root"
    exec 9>"$work.lock"
    flock 9
    if [ ! -f "$work/.complete" ]; then
        ensure_source_entries "$source"
        rm -rf "$work" && mkdir -p "$work/download" "$work/source"
        if ! (cd "$work/download" && apt-get source -qq "$source=$version" >&2); then
            echo "Cannot get the source of $source $version from Debian's archive (apt-get" \
                "source failed: is a deb-src entry reachable?)." >&2
            return 1
        fi
        unpacked=$(find "$work/download" -mindepth 1 -maxdepth 1 -type d -name "$source-*" |
            head -n1)
        "$make" "$unpacked" "$work/source"
        rm -rf "$work/download"
        touch "$work/.complete"
    fi
    exec 9>&-
    echo "$work/source"
}

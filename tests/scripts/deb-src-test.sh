#!/usr/bin/env bash
# Usage: deb-src-test.sh scripts/deb-src.sh
# The private deb-src list made from every layout of a machine's apt sources, with apt-get
# stubbed: fetch prints only the unpacked folder, the indexes are fetched once per run, the
# list is deb822 only and holds each entry once, and the machine's apt folder is untouched.
set -uo pipefail
lib=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/targetsix-debsrc.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL [$case_name]: $*"; failures=$((failures + 1)); }

# apt-get as noisy as the real one on standard output; records each call.
mkdir -p "$work/bin"
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >> "$STUB_CALLS"
for a in "$@"; do
    case $a in
        update) echo "Get:1 http://deb.example/debian bookworm InRelease [151 kB]"; echo "Reading package lists..." >&2; exit 0 ;;
        source) pkg=${!#}; pkg=${pkg%%/*}; echo "Get:1 http://deb.example/debian $pkg 1.0 (dsc)"
                mkdir -p "$pkg-1.0"; echo "dpkg-source: info: extracting $pkg in $pkg-1.0"; exit 0 ;;
    esac
done
exit 1
STUB
chmod +x "$work/bin/apt-get"
echo 'VERSION_CODENAME=bookworm' > "$work/os-release"

deb822_main='Types: deb
URIs: http://deb.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://security.example/debian-security
Suites: bookworm-security
Components: main

Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no'
classic_main='# a comment line
deb [arch=amd64,i386 signed-by=/etc/apt/keyrings/x.gpg] http://classic.example/debian bookworm main contrib
deb-src http://classic.example/debian bookworm main contrib
# deb http://commented.example/debian bookworm main
deb http://security.example/debian-security bookworm-security main'

# Layout name | files under etc (name=content variable) | URIs the list must hold | URIs it must not
layouts=(
    "deb822 only|sources.list.d/debian.sources=deb822_main|deb.example security.example|off.example"
    "classic sources.list only|sources.list=classic_main|classic.example security.example|commented.example"
    "both together|sources.list.d/debian.sources=deb822_main sources.list=classic_main|deb.example classic.example security.example|off.example commented.example"
    "classic .list in sources.list.d|sources.list.d/extra.list=classic_main|classic.example security.example|commented.example"
)

for layout in "${layouts[@]}"; do
    IFS='|' read -r case_name files want refuse <<< "$layout"
    root=$work/case-${#case_name}-$RANDOM
    etc=$root/etc
    mkdir -p "$etc/sources.list.d"
    for f in $files; do
        var=${f#*=}
        printf '%s\n' "${!var}" > "$etc/${f%%=*}"
    done
    before=$(cd "$etc" && find . -type f -exec md5sum {} + | sort)
    export STUB_CALLS=$root/calls
    : > "$STUB_CALLS"
    # Two runs of a caller: the first fetches two packages and one again, the second one more.
    for run in 1 2; do
        out=$(PATH="$work/bin:$PATH" DEBSRC_ETC=$etc DEBSRC_OS_RELEASE=$work/os-release bash -c '
            set -euo pipefail
            debsrc_dir=$1/apt debsrc_log=$1/apt.log
            source "$2"
            if [[ $3 == 1 ]]; then
                echo "zlib=$(debsrc_fetch zlib "$1/src")"
                echo "sqlite3=$(debsrc_fetch sqlite3 "$1/src")"
                echo "zlib=$(debsrc_fetch zlib "$1/src")"
            else
                echo "freetype=$(debsrc_fetch freetype "$1/src")"
            fi' _ "$root" "$lib" "$run" 2>"$root/stderr-$run") || fail "run $run exited non-zero: $(cat "$root/stderr-$run")"
        while IFS='=' read -r pkg dir; do
            [[ $dir == "$root/src/$pkg/$pkg-1.0" ]] || fail "fetch $pkg printed '$dir', not its folder alone"
        done <<< "$out"
    done
    updates=$(grep -c ' update' "$STUB_CALLS")
    [[ $updates == 2 ]] || fail "the indexes were fetched $updates times over two runs, not once a run"
    sources=$(grep -c ' source ' "$STUB_CALLS")
    [[ $sources == 3 ]] || fail "apt-get source ran $sources times for three packages"
    grep -v -- "Dir::Etc::SourceParts=$root/apt/sources.list.d" "$STUB_CALLS" | grep -q . &&
        fail "an apt-get call did not read the private list: $(head -n 1 "$STUB_CALLS")"
    grep -v -- "Dir::State::Lists=$root/apt/lists" "$STUB_CALLS" | grep -q . && fail "an apt-get call kept its indexes elsewhere"
    list=$root/apt/sources.list.d/deb-src.sources
    [[ -f $list ]] || { fail "no private list written"; continue; }
    [[ ! -s $root/apt/sources.list ]] || fail "the private one-line list is not empty"
    grep -Eq '^deb(-src)? ' "$list" && fail "a one-line entry in the deb822 list"
    grep '^Types:' "$list" | grep -vqx 'Types: deb-src' && fail "a type other than deb-src: $(grep '^Types:' "$list" | sort -u)"
    for uri in $want; do
        grep -q "^URIs: http://$uri/" "$list" || fail "the list lacks $uri"
    done
    for uri in $refuse; do
        grep -q "$uri" "$list" && fail "the list holds $uri, which is switched off"
    done
    dupes=$(awk 'BEGIN { RS = "" } { n[$0]++ } END { for (s in n) if (n[s] > 1) print "dup" }' "$list")
    [[ -z $dupes ]] || fail "an entry appears twice"
    [[ $case_name == classic* ]] && ! grep -q '^Architectures: amd64 i386$' "$list" && fail "the arch option was lost"
    [[ $case_name == classic* ]] && ! grep -q '^Signed-By: /etc/apt/keyrings/x.gpg$' "$list" && fail "the signed-by option was lost"
    after=$(cd "$etc" && find . -type f -exec md5sum {} + | sort)
    [[ $before == "$after" ]] || fail "the machine's apt folder changed"
done

# A machine without any deb entry: an error that says so, and no apt call.
case_name="no entries"
root=$work/empty
mkdir -p "$root/etc/sources.list.d"
export STUB_CALLS=$root/calls
: > "$STUB_CALLS"
if PATH="$work/bin:$PATH" DEBSRC_ETC=$root/etc DEBSRC_OS_RELEASE=$work/os-release bash -c '
    debsrc_dir=$1/apt debsrc_log=$1/apt.log; source "$2"; debsrc_fetch zlib "$1/src"' _ "$root" "$lib" > "$root/out" 2> "$root/err"; then
    fail "fetch succeeded with no sources"
fi
grep -q 'no deb entries' "$root/err" || fail "the error does not say why: $(cat "$root/err")"
[[ ! -s $root/out ]] || fail "standard output got: $(cat "$root/out")"
[[ ! -s $STUB_CALLS ]] || fail "apt-get ran without a list"

[[ $failures == 0 ]] && echo "every layout gives one deb822 deb-src list, fetched once a run"
exit $((failures > 0))

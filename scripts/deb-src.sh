# Debian source packages without touching the machine's apt set-up. Sourced by
# web-deps.sh (and its test); bash only.
#
# apt-get source needs deb-src entries for the archive the machine already uses. They go
# into a private source list under the caller's folder, in deb822 form only, made from
# every deb and deb-src entry the machine has (deb822 .sources files, the classic
# sources.list and classic .list files alike), and apt reads that list and keeps its
# indexes there through -o options: nothing under /etc/apt or /var/lib/apt is written,
# and no root is needed. The indexes are fetched at most once per run of the caller.
#
# Set before use: debsrc_dir (the private folder) and debsrc_log (apt's output goes there;
# standard output carries nothing but what a function says it prints). DEBSRC_ETC moves
# the machine's apt folder, for tests.

debsrc_etc=${DEBSRC_ETC:-/etc/apt}

debsrc_apt_opts() {
    printf '%s\n' -o "Dir::Etc::SourceList=$debsrc_dir/sources.list" \
        -o "Dir::Etc::SourceParts=$debsrc_dir/sources.list.d" \
        -o "Dir::State::Lists=$debsrc_dir/lists" \
        -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
}

# One classic line ("deb [opt=v,w ...] URI suite [component ...]") as a deb822 stanza of
# type deb-src; prints nothing for comments and other lines.
debsrc_classic_to_deb822() {
    local line=$1 opts="" word key value
    line=${line%%#*}
    read -r -a words <<< "$line"
    [[ ${#words[@]} -ge 3 && (${words[0]} == deb || ${words[0]} == deb-src) ]] || return 0
    words=("${words[@]:1}")
    if [[ ${words[0]} == \[* ]]; then
        # Options end at the word that closes the bracket; "[ arch=amd64 ]" is legal too.
        local raw=""
        while [[ ${#words[@]} -gt 0 ]]; do
            raw+=" ${words[0]}"
            words=("${words[@]:1}")
            [[ $raw == *\] ]] && break
        done
        raw=${raw//[\[\]]/}
        for word in $raw; do
            key=${word%%=*} value=${word#*=}
            case $key in
                arch) key=Architectures ;;
                lang) key=Languages ;;
                target) key=Targets ;;
                signed-by) key=Signed-By ;;
                trusted) key=Trusted ;;
                *) key=$(sed -E 's/(^|-)([a-z])/\1\u\2/g' <<< "$key") ;;
            esac
            opts+="$key: ${value//,/ }"$'\n'
        done
    fi
    [[ ${#words[@]} -ge 2 ]] || return 0
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\n' "${words[0]}" "${words[1]}"
    [[ ${#words[@]} -gt 2 ]] && printf 'Components: %s\n' "${words[*]:2}"
    printf '%s\n' "$opts"
}

# Writes the private list from the machine's entries; fails when it has none.
debsrc_write_list() {
    local f entries=""
    for f in "$debsrc_etc"/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        # A stanza of deb or deb-src type, not switched off, becomes its deb-src twin.
        entries+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
            /(^|\n)Types:[^\n]*deb/ && !/(^|\n)Enabled:[ \t]*no/ {
                if (!sub(/^Types:[^\n]*/, "Types: deb-src")) sub(/\nTypes:[^\n]*/, "\nTypes: deb-src")
                print }' "$f")
        entries+=$'\n\n'
    done
    for f in "$debsrc_etc/sources.list" "$debsrc_etc"/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        while IFS= read -r line || [[ -n $line ]]; do
            entries+=$(debsrc_classic_to_deb822 "$line")$'\n\n'
        done < "$f"
    done
    # One stanza each, blank lines between.
    entries=$(printf '%s' "$entries" | awk 'BEGIN { RS = ""; ORS = "\n\n" } !seen[$0]++')
    [[ -n ${entries//[$'\n ']/} ]] || { echo "web-deps: no deb entries in $debsrc_etc to mirror as deb-src" >&2; return 1; }
    mkdir -p "$debsrc_dir/sources.list.d" "$debsrc_dir/lists/partial"
    : > "$debsrc_dir/sources.list"
    printf '%s\n' "$entries" > "$debsrc_dir/sources.list.d/deb-src.sources"
}

# The list and its indexes, once per run of the calling script ($$ is the caller's even in
# the subshell of a command substitution).
debsrc_update() {
    [[ $(cat "$debsrc_dir/updated-by" 2>/dev/null) == "$$" ]] && return 0
    debsrc_write_list || return 1
    local -a opts
    mapfile -t opts < <(debsrc_apt_opts)
    apt-get "${opts[@]}" update -q >> "$debsrc_log" 2>&1 ||
        { echo "web-deps: apt-get update of the deb-src list failed (see $debsrc_log)" >&2; return 1; }
    echo "$$" > "$debsrc_dir/updated-by"
}

# Unpacks Debian's source package $1 into $2/$1 (once) and prints its folder, and only that.
debsrc_fetch() {
    local pkg=$1 dir=$2/$1 codename
    if [[ ! -f $dir/.unpacked ]]; then
        debsrc_update || return 1
        local -a opts
        mapfile -t opts < <(debsrc_apt_opts)
        rm -rf "$dir" && mkdir -p "$dir"
        codename=$(. "${DEBSRC_OS_RELEASE:-/etc/os-release}" && echo "$VERSION_CODENAME")
        # The newest version first; an archive (a security one, say) that serves no
        # sources falls back to the release's own version.
        (cd "$dir" && { apt-get "${opts[@]}" source -q --only-source "$pkg" > apt-source.log 2>&1 ||
            { rm -rf -- ./*/ && apt-get "${opts[@]}" source -q --only-source "$pkg/$codename" >> apt-source.log 2>&1; }; }) ||
            { cat "$dir/apt-source.log" >&2; return 1; }
        touch "$dir/.unpacked"
    fi
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks of the installable form, run by ctest:
#   check.sh desktop SOURCE BUILD   desktop entries and AppStream metadata validate cleanly
#   check.sh manual  SOURCE BUILD   manual pages, hfctl's help for every command, bash completion
#   check.sh package SOURCE BUILD   the Debian package: lintian, contents, and hfctl run from it
#   check.sh examples SOURCE BUILD  the examples of the README and the manual pages, run as written
set -euo pipefail
mode=$1
SRC=$(cd "$2" && pwd)
BUILD=$(cd "$3" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

TMP=$(mktemp -d /tmp/hf-packaging.XXXXXX)
trap 'rm -rf "$TMP"' EXIT
# Nothing of the real home, settings or ODBC configuration is touched.
export HOME=$TMP/home XDG_CONFIG_HOME=$TMP/home/.config XDG_DATA_HOME=$TMP/home/.local/share
export ODBCSYSINI=$TMP/odbc ODBCINI=$TMP/odbc/odbc.ini LC_ALL=C.UTF-8
unset HORAFLUX_DB HORAFLUX_PASSWORD
mkdir -p "$HOME" "$ODBCSYSINI"
: >"$ODBCSYSINI/odbcinst.ini"
: >"$ODBCINI"

# The commands of an hfctl, one per line ("user set").
commands_of() {
    "$1" --help | sed -n '/^Commands:/,/^$/{/^  [a-z]/{s/^  //;s/  .*//;p}}' |
        awk '{ w = ""; for (i = 1; i <= NF; i++) { if ($i !~ /^[a-z][a-z-]*$/) break; w = w (w ? " " : "") $i } print w }'
}

check_desktop() {
    local f out
    for f in "$SRC"/desktop/*.desktop; do
        out=$(desktop-file-validate "$f" 2>&1) || fail "desktop-file-validate $f: $out"
        [ -z "$out" ] || fail "desktop-file-validate $f: $out"
    done
    local n=0
    for f in "$BUILD"/desktop/*.metainfo.xml; do
        appstreamcli validate --no-net "$f" >"$TMP/as.log" 2>&1 || { cat "$TMP/as.log"; fail "appstreamcli validate $f"; }
        grep -q '^[EW]:' "$TMP/as.log" && { cat "$TMP/as.log"; fail "appstreamcli warns on $f"; }
        n=$((n + 1))
    done
    [ "$n" -ge 3 ] || fail "expected the metadata of three programs in $BUILD/desktop, found $n"
    # Each program has its entry, metadata and icon; the watcher its tray states.
    for id in HFWatcher Horaflux Profiles; do
        for f in desktop/org.horaflux.$id.desktop desktop/org.horaflux.$id.metainfo.xml.in desktop/icons/org.horaflux.$id.svg; do
            [ -f "$SRC/$f" ] || fail "missing $f"
        done
    done
    for state in recording paused noproject; do
        [ -f "$SRC/desktop/icons/org.horaflux.HFWatcher-$state.svg" ] || fail "missing the tray icon $state"
    done
    echo "desktop entries and metadata: ok"
}

check_manual() {
    local hfctl=$BUILD/bin/hfctl page w
    for page in "$SRC"/doc/man/*.1; do
        w=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man $page"
        [ -z "$w" ] || fail "man $page: $w"
    done
    # Every command: its own help, its usage line, its options explained, and its place in
    # the manual with each of its options.
    local cmds cmd help usage opt n=0
    cmds=$(commands_of "$hfctl")
    # The tags of the manual's paragraphs: a command is described where it heads one.
    local headings
    headings=$(awk 'prev == ".TP" { print } { prev = $0 }' "$SRC/doc/man/hfctl.1")
    [ -n "$cmds" ] || fail "hfctl --help lists no commands"
    while IFS= read -r cmd; do
        # shellcheck disable=SC2086
        help=$("$hfctl" $cmd --help) || fail "hfctl $cmd --help failed"
        usage=$(sed -n '1s/^Usage: hfctl //p' <<<"$help")
        [ -n "$usage" ] || fail "hfctl $cmd --help shows no usage"
        [ "$(sed -n 3p <<<"$help")" != "" ] || fail "hfctl $cmd --help has no description"
        if grep -q 'options' <<<"$usage"; then
            grep -q -- '^  --' <<<"$help" || fail "hfctl $cmd --help lists no options"
        fi
        for opt in $(grep -o -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
            grep -q -- "^  $opt\b\|^  .*| $opt\b" <<<"$help" || fail "hfctl $cmd --help does not explain $opt"
        done
        grep -qE "^\.(B|BI|BR) \"?$cmd( |\"|$)" <<<"$headings" ||
            fail "doc/man/hfctl.1 does not describe the command '$cmd'"
        for opt in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
            grep -qF -- "${opt//-/\\-}" "$SRC/doc/man/hfctl.1" || fail "doc/man/hfctl.1 does not name $opt of '$cmd'"
        done
        n=$((n + 1))
    done <<<"$cmds"
    grep -q 'Exit status' <<<"$("$hfctl" --help)" || fail "hfctl --help names no exit status"

    # bash completion, as bash-completion loads it.
    if [ -f /usr/share/bash-completion/bash_completion ]; then
        PATH=$BUILD/bin:$PATH bash --norc -c '
            source /usr/share/bash-completion/bash_completion
            source "$1/packaging/hfctl.bash-completion"
            complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
                               COMPREPLY=(); _hfctl; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "; }
            expect() { local want=$1; shift; local got; got=$(complete_words "$@")
                       [ "$got" = "$want" ] || { echo "completion of [$*]: got [$got], want [$want]" >&2; exit 1; }; }
            expect "user " hfctl us
            expect "copy delete list rename rights set " hfctl user ""
            expect "--remark --replace " hfctl entry add anna --re
            expect "--db " hfctl --d
            expect "de en " hfctl --lang ""
            expect "user " hfctl --json --db x.mdb u
        ' _ "$SRC" || fail "bash completion"
    fi
    echo "manual, help of $n commands, completion: ok"
}

check_package() {
    local out=$TMP/out deb root=$TMP/root
    (cd "$BUILD" && cpack -G DEB -B "$out" >"$TMP/cpack.log" 2>&1) || { cat "$TMP/cpack.log"; fail "cpack"; }
    deb=$(ls "$out"/horaflux_*.deb)
    lintian --fail-on error,warning "$deb" >"$TMP/lintian.log" 2>&1 || { cat "$TMP/lintian.log"; fail "lintian"; }
    grep '^[EW]:' "$TMP/lintian.log" && fail "lintian reports errors or warnings"

    # Where the freedesktop and Debian conventions put each part.
    dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$TMP/contents"
    local want=(
        /usr/bin/hfctl /usr/bin/HFWatcher
        /usr/share/horaflux/holidays/holidays.properties
        /usr/share/horaflux/locale/Horaflux.German.properties /usr/share/horaflux/locale/Horaflux.English.properties
        /usr/share/applications/org.horaflux.HFWatcher.desktop
        /etc/xdg/autostart/org.horaflux.HFWatcher.desktop
        /usr/share/icons/hicolor/scalable/apps/org.horaflux.HFWatcher.svg
        /usr/share/icons/hicolor/scalable/status/org.horaflux.HFWatcher-recording.svg
        /usr/share/metainfo/org.horaflux.HFWatcher.metainfo.xml
        /usr/share/man/man1/hfctl.1.gz /usr/share/man/man1/horaflux.1.gz /usr/share/man/man1/HFWatcher.1.gz
        /usr/share/bash-completion/completions/hfctl
        /usr/share/doc/horaflux/copyright /usr/share/doc/horaflux/changelog.gz
    )
    local id
    for id in Horaflux Profiles; do
        [ -x "$BUILD/bin/$id" ] && want+=(/usr/bin/$id /usr/share/applications/org.horaflux.$id.desktop
            /usr/share/metainfo/org.horaflux.$id.metainfo.xml /usr/share/icons/hicolor/scalable/apps/org.horaflux.$id.svg
            /usr/share/man/man1/$id.1.gz)
    done
    local f
    for f in "${want[@]}"; do
        grep -qx -- "$f" "$TMP/contents" || fail "the package lacks $f"
    done
    dpkg-deb -f "$deb" Suggests | grep -q odbc-postgresql || fail "odbc-postgresql is not suggested"
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6core6' || fail "the dependencies were not computed from the libraries"

    # Installed into a throwaway root: hfctl runs from there, no build tree, and finds its data.
    dpkg-deb -x "$deb" "$root"
    # Every menu and autostart entry starts a program of the package, found through PATH.
    local entry exe
    for entry in "$root"/usr/share/applications/*.desktop "$root"/etc/xdg/autostart/*.desktop; do
        exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
        [[ $exe != */* && -x $root/usr/bin/$exe ]] || fail "$entry starts '$exe', which the package does not hold in /usr/bin"
    done
    local hfctl=$root/usr/bin/hfctl
    grep -qF "$BUILD" <<<"$(readelf -d "$hfctl")" && fail "the installed hfctl still names the build tree"
    export HORAFLUX_NOW=2026-12-10T12:00:00
    (cd "$TMP" && "$hfctl" init) >"$TMP/init.log" 2>&1 || { cat "$TMP/init.log"; fail "hfctl init"; }
    grep -q "$HOME/.local/share/horaflux/Horaflux.mdb" "$TMP/init.log" || fail "hfctl init did not use the default database"
    (cd "$TMP" && "$hfctl" demo --users 2 --years 1 --seed 1) >"$TMP/demo.log" 2>&1 || { cat "$TMP/demo.log"; fail "hfctl demo"; }
    grep -q . <<<"$("$hfctl" user list)" || fail "hfctl demo made no profiles"
    # The holiday file was found and imported ...
    grep -q 'Bayern' <<<"$("$hfctl" states)" || fail "the holiday definitions were not imported"
    grep -q '2027-12-25' <<<"$("$hfctl" holidays 102 2027)" || fail "no holidays for Bavaria in 2027"
    # ... and so were the language files (without them both messages lose their text).
    local msg
    msg=$("$hfctl" --lang en --db 'ODBC;DSN=horaflux-none' user list 2>&1) && fail "an unknown data source opened"
    grep -q 'The database cannot be opened' <<<"$msg" || fail "the English language file was not found: $msg"
    msg=$("$hfctl" --lang de --db 'ODBC;DSN=horaflux-none' user list 2>&1) && fail "an unknown data source opened"
    grep -q 'Die Datenbank kann nicht' <<<"$msg" || fail "the German language file was not found: $msg"
    # The manual shows from the installed page.
    grep -q 'EXIT STATUS' <<<"$(MANWIDTH=80 man -l "$root/usr/share/man/man1/hfctl.1.gz")" || fail "man hfctl"
    for f in "$root"/usr/share/man/man1/*.1.gz; do [ -e "$f" ] || fail "dangling manual link $f"; done
    echo "package $(basename "$deb"): ok"
}

# The command blocks of the README (indented four blanks) and the EXAMPLES of each manual
# page, one line each, in the order the reader meets them.
readme_examples() { sed -n 's/^    //p' "$1"; }
manual_examples() {
    awk '/^\.SH EXAMPLES/ { on = 1; next } /^\.SH/ { on = 0 } on && !/^\.(nf|fi)/ { print }' "$1" |
        sed -e 's/\\-/-/g' -e 's/\\(aq/'"'"'/g' -e 's/\\\\/\\/g'
}

# Why an example is not run here, or nothing when it is.
example_skip_reason() {
    case $1 in
    *ODBC\;* | *"HORAFLUX_DB=..."* | *"hfctl server "*) echo "needs a database server" ;;
    *"hfctl directory"* | *"--directory"*) echo "needs a directory server" ;;
    *hfctl*) ;;
    *) echo "builds, installs or starts the system itself (CI runs scripts/test.sh)" ;;
    esac
}

# Each document's examples run verbatim, in order, as the account that created the database,
# on a fresh home (so on a fresh default database) with the clock on the day they are written
# for: `build/bin/hfctl` is the build's, and so is `hfctl` on PATH.
check_examples() {
    export HORAFLUX_NOW=2026-12-10T09:00:00
    local doc list line reason ran=0 skipped=0 work
    for doc in "$SRC/README.md" "$SRC"/doc/man/*.1; do
        work=$(mktemp -d "$TMP/examples.XXXXXX")
        mkdir -p "$work/home" "$work/build"
        ln -s "$BUILD/bin" "$work/build/bin"
        list=$work/examples
        if [[ $doc == *.md ]]; then readme_examples "$doc" >"$list"; else manual_examples "$doc" >"$list"; fi
        [[ $doc == *README.md ]] && ! grep -q 'hfctl' "$list" && fail "no hfctl example found in $doc"
        local raw pending=
        while IFS= read -r raw || [ -n "$raw" ]; do
            pending+=${pending:+$'\n'}$raw
            [[ $raw == *\\ ]] && continue   # a command goes on in the next line
            line=$pending
            pending=
            reason=$(example_skip_reason "$line")
            if [ -n "$reason" ]; then
                echo "skipped ($reason): ${line%%$'\n'*}"
                skipped=$((skipped + 1))
                continue
            fi
            local rc=0
            (cd "$work" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
                PATH=$BUILD/bin:$PATH bash -c "$line" </dev/null) >"$work/out" 2>&1 || rc=$?
            # `hfctl check` says "there are findings" with exit 1, for scripts.
            if [ "$rc" -ne 0 ] && ! { [ "$rc" -eq 1 ] && [[ $line == *"hfctl check "* ]] && grep -q . "$work/out"; }; then
                cat "$work/out"; fail "$(basename "$doc"): the example failed: $line"
            fi
            ran=$((ran + 1))
        done <"$list"
    done
    [ "$ran" -ge 10 ] || fail "only $ran examples ran"
    echo "examples: $ran ran, $skipped skipped: ok"
}

case $mode in
    desktop) check_desktop ;;
    manual) check_manual ;;
    package) check_package ;;
    examples) check_examples ;;
    *) fail "unknown check $mode" ;;
esac

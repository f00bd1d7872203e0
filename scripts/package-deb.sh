#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# The Debian package's check (run by CI, as root): builds the package from
# debian/ twice in one clean clone of HEAD and compares the bytes, runs lintian
# on the source and binary packages (failing on errors and warnings), installs
# the package, uses the installed programs, runs its autopkgtest on this machine
# (the null runner), and purges it again, checking that nothing of it is left;
# it is purged on every other way out too. The packages land in
# ${PACKAGE_DIR:-build/package}.
#
# The first build is the one Debian makes: Debian's compiler flags, every test
# built and run (dh_auto_test). The second skips the tests (nocheck), which must
# not change a byte of the package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
packaging=(debhelper lintian autopkgtest)
missing=()
for p in "${packaging[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi
fail() { echo "package-deb: $*" >&2; exit 1; }
bash scripts/debian-changelog.sh --check

out=$(realpath -m "${PACKAGE_DIR:-build/package}")
work=$(mktemp -d)
export DEBIAN_FRONTEND=noninteractive
purge() { dpkg -s tandelo > /dev/null 2>&1 && apt-get purge -y -qq tandelo > /dev/null 2>&1 || true; }
trap 'purge; rm -rf "$work"' EXIT
git clone -q . "$work/tandelo"
export SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
# Without parallel=N debhelper builds with one job, which doubles CI's time.
options="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
build() {  # DESTINATION DPKG-BUILDPACKAGE-OPTION...
    local destination=$1 start=$SECONDS
    shift
    (cd "$work/tandelo" && dpkg-buildpackage -us -uc "$@" > "$work/build.log" 2>&1) ||
        { tail -n 60 "$work/build.log" >&2; fail "dpkg-buildpackage $* failed"; }
    mkdir -p "$destination"
    mv "$work"/tandelo_* "$work"/tandelo-* "$destination"/
    echo "built in $((SECONDS - start)) s (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS): $(cd "$destination" && echo *.deb)"
}
export DEB_BUILD_OPTIONS=$options
build "$work/first"
tests=$(grep -E '^[0-9]+% tests passed' "$work/build.log") || fail "the first build ran no tests"
echo "its tests: $tests"
export DEB_BUILD_OPTIONS="nocheck $options"
build "$work/second" -b
for deb in "$work"/first/*.deb; do
    cmp "$deb" "$work/second/${deb##*/}" || fail "two builds of one commit differ: ${deb##*/}"
done
echo "two builds, with and without the tests: the same bytes"
rm -rf "$out" && mkdir -p "$out" && mv "$work"/first/* "$out"/
deb=$(ls "$out"/tandelo_*_amd64.deb)
ls -l "$out"/*.deb | awk '{print $5, $NF}'
echo "installed size: $(dpkg-deb -f "$deb" Installed-Size) KiB"

# The source package and the binary ones. Errors and warnings fail;
# informational, pedantic and experimental tags are shown.
lintian --info --display-info --display-experimental --pedantic --fail-on error,warning "$out"/tandelo_*_amd64.changes ||
    fail "lintian found errors or warnings"
echo "lintian (source and binary): no errors or warnings"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *"mafft"* ]] || fail "Depends lacks mafft"
[[ $depends == *"libqt6widgets6"* && $depends == *"libqt6svg6"* ]] || fail "Depends lacks the Qt 6 libraries"
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/tandelo ./usr/bin/tandelo-align \
         ./usr/share/applications/org.stelvane.Tandelo.desktop \
         ./usr/share/icons/hicolor/scalable/apps/org.stelvane.Tandelo.svg \
         ./usr/share/metainfo/org.stelvane.Tandelo.metainfo.xml \
         ./usr/share/man/man1/tandelo-align.1.gz ./usr/share/man/man1/tandelo.1.gz \
         ./usr/share/doc/tandelo/copyright ./usr/share/doc/tandelo/changelog.gz \
         ./usr/share/doc/tandelo/README.md.gz ./usr/share/doc/tandelo/examples/sh3-domains.fa \
         ./usr/share/doc/tandelo/examples/snakemake/Snakefile \
         ./usr/share/tandelo/stelvane/common/resources/icons/svg/open.svg \
         ./usr/share/tandelo/stelvane/tandelo/gui/logos/mafft.svg; do
    grep -qx "$f" <<< "$contents" || fail "the package lacks $f"
done

purge
apt-get install -y -qq "$deb" > /dev/null
installed=$(dpkg -L tandelo)
for program in /usr/bin/tandelo /usr/bin/tandelo-align; do
    file -b "$program" | grep -q ', stripped' || fail "$program is not stripped"
done
example=data/examples/sh3-domains.fa
/usr/bin/tandelo-align --strategy ginsi "$example" > "$work/ours.fas" 2> /dev/null
mafft --quiet --globalpair --maxiterate 1000 "$example" > "$work/mafft.fas"
cmp "$work/ours.fas" "$work/mafft.fas" || fail "the installed tandelo-align differs from mafft"
echo "installed tandelo-align: the same bytes as mafft"
version=$(sed -n 's/^project(Tandelo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for program in tandelo tandelo-align; do
    [[ $(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "/usr/bin/$program" --version) == "$program $version" ]] ||
        fail "$program --version does not say $version"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "/usr/bin/$program" --help | grep -q '^Usage: ' ||
        fail "$program --help says no usage"
done
echo "installed programs: --version says $version and --help answers, without a display"
# The window, on a display of its own: up with the file, its WM_CLASS the one its
# desktop entry names, then ended by SIGTERM.
wmclass=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/org.stelvane.Tandelo.desktop)
xvfb-run -a -s '-noreset -screen 0 1280x800x24' bash -c '
    /usr/bin/tandelo "$1" 2> /dev/null & pid=$!
    for _ in $(seq 150); do
        window=$(xdotool search --name "^Tandelo - sh3-domains.fa$" 2> /dev/null | head -n 1)
        [[ -n $window ]] && break
        sleep 0.1
    done
    [[ -n $window ]] || { kill $pid; echo "no window" >&2; exit 1; }
    class=$(xprop -id "$window" WM_CLASS)
    echo "$class"
    [[ $class == "WM_CLASS(STRING) = \"$2\", \"$2\"" ]] || { kill $pid; exit 1; }
    kill -TERM $pid; wait $pid; test $? -eq 143' _ "$example" "$wmclass" ||
    fail "the installed tandelo did not show its file with WM_CLASS $wmclass"
echo "installed tandelo: its window showed the file, WM_CLASS $wmclass, and ended cleanly"

# The package's own tests, on this machine as installed.
autopkgtest -q "$out"/tandelo_*.dsc "$deb" -- null > "$work/autopkgtest.log" 2>&1 ||
    { tail -n 40 "$work/autopkgtest.log" >&2; fail "the autopkgtest failed"; }
grep -E '^[a-z]+ +(PASS|FAIL|SKIP)' "$work/autopkgtest.log" | sed 's/^/autopkgtest: /'

apt-get purge -y -qq tandelo > /dev/null
dpkg -s tandelo > /dev/null 2>&1 && fail "tandelo is still installed"
left=$(while read -r f; do [[ -f $f || -L $f ]] && echo "$f"; done <<< "$installed" || true)
[[ -z $left ]] || fail "purging left files: $left"
[[ ! -e /usr/share/tandelo && ! -e /usr/share/doc/tandelo ]] || fail "purging left folders"
echo "purged: nothing of it is left"

#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB), checks what it holds and needs,
# installs it on this machine, uses the installed commands, and removes it
# again, checking that nothing of it is left. Run as root; the package lands in
# ${BUILD_DIR:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
bash scripts/build.sh
rm -f "$build"/tandelo_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(realpath "$build"/tandelo_*.deb)
echo "== $deb"

fail() { echo "package-deb: $*" >&2; exit 1; }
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
         ./usr/share/tandelo/stelvane/common/resources/icons/svg/open.svg \
         ./usr/share/tandelo/stelvane/tandelo/gui/logos/mafft.svg; do
    grep -qx "$f" <<< "$contents" || fail "the package lacks $f"
done

export DEBIAN_FRONTEND=noninteractive
apt-get purge -y -qq tandelo > /dev/null 2>&1 || true
apt-get install -y -qq "$deb" > /dev/null
installed=$(dpkg -L tandelo)
example=data/examples/sh3-domains.fa
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/tandelo-align --strategy ginsi "$example" > "$work/ours.fas" 2> /dev/null
mafft --quiet --globalpair --maxiterate 1000 "$example" > "$work/mafft.fas"
cmp "$work/ours.fas" "$work/mafft.fas" || fail "the installed tandelo-align differs from mafft"
echo "installed tandelo-align: the same bytes as mafft"
# The window, on a display of its own: up with the file, then ended by SIGTERM.
xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
    /usr/bin/tandelo "$1" 2> /dev/null & pid=$!
    for _ in $(seq 100); do
        xdotool search --name "^Tandelo - sh3-domains.fa$" > /dev/null 2>&1 && break
        sleep 0.1
    done
    xdotool search --name "^Tandelo - sh3-domains.fa$" > /dev/null || { kill $pid; exit 1; }
    kill -TERM $pid; wait $pid; test $? -eq 143' _ "$example" || fail "the installed tandelo did not show its file"
echo "installed tandelo: its window showed the file and ended cleanly"

apt-get remove -y -qq tandelo > /dev/null
dpkg -s tandelo > /dev/null 2>&1 && fail "tandelo is still installed"
left=$(while read -r f; do [[ -f $f ]] && echo "$f"; done <<< "$installed" || true)
[[ -z $left ]] || fail "removal left files: $left"
echo "removed: nothing of it is left"

#!/usr/bin/env bash
# Builds the Debian package of the module (Release, installed under /usr) into
# dist/ and prints lintian's report on it; fails when lintian finds an error.
# Installs what is missing with apt-get, as install-deps.sh does.
#   scripts/package.sh            (build folder: build-paquete, or BUILD_DIR)
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$REPO/build-paquete}

bash "$REPO/scripts/install-deps.sh"
missing=()
for p in dpkg-dev file lintian man-db; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's hardening flags, as a package built by dpkg-buildpackage gets them.
# They are read when the build folder is first configured.
export CFLAGS="$(dpkg-buildflags --get CFLAGS)" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)"
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DREDIXO_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
rm -f "$BUILD"/redixo_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)

mkdir -p "$REPO/dist"
deb=$(ls "$BUILD"/redixo_*.deb)
cp "$deb" "$REPO/dist/"
deb="$REPO/dist/$(basename "$deb")"
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
echo "lintian:"
# lintian's exit status is not zero when it reports an error.
lintian --allow-root --info --display-info "$deb" && echo "lintian: no errors"

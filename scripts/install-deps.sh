#!/usr/bin/env bash
# Installs every Debian and npm package the build, the viewer and the tests need.
# Idempotent and quiet when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools libxcb1-dev qt6-svg-dev qt6-multimedia-dev qt6-webengine-dev
  qt6-translations-l10n
  libgl-dev libvulkan-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
  libsqlite3-dev sqlite3
  libexiv2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  fonts-nanum fonts-liberation
  pulseaudio pulseaudio-utils
  xvfb xauth x11-apps x11-utils xdotool openbox imagemagick
  desktop-file-utils appstream librsvg2-bin
  geographiclib-tools libgeographiclib-dev gpsbabel ffmpeg
  poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# node/npm may come from another packaging than Debian's; only ask for them when absent.
if ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Leaflet is packaged into the program's resources at build time.
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -f "$here/third_party/node_modules/leaflet/dist/leaflet.js" ]; then
  mkdir -p "$here/third_party"
  (cd "$here/third_party" && npm install --silent --no-audit --no-fund --no-save leaflet@1.9.4 >/dev/null) ||
    echo "warning: could not install leaflet from the npm registry; the map page will lack it" >&2
fi

#!/usr/bin/env bash
# Installs every Debian package and npm package that building, running and testing ReelQuill need.
# Safe to run again: it only installs what is missing. Arguments name further Debian packages to install.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config git
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev qcoro-qt6-dev libfontconfig-dev
  libdeflate-dev zlib1g-dev libbrotli-dev libsimdjson-dev libgumbo-dev libhpdf-dev
  libhunspell-dev hunspell-en-us
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libx11-dev binutils-mingw-w64-x86-64
  unzip zip python3 poppler-utils qpdf fonts-dejavu-core
  nodejs npm
  libasan8 libubsan1
)

# Further packages that only one script needs (the fuzzing script's compiler) come as arguments.
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    # npm may come with a Node.js that was not installed from Debian's packages.
    if { [ "$package" = nodejs ] || [ "$package" = npm ]; } && command -v "${package/nodejs/node}" >/dev/null; then
      continue
    fi
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Fonts and icons, pinned by the lock file, embedded into the executable at build time. They are
# installed again whenever the lock file differs from the one they were installed from.
stamp=node_modules/.reelquill-lock
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi

#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

# No package may stop the install to ask a question (the Firebird server asks for a password).
export DEBIAN_FRONTEND=noninteractive

packages=(
  # build tools
  build-essential g++ cmake ninja-build ccache pkg-config git
  # the test build's compiler and linker (its sanitized builds take half of g++'s time)
  clang lld
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # user interface
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev fonts-dejavu-core fontconfig
  # the text pictures of the console: a font with the metrics they were designed for
  fonts-liberation2
  # libraries
  libpugixml-dev libusb-1.0-0-dev libpam0g-dev zlib1g-dev
  # sound output
  libasound2-dev
  # caller-ID database server, client and development files
  firebird3.0-server firebird3.0-utils firebird-dev
  # screenshots of windows
  xvfb xauth
  # the role groups' rights on the data folders (setup-host.sh)
  acl
  # the README's test command runs the tests as root through it, also on a machine set up as root
  sudo
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"

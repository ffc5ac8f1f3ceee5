#!/bin/sh
# Installs the Debian packages of the list that are missing, without their recommended
# packages, after saying how many packages that takes with what they depend on and about
# how much disk. Installs as root, or through sudo; without either it says in one line
# what to install and how, and fails.
#
# usage: install_packages.sh WHAT PACKAGE...   (WHAT names the command: "make test")
set -u
what=$1
shift

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  missing=$*
  echo "$what needs these Debian packages (no dpkg/apt-get here, install them by hand): $missing"
  exit 1
fi

# A package counts as there when it is installed, or when an installed package provides
# it (a nodejs that brings its own npm, say: Debian's npm would conflict with it).
missing=
for p in "$@"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' ||
    dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null | grep '^install ok installed|' |
      grep -q "[|, ]$p\([ ,]\|\$\)" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
missing=${missing# }

if [ "$(id -u)" = 0 ]; then
  as_root=
elif command -v sudo >/dev/null 2>&1; then
  as_root=sudo
else
  echo "$what needs Debian packages that are missing; as root run:" \
    "apt-get install --no-install-recommends $missing"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q >/dev/null || { echo "$what: apt-get update failed"; exit 1; }

# Everything that would be installed, dependencies included, and its sizes as the
# package lists give them (kB installed, bytes to download).
# shellcheck disable=SC2086
new=$(apt-get install -s --no-install-recommends $missing | awk '/^Inst /{print $2}')
if [ -n "$new" ]; then
  # shellcheck disable=SC2086
  apt-cache show --no-all-versions $new 2>/dev/null | awk -v n="$(echo "$new" | wc -l)" \
    -v asked="$missing" '
    /^Installed-Size:/ { disk += $2 }
    /^Size:/ { get += $2 }
    END { printf "Installing %d Debian package%s (%s and what they depend on): " \
                 "about %.1f MB to download, %.1f MB on disk\n",
                 n, n == 1 ? "" : "s", asked, get / 1e6, disk / 1024 }'
fi
# shellcheck disable=SC2086
$as_root apt-get install -y -q --no-install-recommends $missing

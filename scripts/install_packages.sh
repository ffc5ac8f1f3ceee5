#!/bin/sh
# Installs the Debian packages of the list that are missing, without their recommended
# packages, after saying how many packages that takes with what they depend on (new ones
# and upgrades apart) and about how much disk. Installs as root, or through sudo; without either it says in one line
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
    "apt-get update && apt-get install --no-install-recommends $missing"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -q >/dev/null || { echo "$what: apt-get update failed"; exit 1; }

# What would be installed new and what upgraded, dependencies included (apt-get -s:
# "Inst NAME (VERSION ..." for a new package, "Inst NAME [OLD] (VERSION ..." for an
# upgrade), and their sizes as the package lists give them: kB installed, bytes to
# download. apt keeps the downloaded files in its cache (/var/cache/apt/archives) until
# `apt-get clean`, so the disk holds them too, beside the package lists.
# shellcheck disable=SC2086
plan=$(apt-get install -s --no-install-recommends $missing)
new=$(echo "$plan" | awk '/^Inst / && $3 !~ /^\[/ {print $2}')
upgraded=$(echo "$plan" | awk '/^Inst / && $3 ~ /^\[/ {print $2}')
if [ -n "$new$upgraded" ]; then
  lists=$(du -sm /var/lib/apt/lists 2>/dev/null | awk '{print $1}')
  # shellcheck disable=SC2086
  { [ -z "$new" ] || apt-cache show --no-all-versions $new 2>/dev/null | sed 's/^/new /'
    [ -z "$upgraded" ] || apt-cache show --no-all-versions $upgraded 2>/dev/null | sed 's/^/up /'
  } | awk -v n="$(echo "$new" | grep -c .)" -v u="$(echo "$upgraded" | grep -c .)" \
        -v asked="$missing" -v lists="${lists:-0}" '
    $1 == "new" && $2 == "Installed-Size:" { disk += $3 }
    $2 == "Size:" { get += $3 }
    END { printf "Installing %d new Debian package%s%s (%s and what they depend on): " \
                 "about %.0f MB to download and %.0f MB installed; with the downloaded " \
                 "files apt keeps in /var/cache/apt/archives (apt-get clean frees them) " \
                 "the disk takes about %.0f MB, beside %d MB of package lists\n",
                 n, n == 1 ? "" : "s", u ? sprintf(" and upgrading %d", u) : "", asked,
                 get / 1e6, disk / 1024, get / 1e6 + disk / 1024, lists }'
fi
# shellcheck disable=SC2086
$as_root apt-get install -y -q --no-install-recommends $missing

# Helpers for the libraries built from Debian's own source packages (scripts/web.sh for the browser,
# scripts/box2d.sh for the desktop's physics library). Sourced; the caller sets `deps` (the cache
# folder), `SUDO` and `lumen_script` (its name, for messages).
# Source packages need deb-src entries: the same archives the machine already uses.
src_list=/etc/apt/sources.list.d/lumen-deb-src.sources
ensure_deb_src() {
  if [ -f "$src_list" ] || grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
     grep -qs '^deb-src' /etc/apt/sources.list; then
    return
  fi
  local from=/etc/apt/sources.list.d/debian.sources
  if [ -f "$from" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$from" | $SUDO tee "$src_list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/lumen-deb-src.list >/dev/null
  else
    echo "$lumen_script: no apt sources to derive deb-src entries from" >&2
    exit 1
  fi
  $SUDO apt-get update -qq
}

# The version apt would fetch for a source package (its folder name in the cache).
src_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1; }

# Unpacks source package $1 into $2 (a fresh folder).
fetch_source() {
  local pkg="$1" into="$2" tmp
  tmp="$(mktemp -d)"
  (cd "$tmp" && apt-get source -qq --only-source "$pkg" >/dev/null)
  local dir
  dir="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  rm -rf "$into"
  mv "$dir" "$into"
  rm -rf "$tmp"
}

# Builds library $1 (source package $2) into $deps/$1-<version>/ unless it is there already.
# $3 is a function that builds from the source folder into the prefix.
dep() {
  local name="$1" pkg="$2" builder="$3" version prefix recipe
  version="$(src_version "$pkg")"
  if [ -z "$version" ]; then
    ensure_deb_src
    version="$(src_version "$pkg")"
  fi
  if [ -z "$version" ]; then
    echo "$lumen_script: no source package $pkg in the apt sources" >&2
    exit 1
  fi
  prefix="$deps/$name-$version"
  # A change to the recipe below builds the library again.
  recipe="$(declare -f "$builder" | sha1sum | cut -c1-12)"
  if [ -f "$prefix/.built" ] && [ "$(cat "$prefix/.built")" = "$recipe" ]; then
    echo "$prefix"
    return
  fi
  echo "$lumen_script: building $name $version into $prefix" >&2
  mkdir -p "$deps"
  rm -rf "$prefix" "$prefix.src"
  fetch_source "$pkg" "$prefix.src" >&2
  "$builder" "$prefix.src" "$prefix" >&2
  rm -rf "$prefix.src"
  echo "$recipe" >"$prefix/.built"
  echo "$prefix"
}


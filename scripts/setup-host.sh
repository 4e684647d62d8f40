#!/usr/bin/env bash
# Prepares this machine for the programs QVS9700 and ZORMWin: the four role groups, a user in
# the operators' group, the data folders that both programs' start-up checks need, shared by the
# role groups, the PAM service "qvs9700" and the password check helper, through which a program
# run by an ordinary user checks a supervisor's or administrator's password.
#   scripts/setup-host.sh [user]
# The user is the one named, else the one who called sudo, else the one running the script
# (root is never added unless named). Safe to run again: only what is missing is changed, and
# each change is told in one line.
#
# QVS_SETUP_ROOT (tests) puts every file and folder the script makes under that folder instead of
# "/"; the group and access-list commands are still the ones on the PATH.
set -euo pipefail

me=setup-host
source_tree="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${QVS_SETUP_ROOT:-}"

if [ -z "$prefix" ] && [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    # The data root follows ALLUSERSPROFILE, as the programs' does; sudo would drop it.
    exec sudo ${ALLUSERSPROFILE:+"ALLUSERSPROFILE=$ALLUSERSPROFILE"} "$0" "$@"
  fi
  echo "$me: needs root rights (run it as root, or install sudo)" >&2
  exit 1
fi

if [ "$#" -gt 1 ]; then
  echo "usage: $me [user]" >&2
  exit 2
fi

# The programs' role group names: the console's, then the database manager's.
supervisors=QVS_9700_Supervisors
operators=QVS_9700_Operators
zorm_admin=QVS_9700_ZORM_Admin
zorm_supervisors=QVS_9700_ZORM_Supervisors
roles=("$supervisors" "$operators" "$zorm_admin" "$zorm_supervisors")

user=${1:-${SUDO_USER:-$(id -un)}}
if [ "$#" -eq 0 ] && [ "$user" = root ]; then
  user=
fi
if [ -n "$user" ] && ! id -u "$user" >/dev/null 2>&1; then
  echo "$me: no user named $user" >&2
  exit 2
fi

# The data root of the programs, and the output root under it (the programs' default).
data_root="${ALLUSERSPROFILE:-/var/lib}"
if [ "${data_root#/}" = "$data_root" ]; then
  echo "$me: ALLUSERSPROFILE must name an absolute folder" >&2
  exit 2
fi
root="$prefix$data_root/Kestrova/QVS 9700"

for tool in setfacl getfacl; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$me: $tool is missing (package acl; scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

changed=0
say() {
  echo "$me: $*"
  changed=1
}

for group in "${roles[@]}"; do
  if ! getent group "$group" >/dev/null; then
    groupadd "$group"
    say "created group $group"
  fi
done

if [ -n "$user" ]; then
  if [[ " $(id -nG "$user") " != *" $operators "* ]]; then
    usermod -a -G "$operators" "$user"
    say "added user $user to group $operators"
  fi
elif [ "$#" -eq 0 ]; then
  echo "$me: run as root, so no user was added to $operators (name the user as the argument)"
fi

# Makes each missing folder of an absolute path, the way the programs make the folders above
# their own: owned by root, every user may look in, only root may write.
make_folders() {
  local path=$1 prefix='' name
  local -a names
  IFS=/ read -r -a names <<<"${path#/}"
  for name in "${names[@]}"; do
    prefix+=/$name
    if [ ! -d "$prefix" ]; then
      mkdir -m 0755 "$prefix"
      say "created folder $prefix"
    fi
  done
}

gid_of() {
  getent group "$1" | cut -d: -f3
}

# The programs' users share the data folders: a file saved by one user is opened, changed and
# saved again by another. A folder holds only one owning group, so each data folder gets an
# access entry for each of its role groups (read and write) and none for anybody else: root's
# own, no rights for its owning group (root) or for other users. The default entries give the
# files and folders made there later the same group rights. Entries name groups by number, as
# the file system keeps them.
share_folder() {
  local folder=$1 before after group gid entries='' defaults='u::rwx,g::---,o::---'
  shift
  make_folders "$(dirname "$folder")"
  if [ ! -d "$folder" ]; then
    mkdir -m 0700 "$folder"
    say "created folder $folder"
  fi
  for group in "$@"; do
    gid=$(gid_of "$group")
    entries+="${entries:+,}g:$gid:rwx"
    defaults+=",g:$gid:rwX"
  done
  before=$(getfacl -cpn "$folder")
  setfacl -m "$entries" "$folder"
  setfacl -d -m "$defaults" "$folder"
  after=$(getfacl -cpn "$folder")
  if [ "$before" != "$after" ]; then
    say "gave groups $(echo "$@" | sed 's/ /, /g') read and write access to $folder"
  fi
}

# The console's folders, shared by its two roles.
for folder in Config/Dispatch_Console Backup Emf/Dispatch_Console Output/Dispatch_Console; do
  share_folder "$root/$folder" "$supervisors" "$operators"
done
# The database manager's: whoever starts it writes its reports, logs, statistics and memory
# dumps, and its settings and workspace in its Config folder; its two roles and the console's
# users share them.
for folder in Config/ZORM Reports/ZORM Output/ZORM/Logs Output/ZORM/Statistics Output/ZORM/Memory; do
  share_folder "$root/$folder" "${roles[@]}"
done

# The PAM service of both programs: the system's accounts and passwords.
pam_file="$prefix/etc/pam.d/qvs9700"
if [ ! -e "$pam_file" ]; then
  make_folders "$(dirname "$pam_file")"
  cat >"$pam_file" <<'PAM'
# The QVS 9700 programs' check of a supervisor's or administrator's password.
auth     required  pam_unix.so
account  required  pam_unix.so
PAM
  chmod 0644 "$pam_file"
  say "installed PAM service $pam_file"
fi

# The password check helper, built from the tree and installed setuid root at the one path the
# programs are built to run (kPasswordHelperPath in libs/support/password_helper.h); replaced
# only when the build differs from what is there. The folder in which its checks take their
# turns (/run/qvs9700) is the helper's to make: /run is emptied at every start of the machine.
helper="$prefix/usr/local/libexec/qvs9700/qvs9700-checkpass"
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
"${CXX:-c++}" -std=c++20 -O2 -Wall -I"$source_tree/libs" -o "$build/qvs9700-checkpass" \
  "$source_tree/libs/support/checkpass/main.cpp" "$source_tree/libs/support/password_helper.cpp" \
  "$source_tree/libs/support/password_helper_turn.cpp" "$source_tree/libs/support/pam_check.cpp" -lpam
if ! cmp -s "$build/qvs9700-checkpass" "$helper" 2>/dev/null || [ "$(stat -c %a "$helper")" != 4755 ]; then
  make_folders "$(dirname "$helper")"
  install -m 0755 "$build/qvs9700-checkpass" "$helper.new"
  chown root:root "$helper.new"
  chmod 4755 "$helper.new"
  mv -f "$helper.new" "$helper"
  say "installed the password check helper $helper"
fi

if [ "$changed" -eq 0 ]; then
  echo "$me: nothing needed changing"
fi

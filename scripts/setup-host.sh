#!/usr/bin/env bash
# Prepares this machine for the console program QVS9700: the two role groups, a user in the
# operators' group and the data folders that the program's start-up check needs.
#   scripts/setup-console-host.sh [user]
# The user is the one named, else the one who called sudo, else the one running the script
# (root is never added unless named). Safe to run again: only what is missing is changed.
set -euo pipefail

me=setup-console-host

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    # The data root follows ALLUSERSPROFILE, as the program's does; sudo would drop it.
    exec sudo ${ALLUSERSPROFILE:+"ALLUSERSPROFILE=$ALLUSERSPROFILE"} "$0" "$@"
  fi
  echo "$me: needs root rights (run it as root, or install sudo)" >&2
  exit 1
fi

if [ "$#" -gt 1 ]; then
  echo "usage: $me [user]" >&2
  exit 2
fi

# The program's default role group names.
supervisors=QVS_9700_Supervisors
operators=QVS_9700_Operators

user=${1:-${SUDO_USER:-$(id -un)}}
if [ "$#" -eq 0 ] && [ "$user" = root ]; then
  user=
fi
if [ -n "$user" ] && ! id -u "$user" >/dev/null 2>&1; then
  echo "$me: no user named $user" >&2
  exit 2
fi

# The data root of the program.
root="${ALLUSERSPROFILE:-/var/lib}/Kestrova/QVS 9700"
if [ "${root#/}" = "$root" ]; then
  echo "$me: ALLUSERSPROFILE must name an absolute folder" >&2
  exit 2
fi

if ! command -v setfacl >/dev/null 2>&1; then
  echo "$me: setfacl is missing (package acl; scripts/install-deps.sh installs it)" >&2
  exit 1
fi

changed=0
say() {
  echo "$me: $*"
  changed=1
}

for group in "$supervisors" "$operators"; do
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

# Makes each missing folder of an absolute path, the way the program makes the folders above its
# output folder: owned by root, every user may look in, only root may write.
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

# The console's users share the data folders: a configuration saved by one user is opened,
# changed and saved again by another. A folder holds only one owning group, and both roles start
# the program, so each data folder gets an access entry for each role group (read and write) and
# none for anybody else: root's own, no rights for its owning group (root) or for other users.
# The default entries give the files and folders made there later the same group rights.
share_folder() {
  local folder=$1 before after
  make_folders "$(dirname "$folder")"
  if [ ! -d "$folder" ]; then
    mkdir -m 0700 "$folder"
    say "created folder $folder"
  fi
  before=$(getfacl -cp "$folder")
  setfacl -m "g:$operators:rwx,g:$supervisors:rwx" "$folder"
  setfacl -d -m "u::rwx,g::---,o::---,g:$operators:rwX,g:$supervisors:rwX" "$folder"
  after=$(getfacl -cp "$folder")
  if [ "$before" != "$after" ]; then
    say "gave groups $operators and $supervisors read and write access to $folder"
  fi
}

share_folder "$root/Config/Dispatch_Console"
share_folder "$root/Backup"
share_folder "$root/Emf/Dispatch_Console"
share_folder "$root/Output/Dispatch_Console"

if [ "$changed" -eq 0 ]; then
  echo "$me: nothing needed changing"
fi

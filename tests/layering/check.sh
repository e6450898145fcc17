#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core's layers, lowest first: services; store; holidays and accounting; session; the
# widget folders (ui/, wizard/) on top. A layer includes only from the layers below it, so
# each can be built and tested without those above. Prints every include that points
# upwards, with its file and line, and fails when there is one. The command line sends no
# SQL of its own either: it asks the store.
set -u
root=$(cd "${1:?usage: check.sh SOURCE_DIR}" && pwd) || exit 2
cd "$root/core" || exit 2

# folder (its ui/ subfolder aside): the folders its includes must not name
rules=(
  "services:store accounting holidays session worktime exports wizard"
  "store:accounting holidays session worktime exports wizard"
  "holidays:accounting session exports wizard"
  "accounting:session exports wizard"
)

bad=0
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  [ -d "$folder" ] || { echo "no folder core/$folder under $root"; exit 2; }
  for up in ${rule#*:}; do
    while IFS= read -r hit; do
      echo "upward include: $hit"
      bad=1
    done < <(grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(\.\./)?$up/" \
               "$folder" | grep -v "^$folder/ui/")
  done
done
while IFS= read -r hit; do
  echo "SQL outside the store: $hit"
  bad=1
done < <(cd "$root" && grep -rnE --include='*.cpp' --include='*.h' '\b(QuerySQL|ExecSQL)\(' cli)
exit $bad

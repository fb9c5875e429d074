#!/bin/sh
# Lists every component of a quillon output document with xmllint's XPath
# queries, one per line: its name, its type and the source line it is declared
# on, separated by tabs; the same listing as components.xsl.
#   list-components.sh model.mo.xml
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 FILE.xml" >&2
  exit 1
fi
file=$1

# The DTD is not needed to answer the queries; --nonet makes sure nothing is fetched.
query() {
  xmllint --nonet --xpath "$1" "$file"
}

tab=$(printf '\t')
count=$(query 'count(//component)')
i=1
while [ "$i" -le "$count" ]; do
  # Some versions of xmllint end a string result with a newline, some do not.
  line=$(query "concat((//component)[$i]/@ident, '$tab', (//component)[$i]/@type, '$tab',
                       (//component)[$i]/@sline)")
  printf '%s\n' "$line"
  i=$((i + 1))
done

# Sourced by the shell scripts that start the built program: sets the variables the build's run-parts.sh lists
# (its path in $run_parts). Each line is name='value'; the value is read literally, between the first "='" and
# the line's last "'", as the scripts under ../shared/perf read it, so that a checkout whose path holds an
# apostrophe works where sourcing the file would not.
while IFS= read -r line; do
  name=${line%%=*}
  case $name in
    '' | *[!A-Za-z0-9_]*) continue ;;
  esac
  value=${line#*=\'}
  value=${value%\'}
  eval "$name=\$value"
done <"$run_parts"

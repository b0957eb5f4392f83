# The opening of the end-to-end scripts (sourced first, once the script has
# set e2e_args, the names of its arguments in order, and e2e_tools): names
# the arguments, starts the session (e2e_session.sh) with the panel and
# paste-target helpers, makes the folder of an argument named artifacts and
# checks that every other argument but runs is a program that can be run.
e2e_dir=$(dirname "${BASH_SOURCE[0]}")
e2e_given=("$@")
for e2e_index in "${!e2e_args[@]}"; do
  printf -v "${e2e_args[e2e_index]}" '%s' "${e2e_given[e2e_index]:-}"
done
source "$e2e_dir/e2e_session.sh"
. "$e2e_dir/panel_window.sh"
. "$e2e_dir/paste_target.sh"
for e2e_name in "${e2e_args[@]}"; do
  case $e2e_name in
    artifacts) mkdir -p "$artifacts" || fail "cannot make $artifacts" ;;
    runs) ;;
    *) [ -x "${!e2e_name}" ] || fail "no ${e2e_name//_/ } at ${!e2e_name}" ;;
  esac
done

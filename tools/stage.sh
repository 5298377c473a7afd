# Sourced by the build scripts: `stage NAME` prints how long the step since
# the last one took, and the total so far, under the label in $stage_label.
begin=$(date +%s)
mark=$begin
stage() {
  now=$(date +%s)
  echo "== $stage_label: $1 took $((now - mark)) s (total $((now - begin)) s)"
  mark=$now
}

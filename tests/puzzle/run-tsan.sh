#!/bin/sh
# Builds only the solver thread test with -fsanitize=thread and runs it.
# usage: run-tsan.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1
out=$2
cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARGETSIX_SANITIZE=thread > "$out.configure.log" 2>&1 ||
    { cat "$out.configure.log"; exit 1; }
cmake --build "$out" --target puzzle_thread_tests -j "$(nproc)"
# Kernels with high mmap randomisation break this compiler's TSan runtime; running
# without address randomisation avoids it and changes nothing the test looks at.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
exec setarch "$(uname -m)" -R "$out/bin/tests/puzzle_thread_tests"

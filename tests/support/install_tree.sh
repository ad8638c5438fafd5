# Sourced by the tests that run an installed Tavinel.
# install_tree BUILD PREFIX LOG: `cmake --install` of BUILD under PREFIX (inside $DESTDIR when
# that is set), its output to LOG; on failure LOG goes to standard error.
install_tree() {
    local build=$1 prefix=$2 log=$3
    cmake --install "$build" --prefix "$prefix" >"$log" 2>&1 || {
        cat "$log" >&2
        return 1
    }
}

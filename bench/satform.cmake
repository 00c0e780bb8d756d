noct_bench(satform DEPS noct_satellite_ui)
# The shipped satellite database defaults to the one the mkdata checks build
# in this tree.
target_compile_definitions(bench_satform PRIVATE NOCT_BINARY_DIR="${CMAKE_BINARY_DIR}")

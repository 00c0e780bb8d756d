noct_bench(orbit DEPS noct_assist_ui noct_chart)
# The comet database defaults to the one the mkdata checks build in this tree.
target_compile_definitions(bench_orbit PRIVATE NOCT_BINARY_DIR="${CMAKE_BINARY_DIR}")
if(TARGET noct_res)
  add_dependencies(bench_orbit noct_res)
endif()

noct_bench(solarsys DEPS noct_solarsys_ui noct_solarsys noct_mkdata)
# The maps come from the data folder the mkdata checks build in this tree.
target_compile_definitions(bench_solarsys PRIVATE NOCT_BINARY_DIR="${CMAKE_BINARY_DIR}")
if(TARGET noct_res)
  add_dependencies(bench_solarsys noct_res)
endif()

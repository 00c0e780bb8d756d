noct_bench(assist DEPS noct_program noct_assist_ui)
# The data folder defaults to the one the mkdata checks build in this tree;
# the forms load the generated bitmap resources.
target_compile_definitions(bench_assist PRIVATE NOCT_BINARY_DIR="${CMAKE_BINARY_DIR}")
if(TARGET noct_res)
  add_dependencies(bench_assist noct_res)
endif()

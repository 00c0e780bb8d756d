noct_bench(chart_data DEPS noct_chart)
# The data folder defaults to the one the mkdata checks build in this tree;
# the stars are drawn from the generated bitmap resources.
target_compile_definitions(bench_chart_data PRIVATE NOCT_BINARY_DIR="${CMAKE_BINARY_DIR}")
if(TARGET noct_res)
  add_dependencies(bench_chart_data noct_res)
endif()

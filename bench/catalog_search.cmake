noct_bench(catalog_search DEPS noct_catalog_ui noct_chart)
# The data folder defaults to the one the mkdata checks build in this tree.
target_compile_definitions(bench_catalog_search PRIVATE NOCT_BINARY_DIR="${CMAKE_BINARY_DIR}")
if(TARGET noct_res)
  add_dependencies(bench_catalog_search noct_res)
endif()

noct_bench(scope_forms DEPS noct_scope_ui noct_chart)
# The drawing loads the generated bitmap resources.
if(TARGET noct_res)
  add_dependencies(bench_scope_forms noct_res)
endif()

noct_bench(chart_form DEPS noct_chart)
# The drawing loads the generated bitmap resources.
if(TARGET noct_res)
  add_dependencies(bench_chart_form noct_res)
endif()

noct_bench(daynight DEPS noct_assist_ui noct_chart noct_testsupport)
# The drawing loads the generated bitmap resources.
if(TARGET noct_res)
  add_dependencies(bench_daynight noct_res)
endif()

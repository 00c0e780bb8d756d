noct_bench(eclipse_form DEPS noct_eclipse_ui noct_eclipse noct_chart noct_app noct_drawing noct_state noct_platform noct_testsupport)
# The Map page loads the generated land masks.
if(TARGET noct_res)
  add_dependencies(bench_eclipse_form noct_res)
endif()

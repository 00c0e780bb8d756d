noct_bench(planetassist DEPS noct_solarsys_ui)
if(TARGET noct_res)
  add_dependencies(bench_planetassist noct_res)
endif()

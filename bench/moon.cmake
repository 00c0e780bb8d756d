noct_bench(moon DEPS noct_solarsys_ui noct_program)
# The Moon database is the one the mkdata checks build in this tree; the
# picture is made from the generated Moon map tiles.
target_compile_definitions(bench_moon PRIVATE NOCT_BINARY_DIR="${CMAKE_BINARY_DIR}")
if(TARGET noct_res)
  add_dependencies(bench_moon noct_res)
endif()

noct_bench(astro_time DEPS noct_astro noct_state)

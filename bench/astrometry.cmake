noct_bench(astrometry DEPS noct_astro noct_ephem noct_state)

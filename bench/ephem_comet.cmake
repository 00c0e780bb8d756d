noct_bench(ephem_comet DEPS noct_ephem noct_astro noct_state noct_platform)

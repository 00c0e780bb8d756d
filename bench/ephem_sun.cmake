noct_bench(ephem_sun DEPS noct_ephem noct_astro noct_state noct_platform)

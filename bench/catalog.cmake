noct_bench(catalog DEPS noct_catalog noct_state noct_astro noct_platform)

noct_bench(ephem_moon DEPS noct_ephem noct_state)

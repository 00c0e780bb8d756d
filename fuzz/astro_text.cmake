noct_fuzz(angle_parse DEPS noct_astro noct_state)

noct_bench(satform DEPS noct_satellite_ui)

noct_fuzz(number_parse DEPS noct_appbase)
noct_fuzz(server_address DEPS noct_appbase)

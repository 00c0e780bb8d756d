noct_fuzz(number_parse DEPS noct_state)
noct_fuzz(server_address DEPS noct_state)

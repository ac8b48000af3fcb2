// The window code's library needs one source until the wizard lands.

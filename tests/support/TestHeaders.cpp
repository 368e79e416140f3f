// Compiles the headers every test program reads into one precompiled header that they all share.

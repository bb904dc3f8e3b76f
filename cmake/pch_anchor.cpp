// The one source of the `test_pch` object library, which exists to compile the
// precompiled header that every test program reuses.

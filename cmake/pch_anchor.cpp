// The one source of the `test_pch` program, which exists to compile the
// precompiled header that every test program reuses.
int main() { return 0; }

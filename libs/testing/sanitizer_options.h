// The address sanitizer's options of every test program.
#pragma once

// The leak check at the exit reads the dynamic TLS of the libraries loaded at run time (the
// database client, Qt's plugins) from what it caught of __tls_get_addr, and with this C library
// it can take a block that is no block: the check then crashes although every test passed. Our
// own code holds no dynamic TLS, so the check goes without it.
#define QVS_TEST_SANITIZER_OPTIONS "intercept_tls_get_addr=0"

// The options of a test program: these shared ones unless the program defines this function
// again (strong), starting from QVS_TEST_SANITIZER_OPTIONS. ASAN_OPTIONS still overrides. Called
// while the sanitizer starts, before anything else: it may only return a constant.
extern "C" const char* QvsTestSanitizerOptions();

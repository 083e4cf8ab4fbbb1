#pragma once
// A property check inside a fuzz entry point: a failure prints what broke and
// aborts, which libFuzzer and the replay driver both report as a finding.
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, #cond,         \
                         std::string(what).c_str());                                                         \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

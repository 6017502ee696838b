#pragma once

#include <cstdio>
#include <cstdlib>

// A property that every input must keep. A broken one stops the fuzzer, which saves the input.
#define KELVO_FUZZ_CHECK(condition)                                                      \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

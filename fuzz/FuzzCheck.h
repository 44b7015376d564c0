#pragma once
// A property check that holds in every build type (assert vanishes under
// NDEBUG): a broken property aborts, which libFuzzer and CTest both report.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Device input arrives in reads of varying size. The first byte of a fuzz
// input sets the size of every read (1 to 32 bytes, its low five bits) and
// how many whole replies or lines one read hands on (1 to 8, its top three
// bits: small, so that dropping the older ones is reached by short inputs);
// the rest is the stream.
inline constexpr std::size_t kMaxReadSize = 32;

struct ReadPlan {
    std::size_t readSize;
    std::size_t perReadLimit;
    std::string_view stream;
};

inline ReadPlan PlanReads(const unsigned char* data, std::size_t size) {
    if (size == 0)
        return {1, 1, {}};
    return {std::size_t(data[0] % kMaxReadSize) + 1, std::size_t(data[0] / kMaxReadSize) + 1,
            std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

// How many of the items one read handed on the handler gets through before it
// gives the event loop back (the rest go back to the buffer): varies read by
// read, from none to all.
inline std::size_t HandledCount(std::size_t readIndex, std::size_t taken) {
    return std::min(taken, readIndex % (taken + 2));
}

#pragma once
// System calls made to fail in a child run of the current test, the way a
// file system or kernel without a feature fails them (a FUSE mount with no
// hard links, say). The kernel itself refuses the calls (a seccomp filter),
// so every path to them is covered, whatever library function makes them.
#include <vector>

struct FailingCall {
    long number;             // the system call, as SYS_renameat2
    int error;               // the errno it fails with
    int argument = -1;       // with 0..5: fails only when this argument...
    unsigned long anyOf = 0; // ...has one of these bits set (its low 32 bits)
};

// Runs the current test again in a child process in which `calls` fail, and
// reports the child's result: true in the parent, whose test then ends. In
// the child the calls fail from here on and the result is false: the test
// goes on.
bool RanWithFailingCalls(const std::vector<FailingCall>& calls);

/*
 * Makes chosen system calls fail inside a child rerun of the current test by installing a seccomp
 * filter there. RanWithFailingCalls reads an environment variable to tell the two processes apart.
 * The parent reruns the test with that variable set and returns true. The child builds a BPF
 * program from the list, installs it on every thread, and returns false, so the rest of the test
 * body runs under the filter.
 */
#include "support/FailingCalls.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/ChildRun.h"

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
#error "FailingCalls: no seccomp architecture for this machine"
#endif

// Every thread of the process gets the filter (Qt's own threads too); calls
// not named pass.
bool InstallFilter(const std::vector<FailingCall>& calls) {
    std::vector<sock_filter> code;
    // A call made under any other architecture skips the per-call checks and is allowed unchanged.
    code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    for (const FailingCall& call : calls) {
        const sock_filter fail = BPF_STMT(
            BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(call.error) & SECCOMP_RET_DATA));
        // The number is reloaded for each entry because a failed argument test leaves the
        // argument, not the number, in the accumulator.
        code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        if (call.argument < 0) {
            code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call.number), 0, 1));
            code.push_back(fail);
            continue;
        }
        // The low half of a 64-bit argument on a little-endian machine.
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call.number), 0, 3));
        code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                                unsigned(offsetof(seccomp_data, args) +
                                         sizeof(std::uint64_t) * unsigned(call.argument))));
        // Any bit of anyOf set in the argument falls through to the fail; otherwise the fail is
        // skipped.
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, unsigned(call.anyOf), 0, 1));
        code.push_back(fail);
    }
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    // The kernel accepts a filter from an unprivileged process only after no-new-privs is set.
    // TSYNC applies the filter to every thread. On failure errno is left for the caller's message.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) ==
               0;
}

} // namespace

bool RanWithFailingCalls(const std::vector<FailingCall>& calls) {
    constexpr const char* kChild = "ZORV_TEST_FAILING_CALLS";
    if (qEnvironmentVariableIsSet(kChild)) {
        const bool installed = InstallFilter(calls);
        EXPECT_TRUE(installed) << "seccomp filter: " << std::strerror(errno);
        return false;
    }
    ExpectCurrentTestPassesInChild({{kChild, QStringLiteral("1")}});
    return true;
}

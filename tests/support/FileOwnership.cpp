/*
 * Lowers the calling thread's effective capabilities for a scope and restores them afterwards. It
 * also finds a group that a test file could be given to.
 */
#include "support/FileOwnership.h"

#include <algorithm>
#include <grp.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

ScopedWithoutCapabilities::ScopedWithoutCapabilities(std::initializer_list<int> capabilities) {
    // Version 3 fills two data words, for capabilities 0 to 31 and 32 to 63. If this fails, active
    // stays false and the destructor does nothing.
    if (::syscall(SYS_capget, &header, saved) != 0)
        return;
    __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
    // Only the first word is changed, so the capabilities named must be below 32. Permitted
    // capabilities stay, which is what lets the destructor restore them.
    for (int capability : capabilities)
        reduced[0].effective &= ~(1u << capability);
    active = ::syscall(SYS_capset, &header, reduced) == 0;
}

ScopedWithoutCapabilities::~ScopedWithoutCapabilities() {
    if (active)
        ::syscall(SYS_capset, &header, saved);
}

std::optional<gid_t> AnotherGroup() {
    if (::geteuid() == 0) {
        const struct group* dialout = ::getgrnam("dialout");
        // If no group of that name exists, group 20 is used.
        const gid_t gid = dialout ? dialout->gr_gid : 20;
        return gid != ::getegid() ? gid : gid + 1;
    }
    // The first call only counts the supplementary groups and the second fills them. A negative
    // result is clamped to an empty list.
    std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
    groups.resize(size_t(std::max(0, ::getgroups(int(groups.size()), groups.data()))));
    for (gid_t gid : groups)
        if (gid != ::getegid())
            return gid;
    return std::nullopt;
}

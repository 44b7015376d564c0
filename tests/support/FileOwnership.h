#pragma once
// Owners, groups and the rights that decide who may give a file to whom, for
// tests of saves that keep a file's owner and group. CI and many shack PCs run
// as root, whose capabilities would let everything pass.
#include <initializer_list>
#include <linux/capability.h>
#include <optional>
#include <sys/types.h>

// For as long as this lives, the calling thread acts without the
// capabilities named (CAP_DAC_OVERRIDE, CAP_CHOWN...), so a folder's mode or
// a group's membership stops it as it stops an ordinary user.
class ScopedWithoutCapabilities {
public:
    explicit ScopedWithoutCapabilities(std::initializer_list<int> capabilities);
    ~ScopedWithoutCapabilities();
    ScopedWithoutCapabilities(const ScopedWithoutCapabilities&) = delete;
    ScopedWithoutCapabilities& operator=(const ScopedWithoutCapabilities&) = delete;
    bool Active() const { return active; }

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    bool active = false;
};

// A group other than the process's own that a file of ours can be given:
// any group for root, else one the user is a member of; nullopt when there is
// none.
std::optional<gid_t> AnotherGroup();

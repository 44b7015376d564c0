#pragma once
// The version record that the build writes into the program file, in its own
// ELF section, and the reader that finds it in a file on disk.
#include <QString>
#include <cstdint>
#include <optional>

// Name of the ELF section that carries the record.
inline constexpr char kVersionSection[] = ".zorv_version";
// First bytes of the record, so a stray section of that name is not taken for one.
inline constexpr char kVersionMagic[16] = "ZORV-VERSION-01";

struct TVersionRecord {
    char Magic[16];
    // Major, minor, release, build.
    std::uint16_t FileVersion[4];
    // NUL-terminated UTF-8; empty when the record has no product text.
    char ProductVersion[64];
};
static_assert(sizeof(TVersionRecord) == 16 + 8 + 64);

// The record compiled into this program.
extern "C" const TVersionRecord ZorvVersionRecord;

// Offset of the record in the ELF file `path`, if the file carries one.
std::optional<std::int64_t> LocateVersionRecord(const QString& path);
// The record of the ELF file `path`, if it carries one.
std::optional<TVersionRecord> ReadVersionRecord(const QString& path);

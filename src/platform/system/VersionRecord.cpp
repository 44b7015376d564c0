#include "platform/system/VersionRecord.h"

#include <QFile>
#include <cstring>
#include <elf.h>

#ifndef ZORV_PRODUCT_VERSION
#define ZORV_PRODUCT_VERSION "0.0.0.0"
#endif
#ifndef ZORV_FILE_VERSION
#define ZORV_FILE_VERSION 0, 0, 0, 0
#endif

// `used` keeps it in the object even though nothing reads it in memory; the
// link option of zorvplatform pulls the object into every program.
extern "C" __attribute__((used, section(".zorv_version")))
const TVersionRecord ZorvVersionRecord = {
    "ZORV-VERSION-01", {ZORV_FILE_VERSION}, ZORV_PRODUCT_VERSION};

namespace {

template <class T> bool ReadAt(QFile& file, std::int64_t offset, T& out) {
    return file.seek(offset) && file.read(reinterpret_cast<char*>(&out), sizeof out) == sizeof out;
}

// Walks the section headers of an ELF file of class Ehdr/Shdr and returns the
// file offset of the named section when it is large enough for a record.
template <class Ehdr, class Shdr> std::optional<std::int64_t> FindSection(QFile& file) {
    Ehdr header;
    if (!ReadAt(file, 0, header) || header.e_shentsize != sizeof(Shdr) ||
        header.e_shstrndx == SHN_UNDEF || header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    Shdr names;
    if (!ReadAt(file, std::int64_t(header.e_shoff) + header.e_shstrndx * sizeof(Shdr), names))
        return std::nullopt;
    constexpr std::size_t nameLength = sizeof kVersionSection; // with the NUL
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Shdr section;
        if (!ReadAt(file, std::int64_t(header.e_shoff) + i * sizeof(Shdr), section))
            return std::nullopt;
        if (section.sh_type != SHT_PROGBITS || section.sh_size < sizeof(TVersionRecord) ||
            section.sh_name + nameLength > names.sh_size)
            continue;
        char name[nameLength];
        if (!file.seek(std::int64_t(names.sh_offset) + section.sh_name) ||
            file.read(name, nameLength) != qint64(nameLength))
            return std::nullopt;
        if (std::memcmp(name, kVersionSection, nameLength) == 0)
            return std::int64_t(section.sh_offset);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> LocateVersionRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    unsigned char ident[EI_NIDENT];
    if (file.read(reinterpret_cast<char*>(ident), EI_NIDENT) != EI_NIDENT ||
        std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    // Only files of this machine's byte order are ours.
    const unsigned char hostOrder =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != hostOrder)
        return std::nullopt;
    std::optional<std::int64_t> offset;
    if (ident[EI_CLASS] == ELFCLASS64)
        offset = FindSection<Elf64_Ehdr, Elf64_Shdr>(file);
    else if (ident[EI_CLASS] == ELFCLASS32)
        offset = FindSection<Elf32_Ehdr, Elf32_Shdr>(file);
    if (!offset)
        return std::nullopt;
    char magic[sizeof kVersionMagic];
    if (!file.seek(*offset) || file.read(magic, sizeof magic) != qint64(sizeof magic) ||
        std::memcmp(magic, kVersionMagic, sizeof magic) != 0)
        return std::nullopt;
    return offset;
}

std::optional<TVersionRecord> ReadVersionRecord(const QString& path) {
    const std::optional<std::int64_t> offset = LocateVersionRecord(path);
    if (!offset)
        return std::nullopt;
    QFile file(path);
    TVersionRecord record;
    if (!file.open(QIODevice::ReadOnly) || !ReadAt(file, *offset, record))
        return std::nullopt;
    return record;
}

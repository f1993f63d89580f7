#include "backup/ftp_internet.h"

namespace virmo::backup {

std::uint64_t ftp_internet::chartobin(const Bytes& tcword) {
    std::string bytes = tcword.data;
    bytes.resize(sizeof(std::uint64_t));
    return load_le<std::uint64_t>(bytes.data());
}

std::uint32_t ftp_internet::buf2dword(const Bytes& lcbuffer) {
    return static_cast<std::uint32_t>(chartobin(lcbuffer));
}

Bytes ftp_internet::num2dword(std::int64_t lnvalue) {
    Bytes bytes;
    append_le<std::uint32_t>(bytes.data, static_cast<std::uint32_t>(lnvalue));
    return bytes;
}

Bytes ftp_internet::num2word(std::int64_t lnvalue) {
    return {num2dword(lnvalue).data.substr(0, 2)};
}

DateTime ftp_internet::parsefiletime(const Bytes& lcftime) {
    constexpr std::uint64_t ticks_per_second = 10'000'000;
    return DateTime(Date(1601, 1, 1))
        .plus_seconds(static_cast<std::int64_t>(chartobin(lcftime) / ticks_per_second));
}

}  // namespace virmo::backup

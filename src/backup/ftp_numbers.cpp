#include "backup/ftp_internet.h"

#include "frame/getsystem.h"

namespace virmo::backup {

// The rule for the little-endian numbers that programs exchange is kept once, in `getsystem`.

std::uint64_t ftp_internet::chartobin(const Bytes& tcword) {
    return frame::getsystem::strtobin(tcword, sizeof(std::uint64_t));
}

std::uint32_t ftp_internet::buf2dword(const Bytes& lcbuffer) {
    return frame::getsystem::str2long(lcbuffer);
}

Bytes ftp_internet::num2dword(std::int64_t lnvalue) {
    return frame::getsystem::long2str(static_cast<std::uint32_t>(lnvalue));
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

#include "bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform {
namespace {

// The count sits in the four bytes before the characters; the block is allocated
// with malloc, so any library of the process can free a string another made.
constexpr size_t kHeader = sizeof(std::uint32_t);

} // namespace
} // namespace platform

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
    if (length > (std::numeric_limits<std::uint32_t>::max() - platform::kHeader) / sizeof(OLECHAR) - 1)
        return nullptr;
    const size_t bytes = size_t(length) * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(platform::kHeader + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const std::uint32_t count = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &count, platform::kHeader);
    auto* chars = reinterpret_cast<OLECHAR*>(block + platform::kHeader);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(LPCOLESTR text) {
    if (!text)
        return nullptr;
    UINT n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR bstr) {
    if (bstr)
        std::free(reinterpret_cast<char*>(bstr) - platform::kHeader);
}

UINT SysStringLen(BSTR bstr) {
    if (!bstr)
        return 0;
    std::uint32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const char*>(bstr) - platform::kHeader, platform::kHeader);
    return count / sizeof(OLECHAR);
}

BSTR SysAllocQString(QStringView text) {
    return SysAllocStringLen(reinterpret_cast<LPCOLESTR>(text.utf16()), static_cast<UINT>(text.size()));
}

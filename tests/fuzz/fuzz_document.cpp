// libFuzzer target: any bytes read as a document file (and as "Stock List" data)
// must either load or raise the file error, never crash, leak or allocate more than
// the bytes hold; what loads must store and load again to the same bytes.

#include "stocklist.h"
#include "tavineldoc.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CTavinelDoc doc;
    try {
        doc.LoadFromBytes(bytes, QStringLiteral("fuzz.tvp"));
    } catch (const CFileException& e) {
        if (e.m_cause != CFileException::endOfFile && e.m_cause != CFileException::genericException)
            std::abort();
        doc.m_pUserObj.reset();
    }
    if (doc.m_pUserObj) {
        const QByteArray stored = doc.StoreToBytes();
        CTavinelDoc again;
        again.LoadFromBytes(stored, QStringLiteral("again.tvp"));
        if (again.StoreToBytes() != stored)
            std::abort();
    }
    bool ok = false;
    const auto records = ReadStockList(bytes, &ok);
    if (!ok && !records.empty())
        std::abort();
    return 0;
}

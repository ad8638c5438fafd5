// libFuzzer target: any bytes read as a document file (and as "Stock List" data)
// must either load or raise the file error, never crash, leak or allocate more than
// the bytes hold; what loads must store and load again to the same bytes, and read
// from a file as it goes, give the same.

#include "stocklist.h"
#include "tavineldoc.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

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
    // Read as a file is opened, as it goes through its window: the same outcome.
    const int fd = ::memfd_create("fuzz.tvp", 0);
    if (fd >= 0 && size > 0 && ::write(fd, data, size) == ssize_t(size) && ::lseek(fd, 0, SEEK_SET) == 0) {
        CArchive file(fd, qint64(size), QStringLiteral("fuzz.tvp"));
        QString reserved;
        std::unique_ptr<CUserObj> read;
        try {
            read = CAccountDoc::ReadLayout(file, &reserved);
        } catch (const CFileException&) {
        }
        if (bool(read) != bool(doc.m_pUserObj))
            std::abort();
        if (read) {
            CArchive out;
            CAccountDoc::StoreLayout(out, reserved, read.get());
            if (out.GetBuffer() != doc.StoreToBytes())
                std::abort();
        }
    }
    if (fd >= 0)
        ::close(fd);
    bool ok = false;
    const auto records = ReadStockList(bytes, &ok);
    if (!ok && !records.empty())
        std::abort();
    return 0;
}

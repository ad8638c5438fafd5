#include "userobj.h"

#include "archive.h"
#include "numberformat.h"
#include "sharedtexts.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace records {
namespace {

// Hands the whole pages of a buffer about to be freed back to the system. A part's
// buffer is a block of its thread's heap, which the C library keeps when freed: the
// copy of the next part would need pages of its own, and the file's bytes be held twice.
void releasePages(QByteArray* bytes) {
#ifdef __linux__
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const auto start = quintptr(bytes->data());
    const quintptr first = (start + page - 1) & ~(page - 1);
    const quintptr end = (start + quintptr(bytes->size())) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#endif
    *bytes = QByteArray();
}

// From this many records a list is written in parts side by side: a booking on a large
// portfolio writes the whole file again, and each record is written on its own.
constexpr int kStoredInPartsFrom = 20000;
constexpr unsigned kMostParts = 4;

void storeList(CArchive& ar, const CTickerList& list) {
    const int count = list.GetCount();
    ar << quint32(count);
    const int parts =
        count < kStoredInPartsFrom ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, kMostParts));
    if (parts == 1) {
        for (const auto& r : list)
            r->Serialize(ar);
        return;
    }
    // The first part goes straight into the archive, the others into buffers of their
    // own, each freed once copied in: the file's bytes are not held twice.
    std::vector<QByteArray> bytes(static_cast<size_t>(parts));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    const auto range = [&](int part) {
        return std::pair{int(qint64(count) * part / parts), int(qint64(count) * (part + 1) / parts)};
    };
    const auto store = [&](int part) {
        try {
            const auto [first, end] = range(part);
            CArchive out(ar.GetFileName());
            out.Reserve(qsizetype(end - first) * 240);
            for (int i = first; i < end; ++i)
                list.GetAt(i)->Serialize(out);
            bytes[size_t(part)] = out.TakeBuffer();
        } catch (...) {
            failures[size_t(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (int part = 1; part < parts; ++part)
        helpers.emplace_back(store, part);
    try {
        const auto [first, end] = range(0);
        for (int i = first; i < end; ++i)
            list.GetAt(i)->Serialize(ar);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread& t : helpers)
        t.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    for (int part = 1; part < parts; ++part) {
        QByteArray b = std::move(bytes[size_t(part)]);
        ar.Write(b.constData(), b.size());
        releasePages(&b);
    }
}

void loadList(CArchive& ar, CTickerList& list) {
    // The count is checked against the bytes left; records are made one by one.
    const quint32 count = ar.ReadCount(CTickerObj::kMinStoredSize);
    list.Reserve(list.GetCount() + qsizetype(count));
    CSharedTexts tickers;
    ar.SetSharedTexts(&tickers);
    const auto unset = qScopeGuard([&] { ar.SetSharedTexts(nullptr); });
    for (quint32 i = 0; i < count; ++i) {
        auto r = std::make_unique<CTickerObj>();
        r->Serialize(ar);
        list.AddTail(std::move(r));
    }
}

} // namespace
} // namespace records

CUserObj::~CUserObj() {
    m_holdings.RemoveAll();
    m_history.RemoveAll();
}

void CUserObj::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << m_dCash;
        records::storeList(ar, m_holdings);
        records::storeList(ar, m_history);
        return;
    }
    ar >> m_strName >> m_dCash;
    records::loadList(ar, m_holdings);
    records::loadList(ar, m_history);
}

const QString& CUserObj::FormatCash() {
    m_strText = CNumberFormat::Dollars(m_dCash);
    return m_strText;
}

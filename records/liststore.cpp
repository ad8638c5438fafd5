#include "liststore.h"

#include "archive.h"
#include "tickerlist.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace records {
namespace {

// From this many records a list is stored by helpers.
constexpr int kStoredInPartsFrom = 20000;
constexpr unsigned kMostHelpers = 4;
// Records per part: small enough that the file's first bytes go out at once, large
// enough that handing parts out costs nothing.
constexpr int kPartRecords = 2048;
// Room a record takes in most portfolios, to size the archive when it has too little.
constexpr qsizetype kRecordRoom = 240;

// Where a part's bytes end, from the list's first record; until it is known, or
// when a part could not be placed.
constexpr qint64 kUnknown = -1;
constexpr qint64 kUnplaced = -2;

enum PartState : int { kPending, kCopied, kStopped };

// Each helper stores a part in a buffer of its own, places it right after the part
// before it once that one's end is known, and copies it there; this thread hands
// the parts on in order. A part that does not fit the archive's room stops the
// helpers, and the rest is stored here, record after record.
class CPartStore {
public:
    CPartStore(CArchive& ar, const CTickerList& list)
        : m_ar(ar), m_list(list), m_nParts((list.GetCount() + kPartRecords - 1) / kPartRecords),
          m_ends(size_t(m_nParts)), m_states(size_t(m_nParts)) {
        for (auto& end : m_ends)
            end = kUnknown;
    }

    void Run(unsigned helpers) {
        if (m_ar.Room() < qsizetype(m_list.GetCount()) * kRecordRoom)
            m_ar.Reserve(m_ar.Size() + qsizetype(m_list.GetCount()) * kRecordRoom);
        m_start = m_ar.Size();
        m_room = m_ar.Room();
        m_base = m_ar.Extend(m_room);

        std::vector<std::thread> threads;
        try {
            for (unsigned i = 0; i < helpers; ++i)
                threads.emplace_back([this] { StoreParts(); });
        } catch (const std::system_error&) {
            // Fewer helpers then; with none, every record is stored here.
        }
        if (threads.empty()) {
            m_ar.Truncate(m_start);
            for (const auto& r : m_list)
                r->Serialize(m_ar);
            return;
        }
        std::exception_ptr failure;
        int passed = 0;
        for (; passed < m_nParts && !failure; ++passed) {
            std::atomic<int>& state = m_states[size_t(passed)];
            state.wait(kPending);
            if (state.load() != kCopied)
                break;
            try {
                m_ar.Pass(m_start + qsizetype(m_ends[size_t(passed)].load()));
            } catch (...) {
                failure = std::current_exception();
            }
        }
        m_stop = true;
        for (std::thread& t : threads)
            t.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (failure)
            std::rethrow_exception(failure);
        m_ar.Truncate(m_start + qsizetype(passed ? m_ends[size_t(passed) - 1].load() : 0));
        // What did not fit the room, stored as the archive grows.
        for (int i = passed * kPartRecords; i < m_list.GetCount(); ++i)
            m_list.GetAt(i)->Serialize(m_ar);
    }

private:
    void StoreParts() {
        CArchive out(m_ar.GetFileName());
        out.Reserve(kPartRecords * kRecordRoom);
        for (int part; !m_stop && (part = m_next.fetch_add(1)) < m_nParts;)
            StorePart(out, part);
        // Parts no helper takes now are stopped, so nothing waits for them.
        for (int part; (part = m_next.fetch_add(1)) < m_nParts;)
            Publish(part, kUnplaced, kStopped);
    }

    void StorePart(CArchive& out, int part) {
        try {
            out.Rewind();
            const int first = part * kPartRecords;
            const int end = std::min(m_list.GetCount(), first + kPartRecords);
            for (int i = first; i < end; ++i)
                m_list.GetAt(i)->Serialize(out);
        } catch (...) {
            {
                std::lock_guard lock(m_failureLock);
                if (!m_failure)
                    m_failure = std::current_exception();
            }
            m_stop = true;
            WaitForPlace(part); // the part before it must be told first
            Publish(part, kUnplaced, kStopped);
            return;
        }
        const qint64 begin = WaitForPlace(part);
        const qint64 size = out.Size();
        if (begin == kUnplaced || begin + size > m_room) {
            m_stop = true;
            Publish(part, kUnplaced, kStopped);
            return;
        }
        // The next part may be placed while this one is copied.
        m_ends[size_t(part)] = begin + size;
        m_ends[size_t(part)].notify_all();
        std::memcpy(m_base + begin, out.GetBuffer().constData(), size_t(size));
        m_states[size_t(part)] = kCopied;
        m_states[size_t(part)].notify_all();
    }

    // Where part begins: the end of the part before it, once known.
    qint64 WaitForPlace(int part) {
        if (part == 0)
            return 0;
        std::atomic<qint64>& before = m_ends[size_t(part) - 1];
        before.wait(kUnknown);
        return before.load();
    }

    void Publish(int part, qint64 end, PartState state) {
        m_ends[size_t(part)] = end;
        m_ends[size_t(part)].notify_all();
        m_states[size_t(part)] = state;
        m_states[size_t(part)].notify_all();
    }

    CArchive& m_ar;
    const CTickerList& m_list;
    const int m_nParts;
    std::vector<std::atomic<qint64>> m_ends;
    std::vector<std::atomic<int>> m_states;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_failureLock;
    std::exception_ptr m_failure;
    qsizetype m_start = 0;
    qsizetype m_room = 0;
    char* m_base = nullptr;
};

} // namespace
} // namespace records

void StoreTickerList(CArchive& ar, const CTickerList& list) {
    const int count = list.GetCount();
    ar << quint32(count);
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, records::kMostHelpers);
    if (count < records::kStoredInPartsFrom || helpers < 2) {
        for (const auto& r : list)
            r->Serialize(ar);
        return;
    }
    records::CPartStore(ar, list).Run(helpers);
}

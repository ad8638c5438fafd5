#include "historydoc.h"

#include <QHash>
#include <QSet>

namespace records {
namespace {

QByteArray storedForm(CTickerObj& r) {
    CArchive ar;
    r.Serialize(ar);
    return ar.TakeBuffer();
}

} // namespace
} // namespace records

CHistoryDoc::CHistoryDoc() : CAccountDoc(QStringLiteral("History: ")) {}

void CHistoryDoc::RememberEntries() {
    m_entries.clear();
    if (!m_pUserObj)
        return;
    for (const auto& r : m_pUserObj->m_history)
        m_entries.push_back({r.get(), records::storedForm(*r)});
}

bool CHistoryDoc::SaveToFile() {
    const QString path = GetPathName();
    if (path.isEmpty())
        return false;
    if (!m_pUserObj)
        return true; // an empty file: no history to take entries out of

    // Entries read from the file that are no longer in the list were deleted here.
    // Their addresses are only compared, never followed.
    QSet<const CTickerObj*> kept;
    for (const auto& r : m_pUserObj->m_history)
        kept.insert(r.get());
    // Each deleted entry as the n-th of the entries with its stored form, so that of
    // two equal entries the one chosen goes, not merely the first.
    QHash<QByteArray, int> seen;
    QHash<QByteArray, QSet<int>> deleted;
    for (const Entry& e : m_entries) {
        const int n = seen[e.stored]++;
        if (!kept.contains(e.record))
            deleted[e.stored].insert(n);
    }

    // It writes what it reads now, so only another program's lock stops it.
    if (!TakeWriteLock(path))
        return false;
    QString reserved;
    std::unique_ptr<CUserObj> current;
    try {
        const QByteArray bytes = ReadWholeFile(path);
        if (bytes.isEmpty())
            return true; // the file holds no history to delete from
        CArchive in(bytes, path);
        current = ReadLayout(in, &reserved);
    } catch (const CFileException& e) {
        ReportSaveFailure(e);
        return false;
    }

    seen.clear();
    current->m_history.RemoveIf([&](CTickerObj* r) {
        if (deleted.isEmpty())
            return false;
        const QByteArray stored = records::storedForm(*r);
        const int n = seen[stored]++;
        const auto it = deleted.constFind(stored);
        return it != deleted.constEnd() && it->contains(n);
    });

    CArchive out(path);
    StoreLayout(out, reserved, current.get());
    if (!SaveWholeFile(path, out.TakeBuffer()))
        return false;
    std::erase_if(m_entries, [&](const Entry& e) { return !kept.contains(e.record); });
    return true;
}

QByteArray CHistoryDoc::FileContent() const {
    try {
        return ReadWholeFile(GetPathName());
    } catch (const CFileException&) {
        return QByteArray();
    }
}

bool CHistoryDoc::RestoreFile(const QByteArray& bytes) {
    if (!SaveWholeFile(GetPathName(), bytes))
        return false;
    try {
        ReadDocument(bytes, GetPathName());
    } catch (const CFileException& e) {
        ReportFileException(e);
        return false;
    }
    return true;
}

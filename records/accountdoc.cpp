#include "accountdoc.h"

#include "wholefilewriter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

CAccountDoc::CAccountDoc(const QString& titlePrefix) : m_strTitlePrefix(titlePrefix) {
    CDocument::SetTitle(m_strTitlePrefix);
}

void CAccountDoc::StoreLayout(CArchive& ar, const QString& reserved, CUserObj* user) {
    ar << kFileVersion << reserved;
    if (user) {
        user->Serialize(ar);
    } else {
        CUserObj empty;
        empty.Serialize(ar);
    }
}

std::unique_ptr<CUserObj> CAccountDoc::ReadLayout(CArchive& ar, QString* reserved) {
    double version = 0.0;
    ar >> version;
    if (version != kFileVersion)
        ar.ThrowGeneric();
    ar >> *reserved;
    auto user = std::make_unique<CUserObj>();
    user->Serialize(ar);
    return user;
}

void CAccountDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreLayout(ar, m_strReserved, m_pUserObj.get());
        return;
    }
    QString reserved;
    std::unique_ptr<CUserObj> user = ReadLayout(ar, &reserved);
    // Only a whole read replaces anything; a partly read record goes with the error.
    m_strReserved = reserved;
    if (m_pUserObj)
        m_oldUserObjs.push_back(std::move(m_pUserObj));
    m_pUserObj = std::move(user);
    ++m_nGeneration;
}

void CAccountDoc::RowsShown(const IView* view) {
    const QList<IView*>& views = GetViews();
    // Views that went away show nothing.
    std::erase_if(m_rowsShown, [&views](const auto& shown) { return !views.contains(shown.first); });
    auto it = std::find_if(m_rowsShown.begin(), m_rowsShown.end(),
                           [view](const auto& shown) { return shown.first == view; });
    if (it == m_rowsShown.end())
        m_rowsShown.emplace_back(view, m_nGeneration);
    else
        it->second = m_nGeneration;
    const bool allShowIt = std::all_of(views.begin(), views.end(), [this](const IView* v) {
        return std::any_of(m_rowsShown.begin(), m_rowsShown.end(), [this, v](const auto& shown) {
            return shown.first == v && shown.second == m_nGeneration;
        });
    });
    // Not from inside a dialog's own event loop (a file read again while it was open): the
    // command that opened it may still hold a record it replaced, until it returns.
    if (allShowIt && QThread::currentThread()->loopLevel() <= 1 && !m_oldUserObjs.empty()) {
        m_oldUserObjs.clear();
#ifdef __GLIBC__
        // The C library keeps what a large record freed in its free lists; the pages go
        // back to the system, so the program's memory stays as it was before the step.
        malloc_trim(0);
#endif
    }
}

QByteArray CAccountDoc::StoreToBytes(const CArchive::Sink& sink) {
    CArchive ar(GetPathName());
    ar.SetSink(sink);
    if (m_pUserObj) {
        // Most records take a little over the 187 bytes of a record with empty texts.
        const qint64 records = m_pUserObj->m_holdings.GetCount() + m_pUserObj->m_history.GetCount();
        ar.Reserve(qsizetype(64 + records * 240));
    }
    Serialize(ar);
    ar.Pass();
    return ar.TakeBuffer();
}

void CAccountDoc::LoadFromBytes(const QByteArray& bytes, const QString& fileName) {
    CArchive ar(bytes, fileName);
    Serialize(ar);
}

void CAccountDoc::ReadDocument(const QByteArray& bytes, const QString& path) {
    LoadFromBytes(bytes, path);
    // The bytes read are the file's: an undo step reads them back from there when
    // it needs them, rather than every open document holding a copy of its file.
    m_lastFileBytes = QByteArray();
    m_bLastBytesOnDisk = true;
    ContentRead();
}

void CAccountDoc::ReadFileContent(const QString& path, CFileStamp* stamp) {
    const CReadableFile file(path, stamp);
    CArchive ar(file.Descriptor(), file.Size(), path);
    if (ar.AtEnd())
        return; // a 0-byte file reads nothing
    Serialize(ar);
    m_lastFileBytes = QByteArray();
    m_bLastBytesOnDisk = true;
    ContentRead();
}

QByteArray CAccountDoc::ReadBackLastBytes() {
    const QString path = GetPathName();
    if (!m_bLastBytesOnDisk || path.isEmpty() || !GetFileStamp().m_bValid)
        return QByteArray();
    try {
        CFileStamp stamp;
        QByteArray bytes = ReadWholeFile(path, &stamp);
        // Only the very file this document read: another program's version is no
        // content this document ever had.
        if (stamp == GetFileStamp() && !bytes.isEmpty())
            return bytes;
    } catch (const CFileException&) {
    }
    return QByteArray();
}

bool CAccountDoc::SaveToFile() {
    const auto whileFlushing = std::exchange(m_whileFlushing, {});
    const QString path = SavePath();
    if (path.isEmpty())
        return false;
    switch (CheckBeforeSave(path)) {
    case SaveCheck::Write:
        break;
    case SaveCheck::Reloaded:
        return true; // the window shows the file as it is
    case SaveCheck::Refused:
        return false;
    }
    // Written as it is stored: the file's first parts go out while later ones are made.
    QByteArray bytes;
    const bool saved = SaveWholeFile(
        path,
        [&](CWholeFileWriter& file) {
            bytes = StoreToBytes([&file](const char* data, qsizetype size) { file.Write(data, size); });
        },
        whileFlushing ? std::function<void()>([&] { whileFlushing(bytes); }) : std::function<void()>());
    if (!saved)
        return false;
    m_lastFileBytes = std::move(bytes);
    return true;
}

CUserObj* CAccountDoc::EnsureUserObj() {
    if (!m_pUserObj) {
        m_pUserObj = std::make_unique<CUserObj>();
        ++m_nGeneration;
    }
    return m_pUserObj.get();
}

QString CAccountDoc::BaseName(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString CAccountDoc::UnsavedCopyPath(const QString& path, const QDateTime& when) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString name = info.fileName().chopped(suffix.size());
    return QDir::cleanPath(info.absolutePath() + u'/' + name + QStringLiteral(" (unsaved changes ") +
                           when.toString(QStringLiteral("yyyy-MM-dd HHmmss")) + u')' + suffix);
}

QString CAccountDoc::SaveUnsavedCopy(const QDateTime& when, QString* error) {
    QString target = UnsavedCopyPath(GetPathName(), when);
    // Two copies within a second: the next one gets a number.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
        const QFileInfo info(UnsavedCopyPath(GetPathName(), when));
        const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
        target = info.absolutePath() + u'/' + info.fileName().chopped(suffix.size()) +
                 QStringLiteral(" %1").arg(n) + suffix;
    }
    try {
        WriteWholeFile(target, StoreToBytes());
    } catch (const CFileException& e) {
        *error = e.GetErrorMessage();
        return QString();
    }
    return target;
}

void CAccountDoc::SetTitle(const QString&) {
    CDocument::SetTitle(m_strTitlePrefix + BaseName(GetPathName()));
}

void CAccountDoc::OnCloseDocument() {
    m_pUserObj.reset();
    CDocument::OnCloseDocument();
    m_oldUserObjs.clear();
}

std::unique_ptr<CUserObj> CAccountDoc::CopyUserObj() {
    const QByteArray bytes = StoreToBytes();
    CArchive ar(bytes, GetPathName());
    QString reserved;
    return ReadLayout(ar, &reserved);
}

bool CAccountDoc::ReplaceContent(const std::function<QByteArray()>& build, QString* error,
                                 std::unique_ptr<CUserObj>* built) {
    error->clear();
    const QString path = SavePath();
    if (path.isEmpty())
        return false;
    if (CheckBeforeSave(path, error) == SaveCheck::Refused)
        return false;
    const QByteArray bytes = build();
    if (bytes.isEmpty())
        return false;
    try {
        WriteWholeFile(path, bytes);
    } catch (const CFileException& e) {
        *error = e.GetErrorMessage();
        return false;
    }
    NoteWritten(path);
    if (built && *built) {
        // Reading a large content back costs as much as storing it.
        if (m_pUserObj)
            m_oldUserObjs.push_back(std::move(m_pUserObj));
        m_pUserObj = std::move(*built);
        ++m_nGeneration; // a record taken, as a read one is
    } else {
        LoadFromBytes(bytes, GetPathName());
    }
    m_lastFileBytes = bytes;
    return true;
}

bool CAccountDoc::RestoreContent(const QByteArray& bytes) {
    const QString path = SavePath();
    const SaveCheck check = path.isEmpty() ? SaveCheck::Refused : CheckBeforeSave(path);
    if (check == SaveCheck::Reloaded)
        return false;
    LoadFromBytes(bytes, GetPathName());
    // True after a refused or failed write too: the content is taken as every change
    // is, in memory with the failure reported once, and the window must show it
    // (its rows point into the record just replaced). Only the file's bytes stay.
    if (check == SaveCheck::Write && SaveWholeFile(path, bytes))
        m_lastFileBytes = bytes;
    return true;
}

QByteArray CAccountDoc::ContentForUndo() {
    if (!m_pUserObj)
        return QByteArray();
    if (HasReportedSaveFailure())
        return StoreToBytes();
    if (m_lastFileBytes.isEmpty()) {
        QByteArray read = ReadBackLastBytes();
        return read.isEmpty() ? StoreToBytes() : read;
    }
    return m_lastFileBytes;
}

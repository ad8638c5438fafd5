// Changes a window could not save (a file another program holds, a full disk)
// are never dropped unasked: before the last window of such a document closes
// the user chooses; an end that cannot ask saves them beside the file and the
// next start says where.

#include "tavinelapp.h"

#include "accountdoc.h"
#include "commandids.h"
#include "doctemplate.h"
#include "filelock.h"
#include "mainframe.h"
#include "profile.h"
#include "prompt.h"
#include "settingkeys.h"

#include <QDateTime>

#include <algorithm>

namespace app {
namespace {

// The buttons of the question, in their order.
enum UnsavedChoice { kSaveNow, kSaveAs, kDiscard };

QString WhyUnsaved(CAccountDoc* doc) {
    if (!doc->IsReadOnly())
        return QStringLiteral("the last save did not complete");
    CFileLock::Result result = CFileLock::NoLock;
    CFileLock::Holder holder;
    const std::shared_ptr<CFileLock> probe = CFileLock::Acquire(doc->GetPathName(), &result, &holder);
    if (result == CFileLock::HeldByOther)
        return QStringLiteral("it is in use by %1").arg(holder.Describe());
    return QStringLiteral("the other program has closed it now");
}

} // namespace
} // namespace app

QString CTavinelApp::UnsavedChangesQuestion(const QString& path, const QString& why) {
    return QStringLiteral("The changes made in this window to %1 are not saved: %2.\n\n"
                          "Save Now tries to save them to the file again. Save As... saves them as a new "
                          "file. Discard drops them.")
        .arg(path, why);
}

std::vector<CAccountDoc*> CTavinelApp::DocumentsWithUnsavedChanges() const {
    std::vector<CAccountDoc*> out;
    for (CDocTemplate* tmpl : {m_pPortfolioTemplate, m_pWatchTemplate}) {
        if (!tmpl)
            continue;
        for (CDocument* doc : tmpl->GetDocuments()) {
            if (auto* account = dynamic_cast<CAccountDoc*>(doc); account && account->HasUnsavedChanges())
                out.push_back(account);
        }
    }
    return out;
}

bool CTavinelApp::CanCloseDocument(CDocument* doc) {
    const std::vector<CAccountDoc*> unsaved = DocumentsWithUnsavedChanges();
    const auto it = std::find(unsaved.begin(), unsaved.end(), doc);
    if (it == unsaved.end())
        return true; // saved, closing already, or no window of the program's files
    if (m_bEndWithoutQuestions) {
        SaveUnsavedCopy(*it);
        return true;
    }
    return AskAboutUnsavedChanges(*it);
}

bool CTavinelApp::AskAboutUnsavedChanges(CAccountDoc* doc) {
    ActivateDocument(doc);
    for (;;) {
        const int choice =
            GetPrompt()->Choose(UnsavedChangesQuestion(doc->GetPathName(), app::WhyUnsaved(doc)),
                                {QStringLiteral("&Save Now"), QStringLiteral("Save &As..."),
                                 QStringLiteral("&Discard"), QStringLiteral("Cancel")},
                                MB_ICONEXCLAMATION);
        switch (choice) {
        case app::kSaveNow:
            if (doc->SaveToFile() && !doc->HasUnsavedChanges())
                return true;
            break; // asked again, with the reason as it is now
        case app::kSaveAs:
            if (CDocTemplate* tmpl = TemplateOf(doc))
                tmpl->OnDocumentCommand(doc, ID_FILE_SAVE_AS);
            if (!doc->HasUnsavedChanges())
                return true;
            break;
        case app::kDiscard:
            doc->ForgetUnsavedChanges();
            return true;
        default:
            return false; // Cancel, or the box closed: the window stays
        }
    }
}

void CTavinelApp::SaveUnsavedCopy(CAccountDoc* doc) {
    QString error;
    const QString written = doc->SaveUnsavedCopy(QDateTime::currentDateTime(), &error);
    const QString line =
        written.isEmpty()
            ? QStringLiteral("The changes to %1 could not be saved: %2").arg(doc->GetPathName(), error)
            : QStringLiteral("The changes to %1 that could not be saved are in %2.")
                  .arg(doc->GetPathName(), written);
    CProfile& profile = GetProfile();
    const QString before = profile.GetProfileString(Setting::kUnsavedCopiesNote);
    profile.WriteProfileString(Setting::kUnsavedCopiesNote, before.isEmpty() ? line : before + u'\n' + line);
    profile.Flush();
    doc->ForgetUnsavedChanges();
}

void CTavinelApp::OnSessionEnd(bool mayAsk, bool* cancelled) {
    *cancelled = false;
    for (CAccountDoc* doc : DocumentsWithUnsavedChanges()) {
        if (!mayAsk) {
            SaveUnsavedCopy(doc);
        } else if (!AskAboutUnsavedChanges(doc)) {
            *cancelled = true;
            return;
        }
    }
}

void CTavinelApp::ShowUnsavedCopiesNote() {
    CProfile& profile = GetProfile();
    const QString note = profile.GetProfileString(Setting::kUnsavedCopiesNote);
    if (note.isEmpty())
        return;
    GetPrompt()->MessageBox(
        QStringLiteral("Tavinel was ended without a question (a logout or a signal) while "
                       "windows had changes they could not save.\n\n") +
            note,
        MB_OK | MB_ICONINFORMATION);
    // Only once it was shown: an end meanwhile keeps it for the next start.
    profile.RemoveEntry(QString::fromUtf16(Setting::kUnsavedCopiesNote.section),
                        QString::fromUtf16(Setting::kUnsavedCopiesNote.name));
    profile.Flush();
}

#pragma once
// The application object: the settings, the four document types in their order,
// the file commands (New Portfolio, New Stock Watch, Open Portfolio, Open Stock
// Watch), the open-history operation, the workspace (the windows open at exit,
// reopened at the next start) and start-up after the single-instance test.

#include "appsettings.h"
#include "dbusnotifier.h"
#include "newportfoliorequest.h"
#include "soundservice.h"
#include "tavinelview.h"
#include "winapp.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CAccountDoc;
class CDocTemplate;
class CMainFrame;
class CProfile;
class CQuoteGateProcess;
class IPrompt;

class CTavinelApp : public CWinApp, public CAppSettings, public IPortfolioApp {
public:
    // The name a browser window is recorded under in the workspace and placements.
    static constexpr const char16_t* kBrowserEntry = u"tavbrowser";
    // Recent file values looked at when the workspace clears or trims the list.
    static constexpr int kMaxWorkspaceEntry = 39;

    CTavinelApp(CProfile& profile, IPrompt& prompt);
    ~CTavinelApp() override;

    // Start-up from the document types on: types, settings, main window, the file
    // named on the command line (the files of args, options taken out) or else the workspace.
    // beforeDocuments, when given, runs once the main window is made and before any
    // document opens. False when start-up ends (the program quits).
    bool InitInstance(const QStringList& args = QStringList(),
                      const std::function<void()>& beforeDocuments = {});
    // After the main window closed: writes the recent file list, then trims it to
    // the windows that were open.
    void ExitInstance();

    CMainFrame* GetMainFrame() const;

    // Opens path with a type; a window already open on it with that type comes to
    // the front instead (so one file never has two documents of one type).
    CDocument* OpenWithType(CDocTemplate* tmpl, const QString& path);
    // Recent files and the command line: the first type whose extension matches.
    CDocument* OpenDocumentFile(const QString& path) override;
    // The browser window's workspace entry is no document of the user's.
    bool IsRecentDocument(const QString& path) const override;
    // A history window on path: the one open on it comes to the front.
    CDocument* OpenHistoryDocument(const QString& path);
    // The History command of a portfolio window.
    void OpenHistory(const QString& path) override { OpenHistoryDocument(path); }
    // The Performance command of a portfolio window: one window per file, brought to the front
    // when open already.
    void OpenPerformance(const QString& path) override;

    // The file commands.
    void OnFileNew();
    void OnNewStockWatch();
    void OnFileOpen();
    void OnOpenStockWatch();
    void OnAppAbout();

    // The workspace: recorded when the main window closes (before any document
    // closes), trimmed after the list is written, reopened at start.
    bool SaveAllModified() override;
    void SaveWorkspace();
    void RestoreWorkspace();
    void TrimRecentFileList();

    // Changes a portfolio or stock watch window could not save (another program
    // holds the file, a full disk): before its last window closes the user is
    // asked to save them now, save them as a new file or discard them; false keeps
    // the window open. After EndWithoutQuestions they are saved beside the file
    // instead, and the next start says so.
    bool CanCloseDocument(CDocument* doc) override;
    // A logout that cannot ask, SIGTERM or SIGHUP: from now on nothing is asked.
    void EndWithoutQuestions() { m_bEndWithoutQuestions = true; }
    bool EndsWithoutQuestions() const { return m_bEndWithoutQuestions; }
    // The end of a session: asks when the session manager lets it (Cancel cancels
    // the logout), else saves beside the files.
    void OnSessionEnd(bool mayAsk, bool* cancelled);
    // What an end without questions saved, once, at the start after it.
    void ShowUnsavedCopiesNote();
    // The question before such a window closes.
    static QString UnsavedChangesQuestion(const QString& path, const QString& why);

    // Every open document of a type, and the type of a document.
    CDocTemplate* TemplateOf(const CDocument* doc) const;

    // The quote source the quote gateway is started with ("Settings\Quote Server"
    // / "Source", or TAVINEL_QUOTE_SOURCE when the environment sets it).
    QString QuoteSource() const;

    // The quote gateway beside the program, started when the quote server setting is
    // the default local address and nothing answers there; ended at exit.
    CQuoteGateProcess* GetQuoteGate() const { return m_pQuoteGate.get(); }
    // The default local address the gateway listens on (tests choose a free port).
    void SetQuoteGateAddress(const QString& address) { m_strQuoteGateAddress = address; }

    int m_nWorkspaceCount = 0;
    // m_bNewPortfolioPending, m_strNewPortfolioName and m_dNewPortfolioCash.
    CNewPortfolioRequest m_newPortfolio;

    CDocTemplate* m_pPortfolioTemplate = nullptr;
    CDocTemplate* m_pWatchTemplate = nullptr;
    CDocTemplate* m_pHistoryTemplate = nullptr;
    CDocTemplate* m_pBrowserTemplate = nullptr;
    CDocTemplate* m_pPerformanceTemplate = nullptr;

private:
    void RegisterDocTemplates();
    // The New Portfolio and New Stock Watch flow after the dialog: the path in the
    // data folder, the replace question, the empty file. Empty when the command ends.
    QString CreateNewFile(const QString& name, const QString& ext, const QString& caption);
    void OpenFileOfType(CDocTemplate* tmpl, const QString& title);
    void CloseDocumentsOn(const QString& path);
    void RemoveRecentEntries(int first);
    void StartQuoteGate();
    // The status bar's note and the captions after what the serving gateway names.
    void ShowServingSource();
    // The Performance windows open at exit, kept apart from the recent file list (their files are
    // portfolios) and reopened after it.
    void SavePerformanceWindows();
    void RestorePerformanceWindows();
    // The open portfolio and stock watch documents with changes in memory only.
    std::vector<CAccountDoc*> DocumentsWithUnsavedChanges() const;
    // The question for one of them; false when the user keeps it open.
    bool AskAboutUnsavedChanges(CAccountDoc* doc);
    void SaveUnsavedCopy(CAccountDoc* doc);

    CMainFrame* m_pMainFrame = nullptr;
    // The alarm sounds of the stock watch windows.
    CQtSoundService m_sounds;
    // And their desktop notifications.
    CDBusNotifier m_notifier{QStringLiteral("Tavinel")};
    std::unique_ptr<CQuoteGateProcess> m_pQuoteGate;
    QString m_strQuoteGateAddress;
    bool m_bEndWithoutQuestions = false;
    // Documents whose unsaved changes the user chose to drop.
    std::vector<const CDocument*> m_discarded;
};

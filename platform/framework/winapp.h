#pragma once
// The application object base: the settings store, the prompt service, the
// document types, the recent file list and the main window. It is the last
// target of the command route and opens documents by path for the recent
// file list and the command line.

#include "cmdtarget.h"
#include "doctemplate.h"
#include "recentfilelist.h"

#include <QPointer>

#include <memory>
#include <vector>

class CProfile;
class CDocument;
class CMDIFrameWnd;
class CPrinterSettings;
class IPrintSetupPrompt;
class IPrompt;

class CWinApp : public CCmdTarget {
public:
    // Neither is owned; both must outlive the application object.
    CWinApp(CProfile& profile, IPrompt& prompt);
    ~CWinApp() override;

    CProfile& GetProfile() const { return m_profile; }
    IPrompt* GetPrompt() const { return &m_prompt; }

    int GetProfileInt(const QString& section, const QString& entry, int nDefault) const;
    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& strDefault = QString()) const;
    void WriteProfileInt(const QString& section, const QString& entry, int value);
    void WriteProfileString(const QString& section, const QString& entry, const QString& value);

    // Types are asked in the order they were added.
    CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetDocTemplates() const { return m_templates; }

    void SetMainWnd(CMDIFrameWnd* frame);
    CMDIFrameWnd* GetMainWnd() const;

    // Reads the recent file list of at most nMaxMRU entries.
    void LoadStdProfileSettings(int nMaxMRU = 10);
    // Writes the recent file list.
    virtual void SaveStdProfileSettings();
    CRecentFileList& GetRecentFileList() { return m_recentFiles; }
    virtual void AddToRecentFileList(const QString& path);
    // Whether an entry of the recent file list is a document the user opened, shown in the File
    // menu; the program may keep other entries there (its workspace's windows) that are not.
    virtual bool IsRecentDocument(const QString&) const { return true; }

    // Opens path for the recent file list and the command line: a window
    // already open on it is activated; otherwise the first type whose
    // extension matches (or the first type) opens it.
    virtual CDocument* OpenDocumentFile(const QString& path);
    CDocument* FindOpenDocument(const QString& path, CDocTemplate** owner = nullptr) const;
    // Brings the first window of doc to the front.
    void ActivateDocument(CDocument* doc);

    // The framework's check before the main window closes; nothing is ever
    // modified, so the default only says yes.
    virtual bool SaveAllModified() { return true; }
    // Before the last window of doc closes (its close, File > Close): false keeps
    // it open. The default lets every document go.
    virtual bool CanCloseDocument(CDocument*) { return true; }
    void CloseAllDocuments();

    // Print Setup (57606): the page setup on the kept printer; OK keeps the
    // new choice for the print commands, Cancel the old one.
    void OnFilePrintSetup();
    // The printer and page the print commands start from.
    const CPrinterSettings& GetPrinterSettings() const { return *m_pPrinterSettings; }
    void SetPrinterSettings(const CPrinterSettings& settings);
    // The page setup dialog; null gives Qt's own. Not owned.
    void SetPrintSetupPrompt(IPrintSetupPrompt* prompt) { m_pPrintSetupPrompt = prompt; }

protected:
    // Recent file entry chosen (57616 + index); a file that fails to open
    // leaves the list.
    virtual void OnOpenRecentFile(UINT id);

private:
    CProfile& m_profile;
    IPrompt& m_prompt;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    CRecentFileList m_recentFiles;
    QPointer<CMDIFrameWnd> m_pMainWnd;
    std::unique_ptr<CPrinterSettings> m_pPrinterSettings;
    IPrintSetupPrompt* m_pPrintSetupPrompt = nullptr;
};

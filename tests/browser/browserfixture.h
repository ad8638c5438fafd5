#pragma once
// A small application around the browser window for the tests: a main window
// that records every notification, the browser type, and a plain type whose
// window stands for a portfolio.

#include "browserdoc.h"
#include "browserview.h"
#include "childframe.h"
#include "commandids.h"
#include "doctemplate.h"
#include "mdiframe.h"
#include "profile.h"
#include "scriptedprompt.h"
#include "winapp.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class CRecordingFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CRecordingFrame(CWinApp* app) : CMDIFrameWnd(app) {
        AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN);
    }
    // Every notification as (message, value); an address is recorded apart,
    // a summary with its record pointer as the value.
    void SendNotify(int message, const FrameNotifyParam& param) override {
        long value = param.value;
        if (message == WM_ADDRESS_VISITED)
            m_addresses.append(param.text);
        else if (message == WM_PORTFOLIO_SUMMARY)
            value = long(reinterpret_cast<quintptr>(param.pUserObj));
        m_messages.append({message, value});
        if (message == WM_QUOTE_BUSY)
            m_busy.append(int(param.value));
    }
    void Clear() {
        m_messages.clear();
        m_busy.clear();
        m_addresses.clear();
    }
    QList<QPair<int, long>> m_messages;
    QList<int> m_busy;
    QStringList m_addresses;
};

class CPlainDoc : public CDocument {};
class CPlainView : public CView {
    Q_OBJECT
};

class CBrowserTestApp : public CWinApp {
public:
    CBrowserTestApp(CProfile& profile, IPrompt& prompt) : CWinApp(profile, prompt) {
        m_pPlain = AddDocTemplate(std::make_unique<CDocTemplate>(
            129,
            QStringLiteral("Kestrune Stock\nTavine\nTavine\nPortfolio Files "
                           "(*.tvp)\n.tvp\nTavinel.Document\nTavine Document\n"),
            [] { return std::make_unique<CPlainDoc>(); }, [](CDocument*) { return new CPlainView; }));
        m_pBrowser = AddDocTemplate(std::make_unique<CDocTemplate>(
            135,
            QStringLiteral("Kestrune Browser\nBrowser\nBrowser\nBrowser Files "
                           "(*.htm)\n.htm\nBrowser.Document\nBrowser Document\n"),
            [] { return std::make_unique<CBrowserDoc>(); }, [](CDocument*) { return new CBrowserView; }));
        // The portfolio open command of the application: the browser takes it over.
        OnCommandId(ID_FILE_OPEN, [this] { ++m_nPortfolioOpens; });
    }
    CBrowserView* OpenBrowser() {
        CDocument* doc = m_pBrowser->OpenDocumentFile(QString());
        return doc && !doc->GetViews().isEmpty() ? dynamic_cast<CBrowserView*>(doc->GetViews().first())
                                                 : nullptr;
    }
    CDocTemplate* m_pPlain;
    CDocTemplate* m_pBrowser;
    int m_nPortfolioOpens = 0;
};

// Fresh settings, prompt, application and main window for a test.
struct CBrowserTestEnv {
    CBrowserTestEnv() {
        profile = std::make_unique<CProfile>(dir.filePath(QStringLiteral("settings.ini")));
        app = std::make_unique<CBrowserTestApp>(*profile, prompt);
        frame = std::make_unique<CRecordingFrame>(app.get());
        app->SetMainWnd(frame.get());
        frame->resize(900, 700);
        frame->show();
    }
    ~CBrowserTestEnv() {
        app->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
        app.reset();
    }
    bool Exposed() { return QTest::qWaitForWindowExposed(frame.get()); }

    QTemporaryDir dir;
    std::unique_ptr<CProfile> profile;
    CScriptedPrompt prompt;
    std::unique_ptr<CBrowserTestApp> app;
    std::unique_ptr<CRecordingFrame> frame;
};

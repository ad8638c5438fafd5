#pragma once
// A small program around portfolio windows for the tests: a settings file, the
// scripted prompt service and the class registry in a temporary folder, a main
// window that records the notifications it gets, the portfolio document type,
// and helpers that answer the modal dialogs the windows open.

#include "commandids.h"
#include "doctemplate.h"
#include "filelock.h"
#include "framenotify.h"
#include "lockholder.h"
#include "mdiframe.h"
#include "portfoliobuilder.h"
#include "profile.h"
#include "scriptedprompt.h"
#include "tavineldoc.h"
#include "tavinelview.h"
#include "winapp.h"

#include "cocreate.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class CRecordingMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    using CMDIFrameWnd::CMDIFrameWnd;
    // The value, or the account record's address.
    struct Note {
        int message;
        qintptr lParam;
    };
    QList<Note> notes;
    QList<UINT> commands; // commands that reached the main window itself

    void SendNotify(int message, const FrameNotifyParam& param) override {
        notes.append(
            {message, param.pUserObj ? reinterpret_cast<qintptr>(param.pUserObj) : qintptr(param.value)});
    }
    bool OnCommand(UINT id) override {
        commands.append(id);
        return CMDIFrameWnd::OnCommand(id);
    }
    QList<qintptr> Values(int message) const {
        QList<qintptr> out;
        for (const Note& n : notes) {
            if (n.message == message)
                out.append(n.lParam);
        }
        return out;
    }
};

class CPortfolioTestApp : public CWinApp, public IPortfolioApp {
public:
    CPortfolioTestApp(CProfile& profile, IPrompt& prompt) : CWinApp(profile, prompt) {
        m_pPortfolio = AddDocTemplate(std::make_unique<CDocTemplate>(
            129,
            QStringLiteral("Portfolio\nPortfolio\nPortfolio\nPortfolio Files (*.tvp)\n.tvp\n"
                           "Tavinel.Document\nTavinel Document"),
            [] { return std::make_unique<CTavinelDoc>(); },
            [this](CDocument*) { return new CTavinelView(this); }));
    }
    void OpenHistory(const QString& path) override { historyOpened.append(path); }
    void OpenPerformance(const QString& path) override { performanceOpened.append(path); }

    CDocTemplate* m_pPortfolio;
    QStringList historyOpened;
    QStringList performanceOpened;
};

class CPortfolioFixture {
public:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CProfile> profile;
    std::unique_ptr<CScriptedPrompt> prompt;
    std::unique_ptr<CPortfolioTestApp> app;
    std::unique_ptr<CRecordingMainFrame> main;

    // withQuotes: the quote control is registered, so the windows get one.
    void Init(bool withQuotes = false) {
        dir = std::make_unique<QTemporaryDir>();
        qputenv("TAVINEL_CLASSES_HIVE", QFile::encodeName(dir->filePath(QStringLiteral("classes.json"))));
        if (withQuotes)
            RegisterQuoteControl();
        profile = std::make_unique<CProfile>(dir->filePath(QStringLiteral("settings.ini")));
        prompt = std::make_unique<CScriptedPrompt>();
        app = std::make_unique<CPortfolioTestApp>(*profile, *prompt);
        main = std::make_unique<CRecordingMainFrame>(app.get());
        app->SetMainWnd(main.get());
        main->resize(900, 600);
        main->show();
    }
    void Cleanup() {
        main.reset();
        app.reset();
        prompt.reset();
        profile.reset();
        dir.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void SetAutoUpdate(bool on, int intervalMs = 900000) {
        profile->WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"), QStringLiteral("Auto Update"),
                                 on);
        profile->WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"), QStringLiteral("Stock View"),
                                 intervalMs);
    }

    // A portfolio file with these holdings (ticker, shares, price).
    struct Holding {
        QString ticker;
        double shares;
        double price;
        COleDateTime bought = COleDateTime();
    };
    QString MakePortfolio(const QString& name, double cash, const QList<Holding>& holdings = {}) {
        QList<CTestHolding> rows;
        for (const Holding& h : holdings)
            rows.append({h.ticker, h.shares, h.price, 0.0, h.bought});
        return WriteTestPortfolio(dir->filePath(name + QStringLiteral(".tvp")), name, cash, rows);
    }
    // The file as the documents' own reader finds it.
    static std::unique_ptr<CUserObj> ReadBack(const QString& path) {
        CTavinelDoc doc;
        if (!doc.OnOpenDocument(path) || !doc.m_pUserObj)
            return nullptr;
        return std::move(doc.m_pUserObj);
    }

    CTavinelView* Open(const QString& path) {
        CDocument* doc = app->m_pPortfolio->OpenDocumentFile(path);
        if (!doc || doc->GetViews().isEmpty())
            return nullptr;
        return dynamic_cast<CTavinelView*>(doc->GetViews().first());
    }

    // Runs command id as the menus do, if the route enables it.
    bool Command(UINT id) { return main->ExecuteCommand(id); }
    bool Enabled(UINT id) { return main->IsCommandEnabled(id); }

private:
    void RegisterQuoteControl() {
        m_ticora.setFileName(QStringLiteral(TICORA_LIBRARY));
        if (!m_ticora.load())
            qFatal("cannot load the quote control library");
        auto reg = reinterpret_cast<PFN_DllRegisterServer>(m_ticora.resolve("DllRegisterServer"));
        if (!reg || reg() != S_OK)
            qFatal("cannot register the quote control");
    }
    QLibrary m_ticora;
};

// Answers the next modal dialog: when one shows, act runs on it (within 30 s).
inline void WhenDialog(std::function<void(QDialog*)> act) {
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, act] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg && clock->elapsed() < 30000)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (dlg)
            act(dlg);
    });
    poll->start(5);
}

inline QLineEdit* Field(QDialog* dlg, int id) {
    return dlg->findChild<QLineEdit*>(QString::number(id));
}
inline QPlainTextEdit* TextField(QDialog* dlg, int id) {
    return dlg->findChild<QPlainTextEdit*>(QString::number(id));
}
// Replaces a field's text as the user would: select all, type.
inline void Type(QDialog* dlg, int id, const QString& text) {
    QLineEdit* edit = Field(dlg, id);
    if (!edit)
        qFatal("no field %d", id);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}
inline void Press(QDialog* dlg, int id) {
    auto* button = dlg->findChild<QPushButton*>(QString::number(id));
    if (!button)
        qFatal("no button %d", id);
    QTest::mouseClick(button, Qt::LeftButton);
}

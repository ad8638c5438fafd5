#pragma once
// A fresh program for each test: a temporary home (so the data folder, the user's
// documents folder + "/Tavinel", lies inside it), a settings file of its own, the
// scripted prompt service and the application object with its main window.

#include "childframe.h"
#include "mainframe.h"
#include "portfoliobuilder.h"
#include "profile.h"
#include "scriptedprompt.h"
#include "tavinelapp.h"
#include "tavineldoc.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class CAppFixture {
public:
    CAppFixture() {
        // The documents folder follows the home folder when no user-dirs file says otherwise.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("TAVINEL_QUOTE_SOURCE");
        // A class registry of its own: the quote control is not registered unless a test does it.
        qputenv("TAVINEL_CLASSES_HIVE", QFile::encodeName(m_home.filePath(QStringLiteral("classes.json"))));
        m_pProfile = std::make_unique<CProfile>(SettingsFile());
        // No quote gateway is started unless a test asks for one.
        m_pProfile->WriteProfileString(QStringLiteral("Settings\\Quote Server"), QStringLiteral("URL"),
                                       QStringLiteral("http://127.0.0.1:9"));
    }
    ~CAppFixture() { Stop(); }

    QString SettingsFile() const { return m_home.filePath(QStringLiteral("settings.ini")); }
    QString DataFolder() const { return m_home.filePath(QStringLiteral("Documents/Tavinel")); }
    QString DataFile(const QString& name) const { return DataFolder() + u'/' + name; }
    CProfile& Profile() { return *m_pProfile; }

    // Start-up as the program runs it; the main window shown.
    CTavinelApp& Start(const QStringList& args = QStringList(), const QString& gateAddress = QString()) {
        m_pApp = std::make_unique<CTavinelApp>(*m_pProfile, m_prompt);
        if (!gateAddress.isEmpty())
            m_pApp->SetQuoteGateAddress(gateAddress);
        if (!m_pApp->InitInstance(args))
            qWarning("start-up ended");
        if (CMainFrame* frame = m_pApp->GetMainFrame()) {
            frame->show();
            frame->activateWindow();
        }
        return *m_pApp;
    }
    // The main window closes as the user closes it, then the program ends.
    void Stop() {
        if (!m_pApp)
            return;
        if (CMainFrame* frame = m_pApp->GetMainFrame())
            frame->close();
        m_pApp->ExitInstance();
        m_pApp.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next start reads what this run wrote.
        m_pProfile = std::make_unique<CProfile>(SettingsFile());
    }
    void Restart() {
        Stop();
        Start();
    }

    // Lets the event loop run until it waits for events: the program is idle, and
    // the tool bar buttons follow the command route.
    static void RunUntilIdle() {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // A portfolio file in the data folder with holdings (ticker, shares, price,
    // last trade) and history entries (ticker, profit).
    struct Holding {
        QString ticker;
        double shares;
        double price;
        double last;
    };
    struct Entry {
        QString ticker;
        double profit;
    };
    QString MakePortfolio(const QString& name, double cash, const QList<Holding>& holdings = {},
                          const QList<Entry>& history = {}, const QString& ext = QStringLiteral(".tvp")) {
        QDir().mkpath(DataFolder());
        QList<CTestHolding> rows;
        for (const Holding& h : holdings)
            rows.append({h.ticker, h.shares, h.price, h.last});
        QList<CTestSale> sales;
        for (const Entry& e : history)
            sales.append({e.ticker, e.profit});
        return WriteTestPortfolio(DataFile(name + ext), name, cash, rows, sales);
    }
    // The document windows in the order they were opened.
    QList<CChildFrame*> Windows() { return Frame().GetChildFrames(); }

    CTavinelApp& App() { return *m_pApp; }
    CMainFrame& Frame() { return *m_pApp->GetMainFrame(); }
    CScriptedPrompt& Prompt() { return m_prompt; }

private:
    QTemporaryDir m_home;
    std::unique_ptr<CProfile> m_pProfile;
    CScriptedPrompt m_prompt;
    std::unique_ptr<CTavinelApp> m_pApp;
};

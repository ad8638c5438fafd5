// The document types of the program, registered in their order: portfolio,
// stock watch, history, browser, performance. A type is registered only when its window is
// part of the build.

#include "tavinelapp.h"

#include "accountdoc.h"
#include "browserdoc.h"
#include "browserview.h"
#include "childframe.h"
#include "doctemplate.h"
#include "historydoc.h"
#include "historyview.h"
#include "mainmenus.h"
#include "performancedoc.h"
#include "performancemodule.h"
#include "prompt.h"
#include "resources.h"
#include "stockwatchdoc.h"
#include "stockwatchview.h"
#include "tavineldoc.h"
#include "tavinelview.h"

#include <QIcon>

#include <memory>

namespace app {
namespace {

// The framework's Save and Save As for the program's documents: the whole file at
// the path now; the old path stays when the file could not be written.
bool SaveAccountDoc(CDocument* doc, const QString& path) {
    auto* account = dynamic_cast<CAccountDoc*>(doc);
    if (!account)
        return false;
    const QString old = account->GetPathName();
    account->SetPathName(path);
    if (account->SaveToFile())
        return true;
    account->SetPathName(old);
    return false;
}

// A document window with the type's own icon, made once for all its windows (each would
// read and draw the picture again).
CDocTemplate::FrameFactory FrameWithIcon(QLatin1String icon) {
    return [icon, made = std::make_shared<QIcon>()] {
        if (made->isNull())
            *made = QIcon(QString(icon));
        auto* frame = new CChildFrame;
        frame->setWindowIcon(*made);
        return frame;
    };
}

} // namespace
} // namespace app

void CTavinelApp::RegisterDocTemplates() {
    auto portfolio = std::make_unique<CDocTemplate>(
        IDR_PORTFOLIO,
        QStringLiteral("Kestrune Stock\nTavine\nTavine\nPortfolio Files (*.tvp)\n.tvp\nTavinel.Document\n"
                       "Tavine Document\n"),
        [this] { return std::make_unique<CTavinelDoc>(&m_newPortfolio); },
        [this](CDocument*) { return new CTavinelView(this); }, app::FrameWithIcon(kIconDocPortfolio));
    portfolio->SetSaveFunction(app::SaveAccountDoc);
    m_pPortfolioTemplate = AddDocTemplate(std::move(portfolio));

    auto watch = std::make_unique<CDocTemplate>(
        IDR_STOCKWATCH,
        QStringLiteral("Kestrune Watch\nStockWatch\nStockWatch\nStock Watch Files (*.tvpw)\n.tvpw\n"
                       "StockWatch.Document\nStockWatch Document\n"),
        [] { return std::make_unique<CStockWatchDoc>(); },
        [this](CDocument*) { return new CStockWatchView(GetProfile(), &m_sounds, &m_notifier); },
        app::FrameWithIcon(kIconDocStockWatch));
    watch->SetSaveFunction(app::SaveAccountDoc);
    m_pWatchTemplate = AddDocTemplate(std::move(watch));

    auto history = std::make_unique<CDocTemplate>(
        IDR_HISTORY,
        QStringLiteral(
            "Kestrune History\nHistory\nHistory\nStock History Files (*.tvp)\n.tvp\nHistory.Document\n"
            "History Document\n"),
        [] { return std::make_unique<CHistoryDoc>(); },
        [this](CDocument*) { return new CHistoryView(GetProfile()); }, app::FrameWithIcon(kIconDocHistory));
    history->SetSaveFunction(app::SaveAccountDoc);
    m_pHistoryTemplate = AddDocTemplate(std::move(history));

    // The browser's window loads the web engine only when it first opens.
    m_pBrowserTemplate = AddDocTemplate(std::make_unique<CDocTemplate>(
        IDR_BROWSER,
        QStringLiteral(
            "Kestrune Browser\nBrowser\nBrowser\nBrowser Files (*.htm)\n.htm\nBrowser.Document\nBrowser "
            "Document\n"),
        [] { return std::make_unique<CBrowserDoc>(); }, [](CDocument*) { return new CBrowserView; },
        app::FrameWithIcon(kIconDocBrowser)));

    // Last, so a .tvp file named anywhere still opens as a portfolio.
    m_pPerformanceTemplate = AddDocTemplate(std::make_unique<CDocTemplate>(
        IDR_PERFORMANCE,
        QStringLiteral("Kestrune Performance\nPerformance\nPerformance\nPortfolio Files (*.tvp)\n.tvp\n"
                       "Performance.Document\nPerformance Document\n"),
        [] { return std::make_unique<CPerformanceDoc>(); },
        [this](CDocument*) {
            QString error;
            CView* view = MakePerformanceView(GetProfile(), &error);
            if (!view)
                GetPrompt()->MessageBox(
                    QStringLiteral("The Performance window cannot be opened: %1").arg(error),
                    MB_OK | MB_ICONEXCLAMATION);
            return view;
        },
        app::FrameWithIcon(kIconDocHistory)));
}

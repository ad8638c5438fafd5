#include "commandline.h"
#include "gateoptions.h"
#include "quoteserver.h"
#include "quotesources.h"
#include "replayhistory.h"
#include "replaysource.h"
#include "signalwatcher.h"
#include "simulatedhistory.h"
#include "simulatedsource.h"
#include "twelvedatahistory.h"
#include "twelvedatasource.h"
#include "yahoohistory.h"
#include "yahoosource.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Standard error is unbuffered: each line leaves in one write.
void Log(const QString& strText) {
    const QByteArray line = strText.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

void Say(const QString& strText) {
    Log(QStringLiteral("quotegate: ") + strText);
}

// The options have checked the name: it is one of the catalogue's.
QuoteSourceKind KindOf(const CGateOptions& o) {
    const QuoteSourceRow* row = QuoteSources::Find(o.m_strSource);
    return row ? row->kind : QuoteSourceKind::Yahoo;
}

std::unique_ptr<CQuoteSource> MakeSource(const CGateOptions& o, QString* pError) {
    switch (KindOf(o)) {
    case QuoteSourceKind::Simulate:
        return std::make_unique<CSimulatedSource>(o.m_nSeed, SystemClock());
    case QuoteSourceKind::Replay: {
        auto p = std::make_unique<CReplaySource>();
        if (!p->Load(o.m_strReplayFile, pError))
            return nullptr;
        return p;
    }
    case QuoteSourceKind::TwelveData:
        return std::make_unique<CTwelveDataSource>(o.m_twelveDataBase, o.m_key, SystemClock());
    case QuoteSourceKind::Yahoo:
        break;
    }
    return std::make_unique<CYahooSource>(o.m_yahooBase, SystemClock());
}

// The history of the same market the quotes come from; a replayed file's symbols have theirs in the
// folder "history" beside it.
std::unique_ptr<CHistorySource> MakeHistory(const CGateOptions& o) {
    switch (KindOf(o)) {
    case QuoteSourceKind::Simulate:
        return std::make_unique<CSimulatedHistory>(o.m_nSeed, SystemClock());
    case QuoteSourceKind::Replay:
        return std::make_unique<CReplayHistory>(QFileInfo(o.m_strReplayFile).absolutePath() +
                                                QStringLiteral("/history"));
    case QuoteSourceKind::TwelveData:
        return std::make_unique<CTwelveDataHistory>(o.m_twelveDataBase, o.m_key);
    case QuoteSourceKind::Yahoo:
        break;
    }
    return std::make_unique<CYahooHistory>(o.m_yahooBase);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quotegate"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVINEL_VERSION));

    const CGateOptions options =
        CGateOptions::Parse(app.arguments(), QProcessEnvironment::systemEnvironment());
    switch (options.m_outcome) {
    case CGateOptions::Outcome::Help:
        std::fputs(options.m_strText.toLocal8Bit().constData(), stdout);
        return Cli::Finish("quotegate", 0);
    case CGateOptions::Outcome::Version:
        std::printf("quotegate %s\n", TAVINEL_VERSION);
        return Cli::Finish("quotegate", 0);
    case CGateOptions::Outcome::Error:
        return Cli::WrongUsage(
            Cli::Texts{"quotegate",
                       "Usage: quotegate [--listen ADDR:PORT] [--source SOURCE [FILE]] [options]\n", nullptr},
            options.m_strText);
    case CGateOptions::Outcome::Run:
        break;
    }
    for (const QString& strNote : options.m_notes)
        Say(strNote);

    QString strError;
    const std::unique_ptr<CQuoteSource> source = MakeSource(options, &strError);
    if (!source) {
        Say(strError);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    CSignalWatcher watcher;
    CQuoteServer server(source.get(), Log);
    const std::unique_ptr<CHistorySource> history = MakeHistory(options);
    server.SetHistorySource(history.get());
    server.SetSourceId(options.SourceId());
    if (!server.Listen(options.m_address, options.m_nPort)) {
        Say(QStringLiteral("cannot listen on %1:%2: %3")
                .arg(options.m_address.toString())
                .arg(options.m_nPort)
                .arg(server.ErrorString()));
        return 1;
    }
    Say(QStringLiteral("listening on %1:%2, %3")
            .arg(options.m_address.toString())
            .arg(server.Port())
            .arg(source->Description()));

    QObject::connect(&watcher, &CSignalWatcher::Signalled, &app, [&](int nSignal) {
        Say(QStringLiteral("stopping (%1)")
                .arg(nSignal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM")));
        server.Close();
        app.quit();
    });
    return app.exec();
}

#include "gateoptions.h"
#include "twelvedataquote.h"

#include "apikeyfile.h"
#include "appnames.h"
#include "quotesources.h"
#include "yahoochart.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// "127.0.0.1:8701", as the help shows it.
QString DefaultListen() {
    return QString::fromUtf16(kDefaultQuoteServerHost) + u':' + QString::number(kDefaultQuoteServerPort);
}

const char* const kHelp =
    "Usage: quotegate [--listen ADDR:PORT] [--source SOURCE [FILE]] [options]\n"
    "Serves quotes and daily price history to Tavinel over HTTP.\n"
    "\n"
    "A quote server for Tavinel: answers GET /download/quotes.csv?SYMBOLS=A,B&format=sl&ext=.csv\n"
    "with one line per ticker, \"TICKER\",last,\"M/D/YYYY\",\"H:MMAM\",change,open,high,low,volume,\n"
    "and GET /download/history.csv?SYMBOL=IBM&from=YYYY-MM-DD&to=YYYY-MM-DD with the daily\n"
    "Date,Open,High,Low,Close,Volume of the same source, not adjusted for splits.\n"
    "\n"
    "Sources:\n"
    "%3"
    "\n"
    "Options:\n"
    "  --listen ADDR:PORT         where to listen (default %2; port 0 picks a free one)\n"
    "  --seed N                   seed of the simulated market (default 1)\n"
    "  --key-file FILE            file whose first line is the Twelve Data API key\n"
    "  --yahoo-url URL            upstream base address (or QUOTEGATE_YAHOO_URL)\n"
    "  --twelvedata-url URL       upstream base address (or QUOTEGATE_TWELVEDATA_URL)\n"
    "  -h, --help                 this text\n"
    "  --version                  the version\n"
    "\n"
    "The Twelve Data key is read from --key-file FILE, else from the environment variable\n"
    "TWELVEDATA_API_KEY, else from %1 in $XDG_CONFIG_HOME\n"
    "(~/.config when that is not set). It is never taken from the command line and never\n"
    "written to the log.\n"
    "\n"
    "Live quotes are kept for 60 seconds. When the upstream fails, refuses (429) or sends something\n"
    "that is not quote data, quotegate waits 5 seconds before asking again, doubling up to 5 minutes,\n"
    "and answers from what it has kept, or with \"N/A\" lines, meanwhile; a request for which it has\n"
    "kept nothing at all is answered with status 503, so that no client takes it for prices.\n"
    "A request must arrive whole within 10 seconds; at 512 connections the one idle the longest is\n"
    "closed for a new one; a client that leaves 64 KiB of answers untaken is not read from until it\n"
    "takes them.\n"
    "One line per request goes to standard error: time, number of tickers, status, milliseconds.\n";

bool IsKey(const QByteArray& key) {
    return ApiKeyFile::IsKey(key);
}

CGateOptions Failed(const QString& strText) {
    CGateOptions o;
    o.m_outcome = CGateOptions::Outcome::Error;
    o.m_strText = strText;
    return o;
}

bool BaseUrl(const QString& strValue, const QString& strName, QUrl* pUrl, QString* pError) {
    const QUrl url(strValue, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        *pError = QStringLiteral("%1 is not an http or https address: %2").arg(strName, strValue);
        return false;
    }
    *pUrl = url;
    return true;
}

// The help's list of sources, from the catalogue: "  --source NAME [FILE]" in a column of its own.
QString SourcesHelp() {
    const QString indent(29, u' ');
    QString out;
    for (const QuoteSourceRow& row : QuoteSources::All()) {
        QString option = QStringLiteral("  --source ") + QString::fromUtf16(row.name);
        if (row.needsFile)
            option += QStringLiteral(" FILE");
        QString text = QString::fromLatin1(row.help).replace(u'\n', u'\n' + indent);
        if (QStringView(row.name) == QStringView(kDefaultQuoteSource))
            text += QStringLiteral(" (the default)");
        out += option.leftJustified(indent.size() - 1) + u' ' + text + u'\n';
    }
    return out;
}

} // namespace

CQuoteSourceId CGateOptions::SourceId() const {
    QList<QPair<QString, QString>> params;
    const QuoteSourceRow* row = QuoteSources::Find(m_strSource);
    switch (row ? row->kind : QuoteSourceKind::Yahoo) {
    case QuoteSourceKind::Simulate:
        params.append({QStringLiteral("seed"), QString::number(m_nSeed)});
        break;
    case QuoteSourceKind::Replay:
        params.append({QStringLiteral("file"), QFileInfo(m_strReplayFile).absoluteFilePath()});
        break;
    // Another upstream (a test's, a mirror) is another market: its prices are kept apart.
    case QuoteSourceKind::Yahoo:
        if (m_yahooBase != QUrl(CYahooChart::kDefaultBase))
            params.append({QStringLiteral("base"), m_yahooBase.toString()});
        break;
    case QuoteSourceKind::TwelveData:
        if (m_twelveDataBase != QUrl(CTwelveDataQuote::kDefaultBase))
            params.append({QStringLiteral("base"), m_twelveDataBase.toString()});
        break;
    default: // a source that tells one market from another by nothing more than its name
        break;
    }
    return CQuoteSourceId(m_strSource, params);
}

QString CGateOptions::DefaultKeyFile() {
    return ApiKeyFile::DefaultPath();
}

bool CGateOptions::ReadKeyFile(const QString& strPath, QByteArray* pKey, QString* pError) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *pError = QStringLiteral("cannot read the key file %1: %2").arg(strPath, file.errorString());
        return false;
    }
    const QByteArray key = file.readLine(1024).trimmed();
    if (!IsKey(key)) {
        *pError = QStringLiteral("the first line of %1 is not an API key (letters, digits, '-' and '_' only)")
                      .arg(strPath);
        return false;
    }
    *pKey = key;
    return true;
}

bool CGateOptions::ParseListen(const QString& strValue, QHostAddress* pAddress, quint16* pPort) {
    const qsizetype nColon = strValue.lastIndexOf(u':');
    if (nColon <= 0)
        return false;
    QString strHost = strValue.left(nColon);
    if (strHost.startsWith(u'[') && strHost.endsWith(u']'))
        strHost = strHost.mid(1, strHost.size() - 2);
    bool bOk = false;
    const uint nPort = strValue.mid(nColon + 1).toUInt(&bOk);
    QHostAddress address;
    if (!bOk || nPort > 65535 || !address.setAddress(strHost))
        return false;
    *pAddress = address;
    *pPort = quint16(nPort);
    return true;
}

CGateOptions CGateOptions::Parse(const QStringList& arguments, const QProcessEnvironment& environment) {
    // Refused by name, so that the message never repeats what followed.
    for (const QString& a : arguments.mid(1)) {
        for (const char* name : {"--key", "--apikey", "--api-key", "-key", "-apikey"}) {
            const QLatin1String option(name);
            if (a == option || a.startsWith(option + u'='))
                return Failed(QStringLiteral("the API key is never taken from the command line, where other "
                                             "users can see it; use --key-file FILE or TWELVEDATA_API_KEY"));
        }
    }

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption listen(QStringLiteral("listen"), QString(), QStringLiteral("ADDR:PORT"));
    const QCommandLineOption source(QStringLiteral("source"), QString(), QStringLiteral("SOURCE"));
    const QCommandLineOption seed(QStringLiteral("seed"), QString(), QStringLiteral("N"));
    const QCommandLineOption keyFile(QStringLiteral("key-file"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption yahooUrl(QStringLiteral("yahoo-url"), QString(), QStringLiteral("URL"));
    const QCommandLineOption twelveDataUrl(QStringLiteral("twelvedata-url"), QString(),
                                           QStringLiteral("URL"));
    parser.addOptions({help, version, listen, source, seed, keyFile, yahooUrl, twelveDataUrl});
    if (!parser.parse(arguments))
        return Failed(parser.errorText());

    CGateOptions o;
    if (parser.isSet(help)) {
        o.m_outcome = Outcome::Help;
        // The rule, not this user's own path: the manual page is made from this text.
        o.m_strText = QString::fromLatin1(kHelp).arg(QString::fromUtf16(kOrganization) + u'/' +
                                                         QuoteSources::Name(QuoteSourceKind::TwelveData) +
                                                         QStringLiteral(".key"),
                                                     DefaultListen(), SourcesHelp());
        return o;
    }
    if (parser.isSet(version)) {
        o.m_outcome = Outcome::Version;
        return o;
    }
    if (parser.isSet(listen) && !ParseListen(parser.value(listen), &o.m_address, &o.m_nPort))
        return Failed(QStringLiteral("--listen wants ADDR:PORT, such as %1, not %2")
                          .arg(DefaultListen(), parser.value(listen)));
    if (parser.isSet(source))
        o.m_strSource = parser.value(source);

    const QStringList positional = parser.positionalArguments();
    const QuoteSourceRow* row = QuoteSources::Find(o.m_strSource);
    if (!row)
        return Failed(QStringLiteral("unknown source %1; the sources are %2")
                          .arg(o.m_strSource, QuoteSources::NameList()));
    const bool bReplay = row->needsFile;
    if (bReplay && positional.size() != 1)
        return Failed(
            QStringLiteral("--source %1 wants the file to serve: --source %1 FILE").arg(o.m_strSource));
    if (!bReplay && !positional.isEmpty())
        return Failed(QStringLiteral("unexpected argument %1").arg(positional.constFirst()));
    if (bReplay)
        o.m_strReplayFile = positional.constFirst();

    if (parser.isSet(seed)) {
        if (row->kind != QuoteSourceKind::Simulate)
            return Failed(QStringLiteral("--seed belongs to --source %1")
                              .arg(QuoteSources::Name(QuoteSourceKind::Simulate)));
        bool bOk = false;
        o.m_nSeed = parser.value(seed).toULongLong(&bOk);
        if (!bOk)
            return Failed(QStringLiteral("--seed wants a whole number, not %1").arg(parser.value(seed)));
    }
    if (parser.isSet(keyFile) && !row->needsKey)
        return Failed(QStringLiteral("--key-file belongs to --source %1")
                          .arg(QuoteSources::Name(QuoteSourceKind::TwelveData)));

    QString strError;
    const QString strYahoo = parser.isSet(yahooUrl) ? parser.value(yahooUrl)
                                                    : environment.value(QStringLiteral("QUOTEGATE_YAHOO_URL"),
                                                                        CYahooChart::kDefaultBase);
    const QString strTwelveData =
        parser.isSet(twelveDataUrl)
            ? parser.value(twelveDataUrl)
            : environment.value(QStringLiteral("QUOTEGATE_TWELVEDATA_URL"), CTwelveDataQuote::kDefaultBase);
    if (!BaseUrl(strYahoo, QStringLiteral("the Yahoo address"), &o.m_yahooBase, &strError) ||
        !BaseUrl(strTwelveData, QStringLiteral("the Twelve Data address"), &o.m_twelveDataBase, &strError))
        return Failed(strError);

    if (row->needsKey) {
        const QString strDefaultFile = DefaultKeyFile();
        if (parser.isSet(keyFile)) {
            if (!ReadKeyFile(parser.value(keyFile), &o.m_key, &strError))
                return Failed(strError);
            const QFile::Permissions perms = QFile::permissions(parser.value(keyFile));
            if (perms & (QFile::ReadGroup | QFile::ReadOther))
                o.m_notes += QStringLiteral("the key file %1 can be read by other users; chmod 600 it")
                                 .arg(parser.value(keyFile));
        } else if (environment.contains(QStringLiteral("TWELVEDATA_API_KEY"))) {
            o.m_key = environment.value(QStringLiteral("TWELVEDATA_API_KEY")).trimmed().toLatin1();
            if (!IsKey(o.m_key))
                return Failed(QStringLiteral(
                    "TWELVEDATA_API_KEY is not an API key (letters, digits, '-' and '_' only)"));
        } else if (QFile::exists(strDefaultFile)) {
            if (!ReadKeyFile(strDefaultFile, &o.m_key, &strError))
                return Failed(strError);
        } else {
            return Failed(QStringLiteral("--source %1 needs an API key: put it in a file named by "
                                         "--key-file FILE, in TWELVEDATA_API_KEY, or in %2")
                              .arg(o.m_strSource, strDefaultFile));
        }
    }
    return o;
}

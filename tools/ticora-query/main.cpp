// ticora-query: asks the quote control for quotes from the command line, as any host
// would: the control is made by its class identifier through the class registry.
//
//   ticora-query [--server URL] [--timeout MS] TICKERS...
//   ticora-query --register | --unregister
//
// Prints one JSON object a line for each ticker of the list, in order, after a note
// on standard error naming the source the server serves (so simulated prices are
// never taken for real ones). A wrong command line exits with 2, a failed request
// with 1; both say why on standard error, a failure with its code.

#include "appnames.h"
#include "cocreate.h"
#include "commandline.h"
#include "gatewaystatus.h"
#include "quotectlclient.h"
#include "serverentry.h"
#include "settingkeys.h"
#include "ticora_i.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <cstdio>

namespace tools {
namespace {

QString Code(long hr) {
    return QString::asprintf("0x%08X", quint32(hr));
}

const char* const kProgram = "ticora-query";
const char* const kUse = "Usage: ticora-query [--server URL] [--timeout MS] TICKERS...\n"
                         "  or:  ticora-query --register | --unregister\n";

void Err(const QString& text) {
    Cli::Say(kProgram, text);
}

const char* const kHelp =
    "Usage: ticora-query [--server URL] [--timeout MS] TICKERS...\n"
    "  or:  ticora-query --register | --unregister\n"
    "Prints quotes fetched by the Kestrune Quote Control.\n"
    "\n"
    "Asks the quote control for TICKERS (separated by commas or spaces) as any host\n"
    "would, through the class registry, and prints one JSON object a line for each\n"
    "ticker, in order.\n"
    "\n"
    "Options:\n"
    "  --server URL     quote server base address\n"
    "  --timeout MS     milliseconds a download may take (30000)\n"
    "  --register       register the libticora.so beside this program\n"
    "  --unregister     unregister the libticora.so beside this program\n"
    "  -h, --help       print this help and exit\n"
    "  --version        print the version and exit\n"
    "\n"
    "Exit status: 0 when done, 1 when the request failed (its code on standard error),\n"
    "2 for a wrong command line.\n";

QString Json(const QString& s) {
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Calls the library's own registration entry for the libticora.so beside this program.
int Register(bool doRegister) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libticora.so");
    const char* name = doRegister ? "DllRegisterServer" : "DllUnregisterServer";
    QString error;
    const HRESULT hr = CallServerEntry(path, name, &error);
    if (!error.isEmpty()) {
        Err(error);
        return 1;
    }
    if (FAILED(hr)) {
        Err(QStringLiteral("%1 failed with %2").arg(QLatin1String(name), Code(hr)));
        return 1;
    }
    return 0;
}

// The server the control asks when none is given: the program's setting, as the control reads it.
QString SettingsServer() {
    const QSettings settings(QString::fromUtf16(kOrganization), QString::fromUtf16(kApplication));
    return settings.value(SettingsKeyPath(Setting::kQuoteServerURL), DefaultText(Setting::kQuoteServerURL))
        .toString();
}

void SaySource(const QString& server) {
    const CQuoteSourceId id = CGatewayStatus::AskNow(QUrl(server.trimmed(), QUrl::StrictMode));
    if (id.IsEmpty())
        Err(QStringLiteral("note: the server does not say which quote source it serves"));
    else if (id.IsSimulated())
        Err(QStringLiteral("note: the quotes come from %1: made-up prices, not real ones")
                .arg(id.Describe()));
    else
        Err(QStringLiteral("note: the quotes come from %1").arg(id.Describe()));
}

int Run(QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints quotes fetched by the Kestrune Quote Control."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Print the version and exit."));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Quote server base address."),
                                    QStringLiteral("URL"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Milliseconds a download may take (30000)."),
                                     QStringLiteral("MS"));
    const QCommandLineOption reg(QStringLiteral("register"),
                                 QStringLiteral("Register libticora.so beside this program."));
    const QCommandLineOption unreg(QStringLiteral("unregister"),
                                   QStringLiteral("Unregister libticora.so beside this program."));
    parser.addOptions({server, timeout, reg, unreg, help, version});
    parser.addPositionalArgument(QStringLiteral("TICKERS"), QStringLiteral("Tickers, separated by commas."));
    // Not process(): it ends a wrong command line with 1, which a failed request uses.
    const Cli::Texts texts{kProgram, kUse, kHelp};
    if (!parser.parse(app.arguments()))
        return Cli::WrongUsage(texts, parser.errorText());
    if (parser.isSet(help))
        return Cli::Answer(texts, Cli::Request::Help);
    if (parser.isSet(version))
        return Cli::Answer(texts, Cli::Request::Version);

    if (parser.isSet(reg) || parser.isSet(unreg)) {
        if (parser.isSet(reg) == parser.isSet(unreg)) {
            return Cli::WrongUsage(texts, QStringLiteral("--register and --unregister exclude each other"));
        }
        return Register(parser.isSet(reg));
    }
    if (parser.positionalArguments().isEmpty())
        return Cli::WrongUsage(texts, QString());
    const QString tickers = parser.positionalArguments().join(QLatin1Char(','));

    CQuoteCtl quotes;
    HRESULT hr = S_OK;
    if (!quotes.CreateControl(&app, 1, &hr)) {
        Err(hr == REGDB_E_CLASSNOTREG
                ? QStringLiteral("the quote control is not registered (run ticora-query --register)")
                : QStringLiteral("the quote control cannot be created: %1").arg(Code(hr)));
        return 1;
    }
    long result = S_FALSE;
    try {
        if (parser.isSet(server)) {
            try {
                quotes.SetServer(parser.value(server));
            } catch (const CDispatchException& e) {
                return Cli::WrongUsage(texts,
                                       QStringLiteral("%1 (%2)").arg(e.m_strDescription, Code(e.m_scError)));
            }
        }
        if (parser.isSet(timeout)) {
            bool ok = false;
            const int ms = parser.value(timeout).toInt(&ok);
            if (!ok || ms <= 0) {
                return Cli::WrongUsage(texts,
                                       QStringLiteral("--timeout wants a positive number of milliseconds"));
            }
            quotes.SetTimeout(ms);
        }
        QObject::connect(&quotes, &CQuoteCtl::OnQuote, &app, [&](long code) {
            result = code;
            app.quit();
        });
        quotes.GetQuote(tickers);
        if (quotes.GetErrorCode() != 0) {
            Err(QStringLiteral("the request failed with %1").arg(Code(quotes.GetErrorCode())));
            return 1;
        }
        if (!quotes.GetIsBusy())
            return 0; // nothing to ask for
        app.exec();
        if (result != 0) {
            Err(QStringLiteral("the request failed with %1").arg(Code(result)));
            return 1;
        }
        SaySource(parser.isSet(server) ? parser.value(server) : SettingsServer());
        static const std::pair<const char16_t*, DISPID> kFields[] = {
            {u"Ticker", DISPID_QUOTE_TICKER}, {u"LastTrade", DISPID_QUOTE_LASTTRADE},
            {u"Date", DISPID_QUOTE_DATE},     {u"Time", DISPID_QUOTE_TIME},
            {u"Change", DISPID_QUOTE_CHANGE}, {u"Open", DISPID_QUOTE_OPEN},
            {u"High", DISPID_QUOTE_HIGH},     {u"Low", DISPID_QUOTE_LOW},
            {u"Volume", DISPID_QUOTE_VOLUME},
        };
        for (const QString& ticker : tickers.split(QLatin1Char(','))) {
            QString line;
            if (quotes.SetItem(ticker)) {
                QStringList parts;
                for (const auto& [name, id] : kFields)
                    parts.append(Json(QString::fromUtf16(name)) + QStringLiteral(": ") +
                                 Json(quotes.GetTextProperty(id)));
                line = QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
            } else {
                line = QStringLiteral("{\"Ticker\": ") + Json(ticker) + QStringLiteral(", \"found\": false}");
            }
            std::printf("%s\n", qUtf8Printable(line));
        }
    } catch (const CDispatchException& e) {
        Err(e.m_strDescription.isEmpty()
                ? QStringLiteral("the request failed with %1").arg(Code(e.m_scError))
                : QStringLiteral("%1 (%2)").arg(e.m_strDescription, Code(e.m_scError)));
        return 1;
    }
    return 0;
}

} // namespace
} // namespace tools

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(tools::kProgram));
    return Cli::Finish(tools::kProgram, tools::Run(app));
}

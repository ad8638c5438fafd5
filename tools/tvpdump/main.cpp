// tvpdump FILE: prints a portfolio or stock watch file as JSON.
// tvpdump --restore FILE: writes FILE from such JSON on standard input.
// tvpdump --import-csv FILE.csv PORTFOLIO.tvp [options]: books the transactions
// of a CSV file into a portfolio.
// tvpdump --performance FILE [--from DATE] [--to DATE] [--server URL] [--benchmark TICKER]
// [--explain KEY]: the figures of its history, or how one of them was reached.
// All go through the documents' own reading and saving code.

#include "appnames.h"
#include "commandline.h"
#include "importcsv.h"
#include "performancecmd.h"
#include "stderrprompt.h"
#include "tavineldoc.h"
#include "tvpjson.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace tools {
namespace {

int dump(const QStringList& args) {
    CStderrPrompt prompt(CStderrPrompt::Prefix::Program);
    CTavinelDoc doc;
    doc.SetPrompt(&prompt);
    if (!doc.OnOpenDocument(args.constFirst()))
        return 1;
    const QByteArray json = DocumentToJson(doc);
    return std::fwrite(json.constData(), 1, size_t(json.size()), stdout) == size_t(json.size()) ? 0 : 1;
}

int restore(const QStringList& args) {
    const QString& path = args.constFirst();
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QByteArray json = in.readAll();
    CStderrPrompt prompt(CStderrPrompt::Prefix::Program);
    CTavinelDoc doc;
    doc.SetPrompt(&prompt);
    bool empty = false;
    QString error;
    if (!DocumentFromJson(json, &doc, &empty, &error)) {
        SayOnStderr(error);
        return 1;
    }
    doc.SetPathName(path);
    if (empty) {
        // {} stands for the 0-byte file that New Portfolio and New Stock Watch leave.
        try {
            CTavinelDoc::WriteEmptyFile(path);
        } catch (const CFileException& e) {
            prompt.MessageBox(e.GetErrorMessage(), MB_OK, QString());
            return 1;
        }
        return 0;
    }
    return doc.SaveToFile() ? 0 : 1;
}

// The commands, one a row: the option that names it (none for the dump), how many arguments it
// takes (fewer are the command's own to tell), whether it reads the program's settings, and its
// lines in the use.
struct Command {
    const char* option;
    int minArgs;
    int maxArgs; // -1: any number, the command checks them
    bool settings;
    int (*run)(const QStringList& args);
    const char* use;
};

const Command kCommands[] = {
    {nullptr, 1, 1, false, dump, "tvpdump FILE\n"},
    {"--restore", 1, 1, false, restore, "tvpdump --restore FILE < FILE.json\n"},
    {"--import-csv", 2, -1, false, ImportCsvCommand,
     "tvpdump --import-csv FILE.csv PORTFOLIO.tvp [IMPORT OPTION]...\n"},
    {"--performance", 0, -1, true, PerformanceCommand,
     "tvpdump --performance FILE [--from DATE] [--to DATE] [--server URL]\n"
     "               [--benchmark TICKER] [--explain KEY]\n"},
};

QByteArray Use() {
    QByteArray use;
    for (const Command& c : kCommands)
        use += (use.isEmpty() ? "Usage: " : "  or:  ") + QByteArray(c.use);
    return use;
}

const char* const kAbout =
    "Shows Tavinel's portfolio and stock watch files as JSON and writes them from it.\n"
    "\n"
    "Commands:\n"
    "  FILE                 print the portfolio (.tvp) or stock watch (.tvpw) FILE as JSON\n"
    "  --restore FILE       write FILE from such JSON on standard input; JSON it cannot take\n"
    "                       is refused with a message and FILE left as it was\n"
    "  --import-csv FILE.csv PORTFOLIO.tvp\n"
    "                       book the transactions of a CSV file into a portfolio and print\n"
    "                       the summary\n"
    "  --performance FILE   print the performance figures of a portfolio as JSON, for the\n"
    "                       period --from to --to (YYYY-MM-DD; the first entry to today),\n"
    "                       with prices from --server URL or the quote server of the settings,\n"
    "                       against --benchmark TICKER (the portfolio's own, ^GSPC without one);\n"
    "                       --explain KEY prints how that figure was reached instead\n"
    "\n"
    "Import options (each replaces what is guessed from the file):\n"
    "  --map ROLE=COLUMN    the column of Date, Type, Symbol, Quantity, Price, Commission,\n"
    "                       Amount, Company, Comment, Tax, Currency, Sale Date or Profit, by\n"
    "                       its header or its number from 1 (none for no column); may be\n"
    "                       given for each role, Commission and Tax more than once (summed)\n"
    "  --type-map VALUE=TYPE\n"
    "                       book rows of a type value as Purchase, Sale, Split, Dividend,\n"
    "                       Interest or Other; may be given for each value\n"
    "  --currency CODE      the portfolio's currency (the locale's without it): rows of\n"
    "                       another currency are left out\n"
    "  --encoding utf-8|windows-1252\n"
    "  --separator comma|semicolon|tab\n"
    "  --decimal point|comma\n"
    "  --date iso|us|european\n"
    "                       needed when every date reads both as US and as European dates\n"
    "  --consolidate        add purchases of held stocks to those holdings\n"
    "\n"
    "Options:\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
    "\n"
    "Exit status: 0 when done, 1 when it failed (the message on standard error says why),\n"
    "2 for a wrong command line. --import-csv exits 1 also when it booked nothing (rows\n"
    "already in the history are left out and counted) and 2 for dates that read two ways.\n";

} // namespace
} // namespace tools

int main(int argc, char** argv) {
    static const QByteArray use = tools::Use();
    static const QByteArray help = use + '\n' + tools::kAbout;
    const Cli::Texts texts{"tvpdump", use.constData(), help.constData()};
    // A file size limit fails the write with its message instead of killing the restore.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2)
        return Cli::WrongUsage(texts, QString());
    if (argv[1] == QByteArrayView("--help") || argv[1] == QByteArrayView("-h"))
        return Cli::Answer(texts, Cli::Request::Help);
    if (argv[1] == QByteArrayView("--version"))
        return Cli::Answer(texts, Cli::Request::Version);

    for (const tools::Command& c : tools::kCommands) {
        const bool named = c.option ? argv[1] == QByteArrayView(c.option) : argv[1][0] != '-';
        if (!named)
            continue;
        const int first = c.option ? 2 : 1;
        const int count = argc - first;
        if (count < c.minArgs || (c.maxArgs >= 0 && count > c.maxArgs))
            return Cli::WrongUsage(texts, QString());
        QStringList args;
        for (int i = first; i < argc; ++i)
            args << QFile::decodeName(argv[i]);
        if (!c.settings)
            return Cli::Finish(texts.program, c.run(args));
        QCoreApplication app(argc, argv);
        // The program's names: its settings and cache folder are shared.
        QCoreApplication::setOrganizationName(QString::fromUtf16(kOrganization));
        QCoreApplication::setApplicationName(QString::fromUtf16(kApplication));
        return Cli::Finish(texts.program, c.run(args));
    }
    return Cli::WrongUsage(texts, QStringLiteral("unknown option '%1'").arg(QFile::decodeName(argv[1])));
}

// tvpdump FILE: prints a portfolio or stock watch file as JSON.
// tvpdump --restore FILE: writes FILE from such JSON on standard input.
// tvpdump --import-csv FILE.csv PORTFOLIO.tvp [options]: books the transactions
// of a CSV file into a portfolio.
// tvpdump --performance FILE [--from DATE] [--to DATE] [--server URL]: the figures of its history.
// All go through the documents' own reading and saving code.

#include "appnames.h"
#include "importcsv.h"
#include "performancecmd.h"
#include "stderrprompt.h"
#include "tavineldoc.h"
#include "tvpjson.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace {

int usage() {
    std::fputs("usage: tvpdump FILE\n"
               "       tvpdump --restore FILE < FILE.json\n"
               "       tvpdump --import-csv FILE.csv PORTFOLIO.tvp [--map ROLE=COLUMN]... [--consolidate]\n"
               "               [--encoding utf-8|windows-1252] [--separator comma|semicolon|tab]\n"
               "               [--decimal point|comma] [--date iso|us|european]\n"
               "               [--type-map VALUE=TYPE]... [--currency CODE]\n"
               "       tvpdump --performance FILE [--from DATE] [--to DATE] [--server URL]\n",
               stderr);
    return 2;
}

int dump(const QString& path) {
    CStderrPrompt prompt(CStderrPrompt::Prefix::None);
    CTavinelDoc doc;
    doc.SetPrompt(&prompt);
    if (!doc.OnOpenDocument(path))
        return 1;
    const QByteArray json = DocumentToJson(doc);
    return std::fwrite(json.constData(), 1, size_t(json.size()), stdout) == size_t(json.size()) ? 0 : 1;
}

int restore(const QString& path) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QByteArray json = in.readAll();
    CStderrPrompt prompt(CStderrPrompt::Prefix::None);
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

} // namespace

int main(int argc, char** argv) {
    // A file size limit fails the write with its message instead of killing the restore.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc >= 2 && qstrcmp(argv[1], "--performance") == 0) {
        QCoreApplication app(argc, argv);
        // The program's names: its settings and cache folder are shared.
        QCoreApplication::setOrganizationName(QString::fromUtf16(kOrganization));
        QCoreApplication::setApplicationName(QString::fromUtf16(kApplication));
        return PerformanceCommand(app.arguments().mid(2));
    }
    if (argc == 2 && argv[1][0] != '-')
        return dump(QFile::decodeName(argv[1]));
    if (argc == 3 && qstrcmp(argv[1], "--restore") == 0)
        return restore(QFile::decodeName(argv[2]));
    if (argc >= 4 && qstrcmp(argv[1], "--import-csv") == 0) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return ImportCsvCommand(args);
    }
    return usage();
}

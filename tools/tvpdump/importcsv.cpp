#include "importcsv.h"

#include "filelock.h"
#include "importdoc.h"
#include "stderrprompt.h"
#include "tavineldoc.h"

#include <QFile>
#include <QSet>

#include <cstdio>
#include <new>

namespace tools {
namespace {

int Fail(const QString& text, int status) {
    SayOnStderr(text);
    return status;
}

// "Date=Trade Date" or "Date=3": the column of a role by its header (any case) or
// its number from 1.
bool ApplyMap(const QString& mapping, const QStringList& header, CsvImportSettings* s, QSet<int>* mapped,
              QString* error) {
    const qsizetype eq = mapping.indexOf(u'=');
    const std::optional<ImportRole> role = eq > 0 ? ImportRoleOf(mapping.left(eq)) : std::nullopt;
    if (!role) {
        *error =
            QStringLiteral("--map wants ROLE=COLUMN with a role of %1: %2").arg(ImportRoleNames(), mapping);
        return false;
    }
    const QString column = mapping.mid(eq + 1).trimmed();
    int index = -1;
    if (column.isEmpty() || column.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        index = -1;
    } else {
        for (qsizetype c = 0; c < header.size() && index < 0; ++c) {
            if (header[c].compare(column, Qt::CaseInsensitive) == 0)
                index = int(c);
        }
        bool number = false;
        const int n = column.toInt(&number);
        if (index < 0 && number && n >= 1 && n <= header.size())
            index = n - 1;
        if (index < 0) {
            *error = QStringLiteral("the file has no column %1").arg(column);
            return false;
        }
    }
    // Commission and tax take every column mapped to them.
    // Commission and tax take every column mapped to them; the first --map replaces the guess.
    if (IsSummedRole(*role) && index >= 0 && mapped->contains(int(*role)))
        s->columns.of[size_t(*role)] << index;
    else
        s->columns.Set(*role, index);
    mapped->insert(int(*role));
    return true;
}

// "Sparplan=Purchase": what rows of a type value book.
bool ApplyTypeMap(const QString& mapping, CsvImportSettings* s, QString* error) {
    const qsizetype eq = mapping.lastIndexOf(u'=');
    const std::optional<ImportKind> kind = eq > 0 ? ImportKindNamed(mapping.mid(eq + 1)) : std::nullopt;
    if (!kind || mapping.left(eq).trimmed().isEmpty()) {
        *error = QStringLiteral("--type-map wants VALUE=TYPE with a type of Purchase, Sale, Split, Dividend, "
                                "Interest, Other: %1")
                     .arg(mapping);
        return false;
    }
    s->typeMap.insert(mapping.left(eq).trimmed(), *kind);
    return true;
}

} // namespace
} // namespace tools

namespace tools {
namespace {

int ImportBytes(QByteArray bytes, const QStringList& args, const QString& portfolioPath) {

    CsvImportRequest request;
    request.settings = GuessImportSettings(bytes, &request.table);
    QStringList maps;
    QStringList typeMaps;
    bool formsGiven[2] = {false, false};
    bool separatorGiven = false;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        const QString v = hasValue ? args[i + 1].toLower() : QString();
        if (a == QLatin1String("--consolidate")) {
            request.consolidate = true;
            continue;
        }
        if (!hasValue)
            return Fail(QStringLiteral("%1 wants a value").arg(a), 2);
        ++i;
        if (a == QLatin1String("--map")) {
            maps << args[i];
        } else if (a == QLatin1String("--type-map")) {
            typeMaps << args[i];
        } else if (a == QLatin1String("--currency") && !args[i].trimmed().isEmpty()) {
            request.settings.currency = args[i].trimmed().toUpper();
        } else if (a == QLatin1String("--encoding") &&
                   (v == QLatin1String("utf-8") || v == QLatin1String("windows-1252"))) {
            request.settings.encoding =
                v == QLatin1String("utf-8") ? CsvEncoding::Utf8 : CsvEncoding::Windows1252;
        } else if (a == QLatin1String("--separator") &&
                   (v == QLatin1String("comma") || v == QLatin1String("semicolon") ||
                    v == QLatin1String("tab"))) {
            request.settings.separator = v == QLatin1String("comma") ? u','
                                         : v == QLatin1String("tab") ? u'\t'
                                                                     : u';';
            separatorGiven = true;
        } else if (a == QLatin1String("--decimal") &&
                   (v == QLatin1String("point") || v == QLatin1String("comma"))) {
            request.settings.decimalComma = v == QLatin1String("comma");
            formsGiven[0] = true;
        } else if (a == QLatin1String("--date") && (v == QLatin1String("iso") || v == QLatin1String("us") ||
                                                    v == QLatin1String("european"))) {
            request.settings.dateForm = v == QLatin1String("iso")  ? CsvDateForm::Iso
                                        : v == QLatin1String("us") ? CsvDateForm::Us
                                                                   : CsvDateForm::European;
            formsGiven[1] = true;
        } else {
            return Fail(QStringLiteral("unknown option or value: %1 %2").arg(a, args[i]), 2);
        }
    }
    // Another encoding or separator gives other columns: guessed again, then mapped.
    if (separatorGiven || request.settings.encoding != GuessCsvEncoding(bytes)) {
        GuessHeader(bytes, &request.settings, separatorGiven);
        request.table = ReadImportTable(bytes, request.settings);
    }
    // The table keeps the text it needs; the file's bytes may go.
    bytes = QByteArray();
    if (request.table.openQuoteLine > 0)
        return Fail(QStringLiteral("nothing was imported: the quote that opens on line %1 is never closed")
                        .arg(request.table.openQuoteLine),
                    1);
    request.settings.columns = GuessImportColumns(request.table.header);
    QSet<int> mapped;
    for (const QString& m : maps) {
        QString error;
        if (!ApplyMap(m, request.table.header, &request.settings, &mapped, &error))
            return Fail(error, 2);
    }
    for (const QString& m : typeMaps) {
        QString error;
        if (!ApplyTypeMap(m, &request.settings, &error))
            return Fail(error, 2);
    }
    CsvImportSettings guessed = request.settings;
    GuessNumberAndDateForms(request.table, &guessed);
    if (!formsGiven[0])
        request.settings.decimalComma = guessed.decimalComma;
    if (!formsGiven[1]) {
        if (FindDateAmbiguity(request.table, request.settings).ambiguous)
            return Fail(QStringLiteral("the dates read both as US (MM/DD/YYYY) and as European (DD.MM.YYYY) "
                                       "dates: say which with --date us or --date european"),
                        2);
        request.settings.dateForm = guessed.dateForm;
    }
    request.today = COleDateTime::GetCurrentTime();

    CStderrPrompt prompt(CStderrPrompt::Prefix::Program);
    CTavinelDoc doc;
    doc.SetPrompt(&prompt);
    if (!doc.OnOpenDocument(portfolioPath))
        return 1;
    doc.EnsureUserObj();
    QString error;
    const ImportOutcome outcome = ImportIntoDocument(doc, std::move(request), &error);
    if (!error.isEmpty()) {
        SayOnStderr(QStringLiteral("nothing was imported: ") + error);
        return 1;
    }
    if (!outcome.refusal.isEmpty()) {
        SayOnStderr(QStringLiteral("nothing was imported: ") + outcome.refusal);
        return 1;
    }
    const QByteArray summary = outcome.Summary().toLocal8Bit() + '\n';
    std::fwrite(summary.constData(), 1, size_t(summary.size()), stdout);
    return outcome.BookedCount() > 0 ? 0 : 1;
}

} // namespace
} // namespace tools

int ImportCsvCommand(const QStringList& args) {
    if (args.size() < 2)
        return tools::Fail(QStringLiteral("--import-csv wants FILE.csv PORTFOLIO.tvp"), 2);
    const QString csvPath = args[0];
    const QString portfolioPath = args[1];
    // A running program's window may hold the portfolio: books go in under our
    // own lock or not at all.
    CFileLock::Result lockResult = CFileLock::NoLock;
    CFileLock::Holder holder;
    const std::shared_ptr<CFileLock> lock = CFileLock::Acquire(portfolioPath, &lockResult, &holder);
    if (lockResult == CFileLock::HeldByOther)
        return tools::Fail(
            QStringLiteral("nothing was imported: %1 is in use by %2").arg(portfolioPath, holder.Describe()),
            1);
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly))
        return tools::Fail(QStringLiteral("cannot read %1: %2").arg(csvPath, csv.errorString()), 1);
    try {
        return tools::ImportBytes(csv.readAll(), args, portfolioPath);
    } catch (const std::bad_alloc&) {
        return tools::Fail(
            QStringLiteral("nothing was imported: the file is too large to import with the memory this "
                           "computer has."),
            1);
    }
}

#include "quotesources.h"

#include <QStringList>

namespace {

const QuoteSourceRow kSourceRows[] = {
    {QuoteSourceKind::Simulate, u"simulate", u"Simulated market", u"the simulated market",
     "a simulated market, no network; --seed N picks another market", false, false},
    {QuoteSourceKind::Yahoo, u"yahoo", u"Yahoo Finance", u"Yahoo Finance",
     "live quotes from Yahoo Finance's chart endpoint, no key", false, false},
    {QuoteSourceKind::TwelveData, u"twelvedata", u"Twelve Data", u"Twelve Data",
     "live quotes from Twelve Data; needs an API key, see below", true, false},
    {QuoteSourceKind::Replay, u"replay", u"Replayed file", u"a replayed file",
     "serves the lines of FILE, which is already in the reply format;\n"
     "the history of SYMBOL from history/SYMBOL.csv beside FILE",
     false, true},
};

} // namespace

namespace QuoteSources {

std::span<const QuoteSourceRow> All() {
    return kSourceRows;
}

const QuoteSourceRow* Find(QStringView name) {
    for (const QuoteSourceRow& row : kSourceRows) {
        if (name == QStringView(row.name))
            return &row;
    }
    return nullptr;
}

const QuoteSourceRow& Of(QuoteSourceKind kind) {
    for (const QuoteSourceRow& row : kSourceRows) {
        if (row.kind == kind)
            return row;
    }
    Q_UNREACHABLE();
    return kSourceRows[0];
}

QString Name(QuoteSourceKind kind) {
    return QString::fromUtf16(Of(kind).name);
}

bool IsStartable(QStringView name) {
    const QuoteSourceRow* row = Find(name);
    return row && !row->needsFile;
}

QString NameList() {
    QStringList names;
    for (const QuoteSourceRow& row : kSourceRows)
        names += QString::fromUtf16(row.name);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace QuoteSources

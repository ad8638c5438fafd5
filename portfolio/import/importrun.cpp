#include "importrun.h"

#include "bookkeeping.h"
#include "csvnumber.h"
#include "sharecount.h"
#include "userobj.h"

#include <QHash>

#include <cmath>

namespace {

// The limit of the portfolio dialogs' number fields.
constexpr double kMaxNumber = 9000000.0;
// Shares are kept to six decimals; a sale this close to the holding sells all of it.
constexpr double kShareEpsilon = 5e-7;

QString Number(double v, int decimals) {
    QString t = QString::number(v, 'f', decimals);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}
QString Shares(double v) {
    return Number(v, 6);
}
QString Money(double v) {
    return QString::number(v, 'f', 2);
}

QString KindWord(ImportKind kind, int count) {
    const bool one = count == 1;
    switch (kind) {
    case ImportKind::Purchase:
        return one ? QStringLiteral("purchase") : QStringLiteral("purchases");
    case ImportKind::Sale:
        return one ? QStringLiteral("sale") : QStringLiteral("sales");
    case ImportKind::Split:
        return one ? QStringLiteral("split") : QStringLiteral("splits");
    case ImportKind::Interest:
        return one ? QStringLiteral("interest entry") : QStringLiteral("interest entries");
    case ImportKind::Dividend:
        return one ? QStringLiteral("dividend") : QStringLiteral("dividends");
    case ImportKind::Other:
        return one ? QStringLiteral("other entry") : QStringLiteral("other entries");
    }
    return QString();
}

// A reason a row cannot be booked.
struct Refusal {
    QString text;
};

class CRowReader {
public:
    CRowReader(const CsvRecord& record, const CsvImportSettings& s) : m_record(record), m_s(s) {}

    QString Cell(ImportRole role) const {
        const int c = m_s.columns[size_t(role)];
        return c >= 0 && c < m_record.fields.size() ? m_record.fields[c].trimmed() : QString();
    }
    bool Mapped(ImportRole role) const { return m_s.columns[size_t(role)] >= 0; }

    // The number of a cell; none when the cell is empty. Throws a refusal for text
    // that is no number or lies beyond the dialogs' limit.
    std::optional<double> Number(ImportRole role, const char* what) const {
        const QString text = Cell(role);
        if (text.isEmpty())
            return std::nullopt;
        const std::optional<double> v = ParseCsvNumber(text, m_s.decimalComma);
        if (!v)
            throw Refusal{QStringLiteral("the %1 \"%2\" is not a number").arg(QLatin1String(what), text)};
        if (std::abs(*v) > kMaxNumber)
            throw Refusal{QStringLiteral("the %1 %2 is beyond 9000000").arg(QLatin1String(what), text)};
        return v;
    }
    double Required(ImportRole role, const char* what) const {
        const std::optional<double> v = Number(role, what);
        if (!v)
            throw Refusal{QStringLiteral("no %1").arg(QLatin1String(what))};
        return *v;
    }
    // The quantity as a count of shares: on a millionth, as the dialogs take it.
    double Count() const {
        const double v = Required(ImportRole::Quantity, "quantity");
        if (!IsWholeShareMillionths(v))
            throw Refusal{QStringLiteral("the quantity %1 has more than %2 decimals")
                              .arg(Cell(ImportRole::Quantity))
                              .arg(kShareDecimals)};
        return RoundShareCount(v);
    }
    COleDateTime Date(const COleDateTime& today) const {
        if (!Mapped(ImportRole::Date))
            return today;
        const QString text = Cell(ImportRole::Date);
        if (text.isEmpty())
            throw Refusal{QStringLiteral("no date")};
        const std::optional<COleDateTime> d = ParseCsvDate(text, m_s.dateForm);
        if (!d)
            throw Refusal{QStringLiteral("the date \"%1\" is not a date of the form %2")
                              .arg(text, CsvDateFormName(m_s.dateForm))};
        return *d;
    }
    QString Symbol() const {
        const QString t = Cell(ImportRole::Symbol);
        if (t.isEmpty())
            throw Refusal{QStringLiteral("no symbol")};
        return t;
    }
    // The price per share, or the amount over the shares when the price is missing.
    double Price(double shares) const {
        std::optional<double> price = Number(ImportRole::Price, "price");
        if (!price) {
            const std::optional<double> amount = Number(ImportRole::Amount, "amount");
            if (!amount || shares == 0.0)
                throw Refusal{QStringLiteral("no price")};
            price = std::abs(*amount) / shares;
        }
        if (*price < 0)
            throw Refusal{QStringLiteral("the price %1 is below 0").arg(Cell(ImportRole::Price))};
        return *price;
    }

private:
    const CsvRecord& m_record;
    const CsvImportSettings& m_s;
};

class CImportBooker {
public:
    CImportBooker(CUserObj& account, bool consolidate) : m_account(account), m_consolidate(consolidate) {
        for (const auto& h : account.m_holdings)
            m_held[h->m_strTicker] += 1;
    }

    bool m_purchaseOfHeld = false;

    QString Book(const CRowReader& row, ImportKind kind, bool withdrawal, const COleDateTime& today) {
        switch (kind) {
        case ImportKind::Purchase:
            return Purchase(row, today);
        case ImportKind::Sale:
            return Sale(row, today);
        case ImportKind::Split:
            return Split(row, today);
        default:
            return Entry(row, kind, withdrawal, today);
        }
    }

private:
    // The dialogs' reason for refusing a booking leaves the row out.
    static void Refuse(const QString& why) {
        if (!why.isEmpty())
            throw Refusal{why};
    }

    QString Purchase(const CRowReader& row, const COleDateTime& today) {
        const QString ticker = row.Symbol();
        const double shares = std::abs(row.Count());
        if (shares == 0.0)
            throw Refusal{QStringLiteral("no shares to buy")};
        const double price = row.Price(shares);
        const double commission = std::abs(row.Number(ImportRole::Commission, "commission").value_or(0.0));
        const COleDateTime date = row.Date(today);
        auto r = std::make_unique<CTickerObj>();
        r->m_strTicker = ticker;
        r->m_strCompany = row.Cell(ImportRole::Company);
        r->m_strComment = row.Cell(ImportRole::Comment);
        r->m_dShares = shares;
        r->m_dPurchasePrice = price;
        r->m_dCommission = commission;
        r->m_dtPurchase = date;
        Refuse(PurchaseRefusal(m_account, *r));
        BookPurchase(m_account, *r);
        int& held = m_held[ticker];
        if (held > 0)
            m_purchaseOfHeld = true;
        if (held > 0 && m_consolidate) {
            ::ConsolidateHolding(m_account, std::move(r));
            held = 1;
        } else {
            r->UpdateValues();
            m_account.m_holdings.AddTail(std::move(r));
            ++held;
        }
        return QStringLiteral("Purchase of %1 %2 at %3").arg(Shares(shares), ticker, Money(price));
    }

    std::vector<CTickerObj*> Holdings(const QString& ticker, double* total) const {
        std::vector<CTickerObj*> out;
        *total = 0.0;
        if (m_held.value(ticker) == 0)
            return out;
        for (const auto& h : m_account.m_holdings) {
            if (h->m_strTicker == ticker) {
                out.push_back(h.get());
                *total += h->m_dShares;
            }
        }
        return out;
    }

    QString Sale(const CRowReader& row, const COleDateTime& today) {
        const QString ticker = row.Symbol();
        const double shares = std::abs(row.Count());
        if (shares == 0.0)
            throw Refusal{QStringLiteral("no shares to sell")};
        const double price = row.Price(shares);
        const double commission = std::abs(row.Number(ImportRole::Commission, "commission").value_or(0.0));
        const COleDateTime date = row.Date(today);
        double total = 0.0;
        const std::vector<CTickerObj*> holdings = Holdings(ticker, &total);
        if (holdings.empty())
            throw Refusal{QStringLiteral("no shares of %1 held to sell").arg(ticker)};
        if (shares > total + kShareEpsilon)
            throw Refusal{QStringLiteral("only %1 shares of %2 held, %3 to sell")
                              .arg(Shares(total), ticker, Shares(shares))};
        // The oldest holdings bought by the sale's date are sold first (the shared
        // bookkeeping's plan); every part is checked before any is booked.
        QString why;
        std::vector<SalePart> parts = PlanSale(m_account, ticker, {shares, price, commission, date}, &why);
        Refuse(why);
        for (const SalePart& part : parts)
            Refuse(SaleRefusal(m_account, *part.holding, part.sale));
        Refuse(CashRefusal(m_account.m_dCash + price * shares - commission));
        for (const SalePart& part : parts) {
            if (BookSale(m_account, part.holding, part.sale))
                m_held[ticker] -= 1;
        }
        return QStringLiteral("Sale of %1 %2 at %3").arg(Shares(shares), ticker, Money(price));
    }

    QString Split(const CRowReader& row, const COleDateTime& today) {
        const QString ticker = row.Symbol();
        const double added = row.Count();
        const COleDateTime date = row.Date(today);
        double total = 0.0;
        const std::vector<CTickerObj*> holdings = Holdings(ticker, &total);
        if (holdings.empty() || total <= 0.0)
            throw Refusal{QStringLiteral("no shares of %1 held to split").arg(ticker)};
        if (total + added <= 0.0)
            throw Refusal{
                QStringLiteral("a split of %1 shares of %2 leaves none").arg(Shares(-added), ticker)};
        // The quantity is the shares the split adds (fewer for a reverse split);
        // every holding of the ticker grows by the same ratio and keeps its cost.
        const double ratio = (total + added) / total;
        QString comment = row.Cell(ImportRole::Comment);
        if (comment.isEmpty())
            comment = QStringLiteral("Stock Split");
        std::vector<SplitValues> splits;
        for (CTickerObj* h : holdings) {
            splits.push_back({h->m_dShares, h->m_dPurchasePrice, RoundShareCount(h->m_dShares * ratio),
                              h->m_dPurchasePrice / ratio, h->m_dtPurchase, date, comment});
            Refuse(SplitRefusal(splits.back()));
        }
        for (size_t i = 0; i < holdings.size(); ++i)
            BookSplit(m_account, holdings[i], splits[i]);
        return QStringLiteral("Split of %1: %2 shares become %3")
            .arg(ticker, Shares(total), Shares(total + added));
    }

    QString Entry(const CRowReader& row, ImportKind kind, bool withdrawal, const COleDateTime& today) {
        std::optional<double> amount = row.Number(ImportRole::Amount, "amount");
        if (!amount) {
            // Without an amount a dividend may still give shares and a price per share.
            const std::optional<double> shares = row.Number(ImportRole::Quantity, "quantity");
            const std::optional<double> price = row.Number(ImportRole::Price, "price");
            if (!shares || !price)
                throw Refusal{QStringLiteral("no amount")};
            amount = std::abs(*shares) * *price;
        }
        double cash = *amount;
        if (withdrawal && cash > 0)
            cash = -cash;
        const COleDateTime date = row.Date(today);
        OtherEntryValues v;
        v.type = kind == ImportKind::Interest   ? CTickerObj::Interest
                 : kind == ImportKind::Dividend ? CTickerObj::Dividend
                                                : CTickerObj::Other;
        v.ticker = row.Cell(ImportRole::Symbol);
        v.company = row.Cell(ImportRole::Company);
        v.cash = cash;
        v.date = date;
        v.comment = row.Cell(ImportRole::Comment);
        Refuse(OtherEntryRefusal(m_account, v));
        BookOtherEntry(m_account, v);
        const QString name = CTickerObj::TypeName(v.type);
        return v.ticker.isEmpty() ? QStringLiteral("%1 of %2").arg(name, Money(cash))
                                  : QStringLiteral("%1 of %2 from %3").arg(name, Money(cash), v.ticker);
    }

    CUserObj& m_account;
    bool m_consolidate;
    QHash<QString, int> m_held; // holdings per ticker
};

} // namespace

int ImportOutcome::BookedCount() const {
    int n = 0;
    for (const ImportRowOutcome& r : rows)
        n += r.booked ? 1 : 0;
    return n;
}

int ImportOutcome::BookedCount(ImportKind kind) const {
    int n = 0;
    for (const ImportRowOutcome& r : rows)
        n += r.booked == kind ? 1 : 0;
    return n;
}

QString ImportOutcome::Summary() const {
    QStringList lines;
    const int booked = BookedCount();
    const int total = int(rows.size());
    if (booked == 0) {
        lines << QStringLiteral("Nothing was booked: none of the %1 rows could be.").arg(total);
    } else {
        lines << QStringLiteral("Booked %1 of %2 rows:").arg(booked).arg(total);
        for (ImportKind k : {ImportKind::Purchase, ImportKind::Sale, ImportKind::Split, ImportKind::Dividend,
                             ImportKind::Interest, ImportKind::Other}) {
            if (const int n = BookedCount(k))
                lines << QStringLiteral("  %1 %2").arg(n).arg(KindWord(k, n));
        }
    }
    if (booked < total) {
        lines << (total - booked == 1 ? QStringLiteral("Left out 1 row:")
                                      : QStringLiteral("Left out %1 rows:").arg(total - booked));
        for (const ImportRowOutcome& r : rows) {
            if (!r.booked)
                lines << QStringLiteral("  Line %1: %2").arg(r.line).arg(r.text);
        }
    }
    return lines.join(u'\n');
}

ImportOutcome RunImport(CUserObj& account, const CsvImportTable& table, const CsvImportSettings& settings,
                        bool consolidate, const COleDateTime& today) {
    ImportOutcome out;
    out.rows.reserve(table.rows.size());
    CImportBooker booker(account, consolidate);
    for (const CsvRecord& record : table.rows) {
        // Blank lines are nothing to book or to report.
        if (record.fields.join(QString()).trimmed().isEmpty())
            continue;
        const CRowReader row(record, settings);
        ImportRowOutcome r;
        r.line = record.line;
        try {
            std::optional<ImportKind> kind;
            bool withdrawal = false;
            if (row.Mapped(ImportRole::Type)) {
                const QString type = row.Cell(ImportRole::Type);
                if (type.isEmpty())
                    throw Refusal{QStringLiteral("no type")};
                kind = ImportKindOf(type, &withdrawal);
                if (!kind)
                    throw Refusal{QStringLiteral("the type \"%1\" is not one to book").arg(type)};
            } else {
                // Without a type column the sign of the quantity tells a sale.
                const std::optional<double> q = row.Number(ImportRole::Quantity, "quantity");
                kind = q && *q < 0 ? ImportKind::Sale : ImportKind::Purchase;
            }
            r.text = booker.Book(row, *kind, withdrawal, today);
            r.booked = kind;
        } catch (const Refusal& refusal) {
            r.text = refusal.text;
        }
        out.rows.push_back(std::move(r));
    }
    out.purchaseOfHeldTicker = booker.m_purchaseOfHeld;
    return out;
}

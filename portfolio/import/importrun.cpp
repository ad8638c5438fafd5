#include "importrun.h"

#include "bookkeeping.h"
#include "csvnumber.h"
#include "entrytypes.h"
#include "sharecount.h"
#include "userobj.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace portfolio {
namespace {

// The limit of the portfolio dialogs' number fields.
constexpr double kMaxNumber = 9000000.0;
// Shares are kept to six decimals; a sale this close to the holding sells all of it.
constexpr double kShareEpsilon = 5e-7;

QString Number(double v, int decimals) {
    // A whole count (most are) reads the same without its decimals.
    if (v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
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
    const EntryType* t = EntryTypeOf(int(kind));
    return !t ? QString() : count == 1 ? t->one : t->many;
}

// A reason a row cannot be booked.
struct Refusal {
    QString text;
    bool alreadyBooked = false;
};

QString DayText(const COleDateTime& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.GetYear(), 4, 10, QLatin1Char('0'))
        .arg(d.GetMonth(), 2, 10, QLatin1Char('0'))
        .arg(d.GetDay(), 2, 10, QLatin1Char('0'));
}

// The currency a cell names: its code, or the code of a sign.
QString CurrencyCode(const QString& cell) {
    const QString t = cell.trimmed();
    if (t == u"$")
        return QStringLiteral("USD");
    if (t == QStringView(u"\u20AC"))
        return QStringLiteral("EUR");
    if (t == QStringView(u"\u00A3"))
        return QStringLiteral("GBP");
    if (t == QStringView(u"\u00A5"))
        return QStringLiteral("JPY");
    return t.toUpper();
}

class CRowReader {
public:
    // read: the date already read from the row's date cell, if any.
    CRowReader(const CsvImportTable& table, qsizetype row, const CsvImportSettings& s,
               const std::optional<COleDateTime>* read = nullptr)
        : m_table(table), m_row(row), m_s(s), m_read(read) {}

    QString Cell(ImportRole role) const { return CellAt(m_s.columns.Column(role)); }
    QString CellAt(int column) const {
        return column >= 0 ? m_table.Cell(m_row, column).trimmed() : QString();
    }
    bool Mapped(ImportRole role) const { return m_s.columns.Column(role) >= 0; }

    // The number of a cell; none when the cell is empty. Throws a refusal for text
    // that is no number or lies beyond the dialogs' limit.
    std::optional<double> NumberAt(int column, const char* what) const {
        if (column < 0)
            return std::nullopt;
        // Kept from row to row: its room is used again.
        static thread_local QString text;
        m_table.CellInto(m_row, column, &text);
        if (text.isEmpty() || (text.front().isSpace() || text.back().isSpace())) {
            text = std::move(text).trimmed();
            if (text.isEmpty())
                return std::nullopt;
        }
        const std::optional<double> v = ParseCsvNumber(text, m_s.decimalComma);
        if (!v)
            throw Refusal{QStringLiteral("the %1 \"%2\" is not a number").arg(QLatin1String(what), text)};
        if (std::abs(*v) > kMaxNumber)
            throw Refusal{QStringLiteral("the %1 %2 is beyond 9000000").arg(QLatin1String(what), text)};
        return v;
    }
    std::optional<double> Number(ImportRole role, const char* what) const {
        return NumberAt(m_s.columns.Column(role), what);
    }
    double Required(ImportRole role, const char* what) const {
        const std::optional<double> v = Number(role, what);
        if (!v)
            throw Refusal{QStringLiteral("no %1").arg(QLatin1String(what))};
        return *v;
    }
    // The sum of every column of a role, as amounts (a fee written -4.95 is a fee of 4.95).
    double Sum(ImportRole role, const char* what) const {
        double sum = 0.0;
        for (int c : m_s.columns.Columns(role))
            sum += std::abs(NumberAt(c, what).value_or(0.0));
        return sum;
    }
    // The commission of a trade: its commission, fee and tax columns together.
    double Commission() const {
        return Sum(ImportRole::Commission, "commission") + Sum(ImportRole::Tax, "tax");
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
    // The date the row books on: a sale's own date where a column gives one.
    COleDateTime Date(const COleDateTime& today, bool sale) const {
        const COleDateTime d = ReadDate(today, sale);
        if (std::floor(d.GetValue()) > std::floor(today.GetValue()) + kImportMaxDaysAhead)
            throw Refusal{QStringLiteral("the date %1 is more than %2 days after today")
                              .arg(DayText(d))
                              .arg(kImportMaxDaysAhead)};
        return d;
    }
    // The date to order the row by; none when it has no readable one. cellDate: the
    // date its date cell gives, when there is a date column, for its booking.
    std::optional<double> OrderDate(bool sale, std::optional<COleDateTime>* cellDate) const {
        try {
            const COleDateTime d = ReadDate(COleDateTime(0.0), sale);
            if (Mapped(DateRole(sale)))
                *cellDate = d;
            return std::floor(d.GetValue());
        } catch (const portfolio::Refusal&) {
            return std::nullopt;
        }
    }

private:
    ImportRole DateRole(bool sale) const {
        if (sale && Mapped(ImportRole::SaleDate) && !Cell(ImportRole::SaleDate).isEmpty())
            return ImportRole::SaleDate;
        return ImportRole::Date;
    }
    COleDateTime ReadDate(const COleDateTime& today, bool sale) const {
        if (m_read && *m_read)
            return **m_read;
        const ImportRole role = DateRole(sale);
        if (!Mapped(role))
            return today;
        const QString text = Cell(role);
        if (text.isEmpty())
            throw Refusal{QStringLiteral("no date")};
        const std::optional<COleDateTime> d = ParseCsvDate(text, m_s.dateForm);
        if (!d)
            throw Refusal{QStringLiteral("the date \"%1\" is not a date of the form %2")
                              .arg(text, CsvDateFormName(m_s.dateForm))};
        return *d;
    }

public:
    QString Symbol() const {
        const QString t = Cell(ImportRole::Symbol);
        if (t.isEmpty())
            throw Refusal{QStringLiteral("no symbol")};
        CheckTicker(t);
        return t;
    }
    static bool IsControl(QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
               c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    }
    static void CheckTicker(const QString& t) {
        if (std::any_of(t.begin(), t.end(), IsControl)) {
            QString shown = t.left(40);
            std::replace_if(shown.begin(), shown.end(), IsControl, QChar(u'?'));
            throw Refusal{QStringLiteral("the symbol \"%1\" holds a control character").arg(shown)};
        }
        if (t.size() > kImportMaxTickerLength)
            throw Refusal{QStringLiteral("the symbol \"%1\" is longer than %2 characters")
                              .arg(t.left(40))
                              .arg(kImportMaxTickerLength)};
    }
    // The price per share. Without a Price, it is what the Amount says once the
    // commission is taken out (a purchase's amount includes it, a sale's is net of
    // it). Where both are given and disagree by more than a cent, the price books
    // and note says by how much.
    double Price(double shares, double commission, bool sale, QString* note) const {
        std::optional<double> price = Number(ImportRole::Price, "price");
        const std::optional<double> amount = Number(ImportRole::Amount, "amount");
        if (!price) {
            if (!amount || shares == 0.0)
                throw Refusal{QStringLiteral("no price")};
            const double gross = sale ? std::abs(*amount) + commission : std::abs(*amount) - commission;
            if (gross < 0)
                throw Refusal{QStringLiteral("the amount %1 is less than the commission %2")
                                  .arg(Money(std::abs(*amount)), Money(commission))};
            price = gross / shares;
        } else if (amount && *amount != 0.0) {
            const double expected = sale ? *price * shares - commission : *price * shares + commission;
            if (std::abs(std::abs(*amount) - expected) > 0.01 + 1e-9)
                *note = QStringLiteral(" (the amount %1 differs by %2 from price x shares %3 commission)")
                            .arg(Money(std::abs(*amount)), Money(std::abs(*amount) - expected),
                                 QLatin1String(sale ? "-" : "+"));
        }
        if (*price < 0)
            throw Refusal{QStringLiteral("the price %1 is below 0").arg(Cell(ImportRole::Price))};
        return *price;
    }
    // A row in another money than the portfolio's is not booked.
    void CheckCurrency() const {
        if (!Mapped(ImportRole::Currency))
            return;
        const QString cell = Cell(ImportRole::Currency);
        if (cell.isEmpty())
            return;
        const QString mine = m_s.currency.isEmpty() ? LocaleCurrency() : m_s.currency.toUpper();
        const QString code = CurrencyCode(cell);
        if (code != mine)
            throw Refusal{
                QStringLiteral("the row is in %1, not in the portfolio's currency %2").arg(code, mine)};
    }
    // The headers and values of the tax columns with a value, for a comment.
    QString TaxNote() const {
        QStringList parts;
        for (int c : m_s.columns.Columns(ImportRole::Tax)) {
            const double v = std::abs(NumberAt(c, "tax").value_or(0.0));
            if (v != 0.0)
                parts << QStringLiteral("%1 %2").arg(
                    c < m_table.header.size() ? m_table.header[c] : QStringLiteral("Tax"), Money(v));
        }
        return parts.join(QLatin1String(", "));
    }

private:
    const CsvImportTable& m_table;
    qsizetype m_row;
    const CsvImportSettings& m_s;
    const std::optional<COleDateTime>* m_read;
};

// The entries of the history before the import, to find rows booked already:
// same date, type and ticker, shares to a millionth and price (or a cash
// entry's amount) to the cent. A sale booked across several holdings is one
// entry each; their shares are taken together.
class CBookedEntries {
public:
    explicit CBookedEntries(const CUserObj& account) {
        for (const auto& e : account.m_history) {
            const bool sale = e->m_nType == CTickerObj::Sale;
            const bool split = e->m_nType == CTickerObj::Split;
            const bool trade = sale || split || e->m_nType == CTickerObj::Purchase;
            const double price = sale ? e->m_dSalePrice : trade ? e->m_dPurchasePrice : e->m_dProfit;
            const COleDateTime& when = sale || split ? e->m_dtSale : e->m_dtPurchase;
            std::vector<Pool>& pools = m_pools[Key(e->m_nType, e->m_strTicker, when)];
            const qint64 cents = split ? 0 : qint64(std::llround(price * 100.0));
            auto same =
                std::find_if(pools.begin(), pools.end(), [&](const Pool& p) { return p.cents == cents; });
            if (sale && same != pools.end())
                same->shares.front() += e->m_dShares;
            else if (same != pools.end())
                same->shares.push_back(trade ? e->m_dShares : 0.0);
            else
                pools.push_back({cents, {trade ? e->m_dShares : 0.0}});
        }
    }
    // Whether the row is in the history; each entry answers for one row only.
    bool Take(int type, const QString& ticker, const COleDateTime& when, double shares, double price) {
        if (m_pools.isEmpty())
            return false;
        auto it = m_pools.find(Key(type, ticker, when));
        if (it == m_pools.end())
            return false;
        const bool split = type == CTickerObj::Split;
        const qint64 cents = split ? 0 : qint64(std::llround(price * 100.0));
        for (Pool& p : *it) {
            if (p.cents != cents)
                continue;
            for (double& left : p.shares) {
                const bool fits = split || (type == CTickerObj::Sale ? shares <= left + 1e-6
                                                                     : std::abs(left - shares) <= 1e-6);
                if (left >= 0 && fits) {
                    left = type == CTickerObj::Sale ? left - shares : -1.0;
                    if (split || (type == CTickerObj::Sale && left < 1e-6))
                        left = -1.0;
                    return true;
                }
            }
        }
        return false;
    }

private:
    struct Pool {
        qint64 cents;
        std::vector<double> shares; // below 0: answered for
    };
    static QString Key(int type, const QString& ticker, const COleDateTime& when) {
        return QString::number(type) + u'|' + QString::number(std::floor(when.GetValue()), 'f', 0) + u'|' +
               ticker;
    }
    QHash<QString, std::vector<Pool>> m_pools;
};

class CImportBooker {
public:
    CImportBooker(CUserObj& account, bool consolidate) : m_account(account), m_consolidate(consolidate) {
        for (const auto& h : account.m_holdings)
            m_held[h->m_strTicker].push_back(h.get());
    }

    bool m_purchaseOfHeld = false;
    // Rows equal to an entry of the history are left out (set by the caller).
    CBookedEntries* m_booked = nullptr;

    QString Book(const CRowReader& row, ImportKind kind, bool withdrawal, const COleDateTime& today) {
        row.CheckCurrency();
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
    void RefuseBooked(int type, const QString& ticker, const COleDateTime& when, double shares, double price,
                      const QString& what) {
        if (m_booked && m_booked->Take(type, ticker, when, shares, price))
            throw Refusal{QStringLiteral("already booked: ") + what, true};
    }

    QString Purchase(const CRowReader& row, const COleDateTime& today) {
        const QString ticker = row.Symbol();
        const double shares = std::abs(row.Count());
        if (shares == 0.0)
            throw Refusal{QStringLiteral("no shares to buy")};
        const double commission = row.Commission();
        QString note;
        const double price = row.Price(shares, commission, false, &note);
        const COleDateTime date = row.Date(today, false);
        const QString what = QLatin1String("Purchase of ") + Shares(shares) + u' ' + ticker +
                             QLatin1String(" at ") + Money(price);
        RefuseBooked(CTickerObj::Purchase, ticker, date, shares, price, what);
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
        std::vector<CTickerObj*>& held = m_held[ticker];
        if (!held.empty())
            m_purchaseOfHeld = true;
        if (!held.empty() && m_consolidate) {
            held = {::ConsolidateHolding(m_account, std::move(r))};
        } else {
            r->UpdateValues();
            held.push_back(m_account.m_holdings.AddTail(std::move(r)));
        }
        return what + note;
    }

    QString Sale(const CRowReader& row, const COleDateTime& today) {
        const QString ticker = row.Symbol();
        const double shares = std::abs(row.Count());
        if (shares == 0.0)
            throw Refusal{QStringLiteral("no shares to sell")};
        const double commission = row.Commission();
        QString note;
        const double price = row.Price(shares, commission, true, &note);
        const COleDateTime date = row.Date(today, true);
        const QString what =
            QLatin1String("Sale of ") + Shares(shares) + u' ' + ticker + QLatin1String(" at ") + Money(price);
        RefuseBooked(CTickerObj::Sale, ticker, date, shares, price, what);
        std::vector<CTickerObj*>& held = m_held[ticker];
        if (held.empty())
            throw Refusal{QStringLiteral("no shares of %1 held to sell").arg(ticker)};
        double total = 0.0;
        for (const CTickerObj* h : held)
            total += h->m_dShares;
        if (shares > total + kShareEpsilon)
            throw Refusal{QStringLiteral("only %1 shares of %2 held, %3 to sell")
                              .arg(Shares(total), ticker, Shares(shares))};
        // The oldest holdings bought by the sale's date are sold first (the shared
        // bookkeeping's plan); every part is checked before any is booked.
        QString why;
        std::vector<SalePart> parts =
            PlanSale(m_account, ticker, {shares, price, commission, date}, &why, &held);
        Refuse(why);
        for (const SalePart& part : parts)
            Refuse(SaleRefusal(m_account, *part.holding, part.sale));
        Refuse(CashRefusal(m_account.m_dCash + price * shares - commission));
        for (const SalePart& part : parts) {
            if (BookSale(m_account, part.holding, part.sale))
                std::erase(held, part.holding);
        }
        return what + note;
    }

    QString Split(const CRowReader& row, const COleDateTime& today) {
        if (row.Mapped(ImportRole::Profit))
            throw Refusal{
                QStringLiteral("a split of the history export gives neither its date nor its ratio: "
                               "book it as a split of the holding")};
        const QString ticker = row.Symbol();
        const double added = row.Count();
        const COleDateTime date = row.Date(today, false);
        RefuseBooked(CTickerObj::Split, ticker, date, 0.0, 0.0, QStringLiteral("Split of %1").arg(ticker));
        const std::vector<CTickerObj*> holdings = m_held.value(ticker);
        double total = 0.0;
        for (const CTickerObj* h : holdings)
            total += h->m_dShares;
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
        if (!amount)
            amount = row.Number(ImportRole::Profit, "amount");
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
        QString comment = row.Cell(ImportRole::Comment);
        if (kind == ImportKind::Dividend || kind == ImportKind::Interest) {
            // A tax withheld lowers what was paid, and the comment says which.
            const double tax = row.Sum(ImportRole::Tax, "tax");
            if (tax != 0.0) {
                cash -= tax;
                const QString note = row.TaxNote() + QStringLiteral(" withheld");
                comment = comment.isEmpty() ? note : comment + QStringLiteral("; ") + note;
            }
        }
        const COleDateTime date = row.Date(today, false);
        OtherEntryValues v;
        v.type = int(kind); // the kinds are the entry type codes
        v.ticker = row.Cell(ImportRole::Symbol);
        if (!v.ticker.isEmpty())
            CRowReader::CheckTicker(v.ticker);
        v.company = row.Cell(ImportRole::Company);
        v.cash = cash;
        v.date = date;
        v.comment = comment;
        const QString name = CTickerObj::TypeName(v.type);
        const QString what =
            v.ticker.isEmpty()
                ? QString(name + QLatin1String(" of ") + Money(cash))
                : QString(name + QLatin1String(" of ") + Money(cash) + QLatin1String(" from ") + v.ticker);
        RefuseBooked(v.type, v.ticker, date, 0.0, cash, what);
        Refuse(OtherEntryRefusal(m_account, v));
        BookOtherEntry(m_account, v);
        return what;
    }

    CUserObj& m_account;
    bool m_consolidate;
    // The holdings of each ticker, oldest first: a sale finds them without a search.
    QHash<QString, std::vector<CTickerObj*>> m_held;
};

} // namespace
} // namespace portfolio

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

int ImportOutcome::AlreadyBookedCount() const {
    int n = 0;
    for (const ImportRowOutcome& r : rows)
        n += !r.booked && r.alreadyBooked ? 1 : 0;
    return n;
}

QString ImportOutcome::Summary() const {
    if (!refusal.isEmpty())
        return QStringLiteral("Nothing was booked: ") + refusal;
    QStringList lines;
    const int booked = BookedCount();
    const int total = int(rows.size());
    if (booked == 0) {
        lines << QStringLiteral("Nothing was booked: none of the %1 rows could be.").arg(total);
    } else {
        lines << QStringLiteral("Booked %1 of %2 rows:").arg(booked).arg(total);
        std::vector<const EntryType*> order;
        for (const EntryType& t : EntryTypes())
            order.push_back(&t);
        std::stable_sort(order.begin(), order.end(), [](const EntryType* a, const EntryType* b) {
            return a->summaryOrder < b->summaryOrder;
        });
        for (const EntryType* t : order) {
            const ImportKind k = ImportKind(t->code);
            if (const int n = BookedCount(k))
                lines << QStringLiteral("  %1 %2").arg(n).arg(portfolio::KindWord(k, n));
        }
    }
    const int again = AlreadyBookedCount();
    const int left = total - booked - again;
    if (again > 0)
        lines << (again == 1 ? QStringLiteral("Left out 1 row already booked.")
                             : QStringLiteral("Left out %1 rows already booked.").arg(again));
    if (left > 0) {
        lines << (left == 1 ? QStringLiteral("Left out 1 row:")
                            : QStringLiteral("Left out %1 rows:").arg(left));
        for (const ImportRowOutcome& r : rows) {
            if (!r.booked && !r.alreadyBooked)
                lines << QStringLiteral("  Line %1: %2").arg(r.line).arg(r.text);
        }
    }
    return lines.join(u'\n');
}

ImportOutcome RunImport(CUserObj& account, const CsvImportTable& table, const CsvImportSettings& settings,
                        bool consolidate, const COleDateTime& today) {
    ImportOutcome out;
    if (table.openQuoteLine > 0) {
        out.refusal =
            QStringLiteral("the quote that opens on line %1 is never closed.").arg(table.openQuoteLine);
        return out;
    }
    // What each type text books, worked out once per distinct text.
    struct Kind {
        std::optional<ImportKind> kind;
        bool withdrawal = false;
    };
    QHash<QString, Kind> kinds;
    QHash<QString, ImportKind> typeMap;
    for (auto it = settings.typeMap.begin(); it != settings.typeMap.end(); ++it)
        typeMap.insert(it.key().trimmed().toLower(), it.value());
    auto kindOf = [&](const QString& type) {
        auto it = kinds.find(type);
        if (it != kinds.end())
            return *it;
        Kind k;
        if (auto mapped = typeMap.find(type.toLower()); mapped != typeMap.end())
            k.kind = *mapped;
        else
            k.kind = ImportKindOf(type, &k.withdrawal);
        kinds.insert(type, k);
        return k;
    };

    // The rows to book, each with its kind (or why it has none) and its date.
    struct Row {
        qsizetype row;
        Kind kind;
        QString refusal;
        double date;
        std::optional<COleDateTime> cellDate; // read once, booked with
    };
    std::vector<Row> rows;
    rows.reserve(size_t(table.RowCount()));
    for (qsizetype i = 0; i < table.RowCount(); ++i) {
        // Blank lines are nothing to book or to report.
        if (table.IsBlank(i))
            continue;
        const portfolio::CRowReader row(table, i, settings);
        Row r{i, {}, QString(), 0.0, std::nullopt};
        try {
            if (row.Mapped(ImportRole::Type)) {
                const QString type = row.Cell(ImportRole::Type);
                if (type.isEmpty())
                    throw portfolio::Refusal{QStringLiteral("no type")};
                r.kind = kindOf(type);
                if (!r.kind.kind)
                    throw portfolio::Refusal{QStringLiteral("the type \"%1\" is not one to book").arg(type)};
            } else {
                // Without a type column the sign of the quantity tells a sale.
                const std::optional<double> q = row.Number(ImportRole::Quantity, "quantity");
                r.kind.kind = q && *q < 0 ? ImportKind::Sale : ImportKind::Purchase;
            }
        } catch (const portfolio::Refusal& refusal) {
            r.refusal = refusal.text;
        }
        // A row without a readable date is refused where it stands.
        const std::optional<double> date = row.OrderDate(r.kind.kind == ImportKind::Sale, &r.cellDate);
        r.date = date ? *date : (rows.empty() ? 0.0 : rows.back().date);
        rows.push_back(std::move(r));
    }
    // In the order of the dates, the file's order within a day: a newest-first
    // export sells only what it bought before.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[a].date < rows[b].date; });

    out.rows.resize(rows.size());
    portfolio::CBookedEntries booked(account);
    portfolio::CImportBooker booker(account, consolidate);
    // Every row books into this account: the splits are found per ticker.
    const CBookingBatch batch(account);
    for (size_t i : order) {
        const Row& r = rows[i];
        ImportRowOutcome& o = out.rows[i];
        o.line = table.Line(r.row);
        if (!r.refusal.isEmpty()) {
            o.text = r.refusal;
            continue;
        }
        booker.m_booked = settings.bookAgain.contains(o.line) ? nullptr : &booked;
        try {
            o.text = booker.Book(portfolio::CRowReader(table, r.row, settings, &r.cellDate), *r.kind.kind,
                                 r.kind.withdrawal, today);
            o.booked = r.kind.kind;
        } catch (const portfolio::Refusal& refusal) {
            o.text = refusal.text;
            o.alreadyBooked = refusal.alreadyBooked;
        }
    }
    out.purchaseOfHeldTicker = booker.m_purchaseOfHeld;
    return out;
}

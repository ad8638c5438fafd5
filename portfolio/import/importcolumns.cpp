#include "importcolumns.h"

#include <initializer_list>

namespace {

// Lower case letters and digits only: "Trade Date" and "trade_date" read alike.
QString Key(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c.isLetterOrNumber())
            out.append(c.toLower());
    }
    return out;
}

struct Wording {
    ImportRole role;
    std::initializer_list<const char*> exact;
    std::initializer_list<const char*> within;
};

// Exact names first; the words found inside longer headers after, for every role.
const Wording kWordings[] = {
    {ImportRole::Date, {"date", "tradedate", "transactiondate", "datetime", "datum", "time"}, {"date"}},
    {ImportRole::Type,
     {"type", "action", "transaction", "transactiontype", "activity", "side", "buysell"},
     {"type", "action", "activity"}},
    {ImportRole::Symbol,
     {"symbol", "ticker", "tickersymbol", "stock", "code", "instrument"},
     {"symbol", "ticker"}},
    {ImportRole::Quantity,
     {"quantity", "shares", "qty", "units", "noofshares", "numbershares"},
     {"quantity", "shares", "qty"}},
    {ImportRole::Price, {"price", "shareprice", "pricepershare", "unitprice", "tradeprice"}, {"price"}},
    {ImportRole::Commission,
     {"commission", "commissions", "fee", "fees", "brokerage"},
     {"commission", "fee", "brokerage"}},
    {ImportRole::Amount, {"amount", "netamount", "total", "value", "proceeds", "cash"}, {"amount", "total"}},
    {ImportRole::Company,
     {"company", "name", "description", "security", "securityname", "companyname"},
     {"company", "name", "description", "security"}},
    {ImportRole::Comment, {"comment", "comments", "note", "notes", "memo"}, {"comment", "note", "memo"}},
};

} // namespace

QString ImportRoleName(ImportRole role) {
    static const char* const names[kImportRoleCount] = {
        "Date", "Type", "Symbol", "Quantity", "Price", "Commission", "Amount", "Company", "Comment"};
    return QString::fromLatin1(names[int(role)]);
}

std::optional<ImportRole> ImportRoleOf(const QString& name) {
    for (int r = 0; r < kImportRoleCount; ++r) {
        if (name.trimmed().compare(ImportRoleName(ImportRole(r)), Qt::CaseInsensitive) == 0)
            return ImportRole(r);
    }
    return std::nullopt;
}

ImportColumns GuessImportColumns(const QStringList& header) {
    ImportColumns columns;
    columns.fill(-1);
    QStringList keys;
    for (const QString& h : header)
        keys << Key(h);
    std::vector<bool> taken(size_t(keys.size()), false);
    auto take = [&](ImportRole role, auto fits) {
        if (columns[size_t(role)] >= 0)
            return;
        for (qsizetype c = 0; c < keys.size(); ++c) {
            if (!taken[size_t(c)] && !keys[c].isEmpty() && fits(keys[c])) {
                columns[size_t(role)] = int(c);
                taken[size_t(c)] = true;
                return;
            }
        }
    };
    for (const Wording& w : kWordings) {
        for (const char* word : w.exact)
            take(w.role, [word](const QString& k) { return k == QLatin1String(word); });
    }
    for (const Wording& w : kWordings) {
        for (const char* word : w.within)
            take(w.role, [word](const QString& k) { return k.contains(QLatin1String(word)); });
    }
    return columns;
}

std::optional<ImportKind> ImportKindOf(const QString& type, bool* withdrawal) {
    const QString k = Key(type);
    if (withdrawal)
        *withdrawal = false;
    if (k.isEmpty())
        return std::nullopt;
    auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words) {
            if (k.contains(QLatin1String(w)))
                return true;
        }
        return false;
    };
    if (has({"split"}))
        return ImportKind::Split;
    if (has({"dividend", "distribution"}) || k == QLatin1String("div"))
        return ImportKind::Dividend;
    if (has({"interest"}))
        return ImportKind::Interest;
    if (has({"buy", "bought", "purchase"}) || k == QLatin1String("b"))
        return ImportKind::Purchase;
    if (has({"sell", "sold", "sale"}) || k == QLatin1String("s"))
        return ImportKind::Sale;
    if (has({"withdraw", "fee", "charge", "tax"})) {
        if (withdrawal)
            *withdrawal = true;
        return ImportKind::Other;
    }
    if (has({"deposit", "other", "transfer", "credit"}))
        return ImportKind::Other;
    return std::nullopt;
}

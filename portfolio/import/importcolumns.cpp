#include "importcolumns.h"

#include "entrytypes.h"
#include "tickerobj.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

static_assert(int(ImportKind::Purchase) == CTickerObj::Purchase &&
              int(ImportKind::Sale) == CTickerObj::Sale && int(ImportKind::Split) == CTickerObj::Split &&
              int(ImportKind::Interest) == CTickerObj::Interest &&
              int(ImportKind::Dividend) == CTickerObj::Dividend &&
              int(ImportKind::Other) == CTickerObj::Other);

namespace portfolio {
namespace {

// Lower case letters and digits only: "Trade Date" and "trade_date" read alike.
QString ColumnKey(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.isLetterOrNumber())
            out.append(c.toLower());
    }
    return out;
}

QList<QString> Words(std::initializer_list<const char*> words) {
    QList<QString> out;
    for (const char* w : words)
        out << QString::fromUtf8(w);
    return out;
}

struct Wording {
    ImportRole role;
    QList<QString> exact;
    QList<QString> within;
};

// Exact names first; the words found inside longer headers after, for every role.
// One row per role: a new word is a change of its row.
const std::vector<Wording>& HeaderWordings() {
    static const std::vector<Wording> wordings{
        {ImportRole::Date,
         Words({"date", "tradedate", "transactiondate", "datetime", "datum", "time", "fecha", "data",
                "buchungstag", "handelstag", "transactiedatum", "fechaoperacion", "fechadeoperación",
                "dataoperazione"}),
         Words({"date", "datum", "fecha"})},
        {ImportRole::SaleDate, Words({"selldate", "saledate", "solddate", "dateofsale"}), Words({})},
        {ImportRole::Type,
         Words({"type",
                "action",
                "transaction",
                "transactiontype",
                "activity",
                "side",
                "buysell",
                "typ",
                "buchungsart",
                "transaktion",
                "transaktionsart",
                "opération",
                "operation",
                "typedopération",
                "tipo",
                "operación",
                "operazione",
                "tipodeoperación",
                "tipooperazione",
                "soort",
                "transactietype",
                "omschrijving"}),
         Words({"type", "action", "activity", "typ", "tipo"})},
        {ImportRole::Symbol,
         Words({"symbol", "ticker", "tickersymbol", "stock", "code", "instrument", "symbole", "símbolo",
                "simbolo", "symbool", "isin", "wkn", "codeisin", "códigoisin", "codiceisin"}),
         Words({"symbol", "ticker", "isin"})},
        {ImportRole::Quantity,
         Words({"quantity", "shares", "qty", "units", "noofshares", "numbershares", "stück", "stücke",
                "anzahl", "menge", "quantité", "nombredetitres", "aantal", "cantidad", "títulos", "acciones",
                "quantità", "numeroazioni"}),
         Words(
             {"quantity", "shares", "qty", "stück", "anzahl", "quantité", "aantal", "cantidad", "quantità"})},
        {ImportRole::Price,
         Words({"price", "shareprice", "pricepershare", "unitprice", "tradeprice", "kurs", "preis", "cours",
                "prix", "koers", "prijs", "precio", "prezzo"}),
         Words({"price", "kurs", "preis", "cours", "prix", "koers", "precio", "prezzo"})},
        {ImportRole::Commission,
         Words({"commission", "commissions", "fee", "fees", "brokerage", "gebühren", "gebühr", "provision",
                "frais", "kosten", "transactiekosten", "comisión", "comisiones", "commissioni", "commissione",
                "spese"}),
         Words({"commission", "fee", "brokerage", "gebühr", "provision", "frais", "kosten", "comisi",
                "commission", "spese"})},
        {ImportRole::Tax,
         Words({"tax", "taxes", "steuer", "steuern", "impôt", "impôts", "belasting", "belastingen",
                "impuesto", "impuestos", "imposta", "imposte", "tasse"}),
         Words({"tax", "steuer", "impôt", "belasting", "impuest", "impost"})},
        {ImportRole::Amount,
         Words({"amount", "netamount", "total", "value", "proceeds", "cash", "betrag", "wert", "montant",
                "bedrag", "importe", "importo", "gesamtbetrag", "montantnet", "nettobedrag", "importeneto"}),
         Words({"amount", "total", "betrag", "montant", "bedrag", "importe", "importo"})},
        {ImportRole::Currency, Words({"currency", "ccy", "währung", "devise", "monnaie", "moneda", "divisa"}),
         Words({"currency", "währung", "devise"})},
        {ImportRole::Company,
         Words({"company",    "name",        "description",    "security", "securityname", "companyname",
                "wertpapier", "bezeichnung", "wertpapiername", "titre",    "libellé",      "naam",
                "fonds",      "product",     "produkt",        "producto", "prodotto",     "empresa",
                "titolo",     "descrizione", "descripción",    "nom"}),
         Words({"company", "name", "description", "security", "wertpapier", "bezeichnung", "libellé"})},
        {ImportRole::Comment,
         Words({"comment", "comments", "note", "notes", "memo", "kommentar", "notiz", "bemerkung",
                "commentaire", "opmerking", "comentario", "nota", "commento"}),
         Words({"comment", "note", "memo", "kommentar", "bemerkung"})},
        {ImportRole::Profit, Words({"profitloss"}), Words({})},
    };
    return wordings;
}

// The first titles of the history export, which the program writes itself.
const char* const kHistoryExportTitles[] = {"Type",   "Purchase Date", "Sell Date", "Ticker",
                                            "Shares", "Price",         "Total",     "Profit/Loss"};

bool IsHistoryExport(const QStringList& header) {
    if (header.size() < qsizetype(std::size(kHistoryExportTitles)))
        return false;
    for (size_t i = 0; i < std::size(kHistoryExportTitles); ++i) {
        if (header[qsizetype(i)] != QLatin1String(kHistoryExportTitles[i]))
            return false;
    }
    return true;
}

struct KindWording {
    ImportKind kind;
    const EntryImportWords* words;
};

// The word groups of every entry type in their rank order: the first with a word
// in the type wins.
const std::vector<KindWording>& KindWordings() {
    static const std::vector<KindWording> wordings = [] {
        std::vector<KindWording> out;
        for (const EntryType& t : EntryTypes()) {
            for (const EntryImportWords& w : t.words)
                out.push_back({ImportKind(t.code), &w});
        }
        std::stable_sort(out.begin(), out.end(), [](const KindWording& x, const KindWording& y) {
            return x.words->rank < y.words->rank;
        });
        return out;
    }();
    return wordings;
}

} // namespace
} // namespace portfolio

bool IsSummedRole(ImportRole role) {
    return role == ImportRole::Commission || role == ImportRole::Tax;
}

QString ImportRoleName(ImportRole role) {
    static const char* const names[kImportRoleCount] = {
        "Date",    "Type",    "Symbol", "Quantity", "Price",     "Commission", "Amount",
        "Company", "Comment", "Tax",    "Currency", "Sale Date", "Profit"};
    return QString::fromLatin1(names[int(role)]);
}

std::optional<ImportRole> ImportRoleOf(const QString& name) {
    for (int r = 0; r < kImportRoleCount; ++r) {
        if (name.trimmed().compare(ImportRoleName(ImportRole(r)), Qt::CaseInsensitive) == 0)
            return ImportRole(r);
    }
    return std::nullopt;
}

QString ImportRoleNames() {
    QStringList names;
    for (int r = 0; r < kImportRoleCount; ++r)
        names << ImportRoleName(ImportRole(r));
    return names.join(QLatin1String(", "));
}

ImportColumns GuessImportColumns(const QStringList& header) {
    ImportColumns columns;
    if (portfolio::IsHistoryExport(header)) {
        // A sale gives its sale date and price; a dividend's amount is its Profit/Loss;
        // Total is price x shares, which says nothing more.
        for (auto [role, column] : {std::pair{ImportRole::Type, 0},
                                    {ImportRole::Date, 1},
                                    {ImportRole::SaleDate, 2},
                                    {ImportRole::Symbol, 3},
                                    {ImportRole::Quantity, 4},
                                    {ImportRole::Price, 5},
                                    {ImportRole::Profit, 7}})
            columns.Set(role, column);
        for (qsizetype c = 8; c < header.size(); ++c) {
            if (header[c] == QLatin1String("Comment"))
                columns.Set(ImportRole::Comment, int(c));
            else if (header[c] == QLatin1String("Commission"))
                columns.Set(ImportRole::Commission, int(c));
        }
        return columns;
    }
    QStringList keys;
    for (const QString& h : header)
        keys << portfolio::ColumnKey(h);
    std::vector<bool> taken(size_t(keys.size()), false);
    auto take = [&](ImportRole role, auto fits) {
        QList<int>& mine = columns.of[size_t(role)];
        if (!mine.isEmpty() && !IsSummedRole(role))
            return;
        for (qsizetype c = 0; c < keys.size(); ++c) {
            if (!taken[size_t(c)] && !keys[c].isEmpty() && fits(keys[c])) {
                mine << int(c);
                taken[size_t(c)] = true;
                if (!IsSummedRole(role))
                    return;
            }
        }
    };
    for (const portfolio::Wording& w : portfolio::HeaderWordings()) {
        for (const QString& word : w.exact)
            take(w.role, [&word](const QString& k) { return k == word; });
    }
    for (const portfolio::Wording& w : portfolio::HeaderWordings()) {
        for (const QString& word : w.within)
            take(w.role, [&word](const QString& k) { return k.contains(word); });
    }
    for (QList<int>& list : columns.of)
        std::sort(list.begin(), list.end());
    return columns;
}

int MappedRoleCount(const ImportColumns& columns) {
    int n = 0;
    for (const QList<int>& list : columns.of)
        n += list.isEmpty() ? 0 : 1;
    return n;
}

std::optional<ImportKind> ImportKindOf(const QString& type, bool* withdrawal) {
    const QString k = portfolio::ColumnKey(type);
    if (withdrawal)
        *withdrawal = false;
    if (k.isEmpty())
        return std::nullopt;
    for (const portfolio::KindWording& kw : portfolio::KindWordings()) {
        const EntryImportWords& w = *kw.words;
        bool fits = w.exact.contains(k);
        for (qsizetype i = 0; !fits && i < w.within.size(); ++i)
            fits = k.contains(w.within[i]);
        if (fits) {
            if (withdrawal)
                *withdrawal = w.withdrawal;
            return kw.kind;
        }
    }
    return std::nullopt;
}

QString ImportKindName(ImportKind kind) {
    const EntryType* t = EntryTypeOf(int(kind));
    return t ? t->name : QString();
}

std::optional<ImportKind> ImportKindNamed(const QString& name) {
    for (const EntryType& t : EntryTypes()) {
        if (name.trimmed().compare(t.name, Qt::CaseInsensitive) == 0)
            return ImportKind(t.code);
    }
    return std::nullopt;
}

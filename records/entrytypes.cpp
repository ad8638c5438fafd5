#include "entrytypes.h"

#include "tickerobj.h"

namespace {

QList<QString> EntryWordList(std::initializer_list<const char*> words) {
    QList<QString> out;
    for (const char* w : words)
        out << QString::fromUtf8(w);
    return out;
}

// The import's words are lower case without spaces or punctuation, as its type
// texts are compared. Ranks: a split first, a reinvestment before a dividend and
// a sale's "Verkauf" before a purchase's "Kauf".
std::vector<EntryType> MakeEntryTypes() {
    using W = EntryImportWords;
    std::vector<EntryType> types{
        {CTickerObj::Purchase,
         QStringLiteral("Purchase"),
         QStringLiteral("purchase"),
         QStringLiteral("purchases"),
         EntryFigure::Bought,
         false,
         0,
         {W{1, false, EntryWordList({"reinvestshares", "reinvestment", "drip", "réinvestissement"}), {}},
          W{5, false,
            EntryWordList({"buy", "bought", "purchase", "kauf", "achat", "koop", "compra", "acquisto"}),
            EntryWordList({"b"})}}},
        {CTickerObj::Sale,
         QStringLiteral("Sale"),
         QStringLiteral("sale"),
         QStringLiteral("sales"),
         EntryFigure::Sold,
         false,
         1,
         {W{4, false,
            EntryWordList({"sell", "sold", "sale", "verkauf", "vente", "verkoop", "venta", "vendita"}),
            EntryWordList({"s"})}}},
        {CTickerObj::Split,
         QStringLiteral("Split"),
         QStringLiteral("split"),
         QStringLiteral("splits"),
         EntryFigure::Split,
         false,
         2,
         {W{0, false, EntryWordList({"split", "fractionnement", "frazionamento", "desdoblamiento"}), {}}}},
        {CTickerObj::Interest,
         QStringLiteral("Interest"),
         QStringLiteral("interest entry"),
         QStringLiteral("interest entries"),
         EntryFigure::Interest,
         true,
         4,
         {W{3,
            false,
            EntryWordList(
                {"interest", "zinsen", "zins", "intérêt", "rente", "interés", "intereses", "interessi"}),
            {}}}},
        {CTickerObj::Dividend,
         QStringLiteral("Dividend"),
         QStringLiteral("dividend"),
         QStringLiteral("dividends"),
         EntryFigure::Dividend,
         true,
         3,
         {W{2, false,
            EntryWordList({"dividend", "distribution", "ausschüttung", "dividende", "dividendo", "cedola"}),
            EntryWordList({"div"})}}},
        {CTickerObj::Other,
         QStringLiteral("Other"),
         QStringLiteral("other entry"),
         QStringLiteral("other entries"),
         EntryFigure::CashMove,
         true,
         5,
         {W{6,
            true,
            EntryWordList({"withdraw", "fee", "charge", "tax", "steuer", "gebühr", "entnahme", "auszahlung",
                           "retrait", "impôt", "frais", "opname", "belasting", "retiro", "retirada",
                           "impuesto", "prelievo", "imposta", "commissione"}),
            {}},
          W{7,
            false,
            EntryWordList({"deposit", "other", "transfer", "credit", "einlage", "einzahlung", "dépôt",
                           "versement", "storting", "depósito", "ingreso", "versamento"}),
            {}}}},
    };
    return types;
}

} // namespace

const std::vector<EntryType>& EntryTypes() {
    static const std::vector<EntryType> types = MakeEntryTypes();
    return types;
}

const EntryType* EntryTypeOf(int code) {
    const std::vector<EntryType>& types = EntryTypes();
    return code >= 0 && code < int(types.size()) ? &types[size_t(code)] : nullptr;
}

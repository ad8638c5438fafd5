#pragma once
// The quotes of one request: one item per reply line, in the order the lines arrived
// over all batches, each field kept as the text the server sent (8-bit, at most 99
// characters), the ticker upper-cased and the volume regrouped by thousands.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class QuoteField { Ticker, LastTrade, Date, Time, Change, Open, High, Low, Volume };
constexpr int kQuoteFieldCount = 9;

class CQuoteItems {
public:
    // Longer fields are cut to this many characters.
    static constexpr int kMaxFieldLength = 99;

    void Clear();
    qsizetype Count() const { return qsizetype(m_items.size()); }

    // Appends one item per complete line of text (up to its first zero byte); a last
    // line without a line feed yields nothing.
    void ParseReply(const char* text, qsizetype size);

    // The first item whose ticker is exactly ticker (same characters, same case), or -1.
    // A null ticker finds nothing; an empty one finds the first item without a ticker.
    qsizetype Find(QStringView ticker) const;

    QString Field(qsizetype item, QuoteField field) const;
    // The field's bytes as stored (code page 1252); valid until the next ParseReply or Clear.
    QByteArrayView FieldBytes(qsizetype item, QuoteField field) const;

private:
    // Only the fields whose bit is set in `set` have an offset and a length.
    struct Item {
        qsizetype off[8]; // Ticker to Low, into m_text
        quint8 len[8];
        quint8 set = 0; // bit k: field k came with the line
        quint8 volLen = 1;
        char vol[14] = {'0'};
    };

    void Index() const;

    std::vector<Item> m_items;
    std::string m_text;
    // Ticker -> first item with it; built on the first search after the items changed.
    mutable std::unordered_map<std::string_view, qsizetype> m_index;
    mutable bool m_bIndexed = false;
};

// The volume text of a reply field: read as a 32-bit signed number the way the C
// library's text-to-long conversion does (leading blanks, a sign, the digits up to the
// first other character; out of range gives the nearest limit), written with a comma
// between groups of three digits. 1234567 gives 1,234,567; "N/A" and "" give 0.
QByteArray FormatVolume(QByteArrayView text);

#pragma once
// The quotes of one request: one item per reply line, in the order the lines arrived
// over all batches, each field kept as the text the server sent (8-bit, at most 99
// characters), the ticker upper-cased and the volume regrouped by thousands.

#include <QByteArray>
#include <QString>

#include <memory>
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
    // A grouped volume: a sign, 19 digits and their 6 commas.
    static constexpr int kVolumeRoom = 26;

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
    // The replies are kept as they came; a line's fields are read where they lie, so
    // field k of the line at `start` is the len[k] bytes at start + off[k] (k < count),
    // less a double quote or carriage return at either end of them (the quotes around a
    // field). A line not in the server's form (eight commas, at most 99 bytes, no quote
    // or carriage return inside a field) is stored packed instead: its fields one after
    // another from its start, without the bytes the rules drop. Fields the line did not
    // reach keep their value before it.
    struct Item {
        qsizetype start = 0;
        quint16 off[8] = {};
        quint8 len[8] = {};
        quint8 count = 0;
        quint8 volLen = 1;
        char vol[kVolumeRoom] = {'0'};
    };
    // The lines from `from` on that end before blockEnd, copied from reply (the bytes
    // stored from base up to textEnd) and stored; end is where the text ends (moved to
    // its first zero byte when the block holds one). Returns where the first line not
    // parsed starts.
    size_t ParseBlock(const char* reply, size_t base, size_t textEnd, size_t from, size_t blockEnd,
                      size_t& end);
    // The line at `from`, byte by byte as the reply rules read it, stored packed.
    // Returns the place of its line feed and its comma count, or npos when the text
    // ends first.
    size_t ParseLineByBytes(const char* reply, size_t base, size_t from, size_t end, size_t* commas);

    void Index() const;
    // Room for size bytes of stored text, keeping what is stored.
    void ReserveText(size_t size);

    std::vector<Item> m_items;
    // The stored replies, each followed by room the parsing reads ahead into.
    std::unique_ptr<char[]> m_text;
    // Where the scan of a block found the field ends, line feeds and misplaced quotes;
    // kept from one reply to the next.
    std::vector<qint32> m_scan;
    size_t m_nTextSize = 0;
    size_t m_nTextCapacity = 0;
    // Ticker -> first item with it; built on the first search after the items changed.
    mutable std::unordered_map<std::string_view, qsizetype> m_index;
    mutable bool m_bIndexed = false;
};

// The volume text of a reply field: read as a 64-bit signed number the way the C
// library's text-to-long conversion does (leading blanks, a sign, the digits up to the
// first other character; out of range gives the nearest limit), written with a comma
// between groups of three digits. 1234567 gives 1,234,567; 3000000000 gives
// 3,000,000,000; "N/A" and "" give 0.
QByteArray FormatVolume(QByteArrayView text);

// Fuzzes the reply parser: any bytes, in one or two batches, must parse without fault
// into the items a plain byte-by-byte reading of the reply rules gives, with fields
// inside the stored limits and tickers that find their first item; the scan of either
// width finds the same places in them.

#include "cp1252.h"
#include "quoteitems.h"
#include "quotereplyscan.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <cstddef>
#include <cstdint>

namespace quotectl {
namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// The reply rules read one byte at a time, as plainly as they are stated.
using Line = std::array<std::string, kQuoteFieldCount>;

std::string Volume(const std::string& field) {
    return FormatVolume(QByteArrayView(field)).toStdString();
}

void Reference(const unsigned char* p, size_t n, std::vector<Line>& out) {
    static const Line fresh = {"", "0", "1/1/1970", "00:00:00", "0", "0", "0", "0", "0"};
    Line line = fresh;
    std::string field;
    int commas = 0;
    for (size_t i = 0; i < n && p[i]; ++i) {
        const unsigned char c = p[i];
        if (c == '\r' || c == '"')
            continue;
        if (c == ',') {
            const int k = commas++;
            if (k == 0) {
                for (char& ch : field)
                    ch = char(UpperCp1252(static_cast<unsigned char>(ch)));
                line[0] = field;
            } else if (k <= 7) {
                line[size_t(k)] = field;
            } else if (k == 8) {
                line[8] = Volume(field);
            }
            field.clear();
        } else if (c == '\n') {
            line[8] = Volume(field);
            out.push_back(line);
            line = fresh;
            field.clear();
            commas = 0;
        } else if (field.size() < size_t(CQuoteItems::kMaxFieldLength)) {
            field += char(c);
        }
    }
}

// Both widths of the scan find the same places in the bytes, read as one block.
void CheckScansAgree(const uint8_t* data, size_t size) {
    if (!ReplyScanAvx2Runs())
        return;
    const size_t room = ReplyScanRoom(size);
    std::vector<int32_t> narrow(3 * room), wide(3 * room);
    std::vector<unsigned char> copyA(size + 64), copyB(size + 64);
    CReplyScan a{narrow.data(), narrow.data() + room, narrow.data() + 2 * room};
    CReplyScan b{wide.data(), wide.data() + room, wide.data() + 2 * room};
    ScanReplyBlockSse2(data, size, copyA.data(), size, a);
    ScanReplyBlockAvx2(data, size, copyB.data(), size, b);
    Check(a.feedCount == b.feedCount && a.zeroAt == b.zeroAt);
    const size_t copied = std::min(size, a.zeroAt);
    Check(std::equal(data, data + copied, copyA.data()) && std::equal(data, data + copied, copyB.data()));
    Check(std::equal(a.feeds, a.feeds + a.feedCount, b.feeds));
    size_t k = 0;
    for (; a.ends[k] != -2; ++k)
        Check(a.ends[k] == b.ends[k]);
    Check(b.ends[k] == -2);
    for (k = 0; a.misplaced[k] != INT32_MAX; ++k)
        Check(a.misplaced[k] == b.misplaced[k]);
    Check(b.misplaced[k] == INT32_MAX);
}

} // namespace
} // namespace quotectl

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    // The first byte picks where the reply is cut into two batches.
    const size_t cut = size ? (data[0] * size) / 256 : 0;
    quotectl::CheckScansAgree(data, size);
    CQuoteItems items;
    items.ParseReply(text, qsizetype(cut));
    items.ParseReply(text + cut, qsizetype(size - cut));

    std::vector<quotectl::Line> expected;
    quotectl::Reference(data, cut, expected);
    quotectl::Reference(data + cut, size - cut, expected);
    quotectl::Check(items.Count() == qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        for (int f = 0; f < kQuoteFieldCount; ++f)
            quotectl::Check(items.FieldBytes(qsizetype(i), QuoteField(f)) ==
                            QByteArrayView(expected[i][size_t(f)]));

    // The texts and the search of the first items.
    for (qsizetype i = 0; i < items.Count() && i < 64; ++i) {
        for (int f = 0; f < kQuoteFieldCount; ++f) {
            const QByteArrayView bytes = items.FieldBytes(i, QuoteField(f));
            quotectl::Check(bytes.size() <= CQuoteItems::kMaxFieldLength);
            for (char c : bytes)
                quotectl::Check(c != '\r' && c != '"' && c != '\n' && c != 0 &&
                                (c != ',' || f == int(QuoteField::Volume)));
            quotectl::Check(items.Field(i, QuoteField(f)).size() == bytes.size());
        }
        // The volume is always a well-formed grouped number.
        const QByteArray volume = items.FieldBytes(i, QuoteField::Volume).toByteArray();
        quotectl::Check(FormatVolume(QByteArray(volume).replace(',', "")) == volume);
        // The first item of a ticker is the one found.
        const qsizetype found = items.Find(items.Field(i, QuoteField::Ticker));
        quotectl::Check(found >= 0 && found <= i);
        quotectl::Check(items.FieldBytes(found, QuoteField::Ticker) ==
                        items.FieldBytes(i, QuoteField::Ticker));
    }
    return 0;
}

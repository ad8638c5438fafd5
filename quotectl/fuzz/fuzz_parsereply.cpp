// Fuzzes the reply parser: any bytes, in one or two batches, must parse without fault
// into items whose fields keep the stored limits and whose tickers find their item.

#include "quoteitems.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    // The first byte picks where the reply is cut into two batches.
    const size_t cut = size ? (data[0] * size) / 256 : 0;
    CQuoteItems items;
    items.ParseReply(text, qsizetype(cut));
    items.ParseReply(text + cut, qsizetype(size - cut));

    for (qsizetype i = 0; i < items.Count(); ++i) {
        for (int f = 0; f < kQuoteFieldCount; ++f) {
            const QByteArrayView bytes = items.FieldBytes(i, QuoteField(f));
            Check(bytes.size() <= CQuoteItems::kMaxFieldLength);
            for (char c : bytes)
                Check(c != '\r' && c != '"' && c != '\n' && c != 0 &&
                      (c != ',' || f == int(QuoteField::Volume)));
            Check(items.Field(i, QuoteField(f)).size() == bytes.size());
        }
        // The volume is always a well-formed grouped number.
        const QByteArray volume = items.FieldBytes(i, QuoteField::Volume).toByteArray();
        Check(FormatVolume(QByteArray(volume).replace(',', "")) == volume);
        // The first item of a ticker is the one found.
        const qsizetype found = items.Find(items.Field(i, QuoteField::Ticker));
        Check(found >= 0 && found <= i);
        Check(items.FieldBytes(found, QuoteField::Ticker) == items.FieldBytes(i, QuoteField::Ticker));
    }
    return 0;
}

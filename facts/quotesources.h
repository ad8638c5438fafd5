#pragma once
// Every quote source the gateway can serve, each once: the name it goes by (quotegate's --source,
// the settings, the X-Quote-Source header), how users know it, and what it needs. A new source is a
// row here plus its classes in the gateway.

#include <QString>
#include <QStringView>

#include <span>

enum class QuoteSourceKind { Simulate, Yahoo, TwelveData, Replay };

struct QuoteSourceRow {
    QuoteSourceKind kind;
    const char16_t* name;        // as the settings store it and quotegate's --source takes it
    const char16_t* label;       // as the settings sheet lists it
    const char16_t* description; // in notes: "the quotes come from ..."
    const char* help;            // quotegate --help's text after "--source NAME"
    bool needsKey;               // an API key from the key file or the environment
    bool needsFile;              // a file to serve: quotegate's command line only, never the settings
};

namespace QuoteSources {

// In the order the settings sheet and quotegate's help list them.
std::span<const QuoteSourceRow> All();
// nullptr for a name no source has (compared exactly: names are lower case).
const QuoteSourceRow* Find(QStringView name);
const QuoteSourceRow& Of(QuoteSourceKind kind);
QString Name(QuoteSourceKind kind);
// A source Tavinel can start a gateway of from its settings alone.
bool IsStartable(QStringView name);
// "simulate, yahoo, twelvedata and replay"
QString NameList();

} // namespace QuoteSources

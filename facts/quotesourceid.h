#pragma once
// The name a quote gateway gives its source on every answer (the X-Quote-Source header and
// GET /status): "yahoo", "simulate; seed=42", "replay; file=/path/quotes.csv". The
// first word is the source as the settings and quotegate's --source name it; what follows tells one
// market of that source from another (the simulated market's seed, the replayed file, an upstream
// address other than the usual one). Prices of two different names never mix.

#include "quotesources.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

class CQuoteSourceId {
public:
    static inline constexpr char kHeader[] = "X-Quote-Source";
    static inline constexpr char kStatusPath[] = "/status";

    CQuoteSourceId() = default;
    CQuoteSourceId(const QString& name, const QList<QPair<QString, QString>>& params = {});

    // As a header carries it; an empty or malformed text gives the empty name.
    static CQuoteSourceId Parse(const QByteArray& text);
    QByteArray ToHeader() const;

    bool IsEmpty() const { return m_strName.isEmpty(); }
    const QString& Name() const { return m_strName; }
    QString Param(const QString& key) const;
    bool IsSimulated() const { return m_strName == QuoteSources::Name(QuoteSourceKind::Simulate); }
    // Whether a gateway of this name serves what the settings' source asks for.
    bool Serves(const QString& settingsSource) const;

    // Readable: "the simulated market (seed 42)", "Yahoo Finance", "the replay of /path/quotes.csv".
    QString Describe() const;
    // A folder name of its own for every distinct name, safe on any file system.
    QString FolderName() const;

    bool operator==(const CQuoteSourceId& o) const = default;

private:
    QString m_strName;
    QList<QPair<QString, QString>> m_params;
};
Q_DECLARE_METATYPE(CQuoteSourceId)

#pragma once

#include "quoteserverdefaults.h"
#include "quotesourceid.h"
#include "simulatedmarket.h"

#include <QByteArray>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// The quotegate command line, read and checked. The Twelve Data key comes from --key-file or the
// environment only: a command line is visible to every user of the machine.
struct CGateOptions {
    static constexpr quint16 kDefaultPort = kDefaultQuoteServerPort;

    enum class Outcome { Run, Help, Version, Error };

    Outcome m_outcome = Outcome::Run;
    QString m_strText; // the help text, or the error message
    QHostAddress m_address = QHostAddress(QHostAddress::LocalHost);
    quint16 m_nPort = kDefaultPort;
    QString m_strSource = QString::fromUtf16(kDefaultQuoteSource);
    quint64 m_nSeed = CSimulatedMarket::kDefaultSeed;
    QString m_strReplayFile;
    QUrl m_yahooBase;
    QUrl m_twelveDataBase;
    QByteArray m_key;
    QStringList m_notes; // warnings for the log

    // The name the gateway gives its source on every answer.
    CQuoteSourceId SourceId() const;

    static CGateOptions Parse(const QStringList& arguments, const QProcessEnvironment& environment);
    static QString DefaultKeyFile();
    // A key file's first line; false with a message that never shows the key.
    static bool ReadKeyFile(const QString& strPath, QByteArray* pKey, QString* pError);
    static bool ParseListen(const QString& strValue, QHostAddress* pAddress, quint16* pPort);
};

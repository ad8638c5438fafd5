#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Where the gateway's quotes come from. Fetch answers with a reply line (without CR LF) for each
// ticker it knows; a ticker left out is answered with an "N/A" line, unless no ticker got a line and
// some went unanswered for upstream trouble: the gateway then fails the request. It may answer at once
// or later.
class CQuoteSource : public QObject {
    Q_OBJECT
public:
    using Lines = QHash<QString, QByteArray>;
    // The lines, and how many symbols went without one because the upstream is failing or backed
    // off; a symbol the upstream does not know is not one of them.
    struct Answer : Lines {
        Answer(Lines lines = {}, int nUnavailable = 0)
            : Lines(std::move(lines)), m_nUnavailable(nUnavailable) {}
        int m_nUnavailable = 0;
    };
    using Done = std::function<void(const Answer&)>;

    using QObject::QObject;

    // symbols: normalized, valid and distinct.
    virtual void Fetch(const QStringList& symbols, Done done) = 0;
    virtual QString Description() const = 0;

signals:
    // A line for the gateway's log that is not about one request (upstream trouble, backoff).
    void Note(const QString& strText);
};

#pragma once
// Which quote server serves this run of the program, and which source it names. The program decides
// at start (its own gateway, or this user's of the settings' source); until then nothing is fetched,
// so no price comes from a server not yet known to be the right one. Hosts that never decide (the
// command-line tools, the views' tests) keep the settings' server.

#include "quotesourceid.h"

#include <QObject>
#include <QString>

class CServingGateway : public QObject {
    Q_OBJECT
public:
    enum class State {
        Settings, // nothing decided: the settings' server, source unknown
        Pending,  // being decided: nothing is fetched
        Serving,  // Address() (empty: the settings') serves, naming SourceId()
        Blocked   // no server may be used this run: Why() says why
    };

    static CServingGateway& Instance();

    void Hold();
    void Serve(const QString& address, const CQuoteSourceId& id);
    void Block(const QString& why);
    void Reset();

    State GetState() const { return m_state; }
    bool MayFetch() const { return m_state == State::Settings || m_state == State::Serving; }
    // The address for this run, never written to the settings; empty for the settings' own.
    const QString& Address() const { return m_strAddress; }
    const CQuoteSourceId& SourceId() const { return m_id; }
    bool IsSimulated() const { return m_state == State::Serving && m_id.IsSimulated(); }
    const QString& Why() const { return m_strWhy; }

signals:
    void Changed();

private:
    State m_state = State::Settings;
    QString m_strAddress;
    CQuoteSourceId m_id;
    QString m_strWhy;
};

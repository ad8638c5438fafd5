#pragma once

#include "listenerowner.h"
#include "quoteserverdefaults.h"
#include "quotesourceid.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>

class CGatewayStatus;
class QTcpSocket;

// Starts quotegate beside the running program when the quote server setting is the default local
// address, and ends it again. A gateway already listening there is used only when it is this user's
// and serves the source the settings ask for; otherwise our own listens on a free loopback port for
// this run, and the notice says why. Another address is left alone.
class CQuoteGateProcess : public QObject {
    Q_OBJECT
public:
    static inline const QString kDefaultAddress = QString::fromUtf16(kDefaultQuoteServerURL);
    static constexpr int kProbeMsecs = 500;
    static constexpr int kStartMsecs = 5000;
    // A busy machine answers slowly; a server silent this long names no source.
    static constexpr int kStatusMsecs = 10000;

    enum class State {
        Idle,      // nothing started; also after Stop
        NotNeeded, // the setting names another server
        Probing,   // asking whether something answers at the default address
        Checking,  // something answers there: whose it is and which source it serves
        Starting,  // quotegate started, not yet listening
        Running,   // our quotegate is listening
        External,  // this user's gateway of the settings' source already answers at the default address
        Failed     // quotegate could not be started, or stopped by itself
    };
    Q_ENUM(State)

    using OwnerCheck = std::function<ListenerOwner::Owner(quint16)>;

    explicit CQuoteGateProcess(QObject* parent = nullptr);
    ~CQuoteGateProcess() override;

    // For tests: another default address, another program, another way to tell a socket's owner.
    void SetDefaultAddress(const QString& strAddress) { m_strDefaultAddress = strAddress; }
    void SetProgram(const QString& strPath) { m_strProgram = strPath; }
    void SetOwnerCheck(OwnerCheck check) { m_ownerCheck = std::move(check); }
    static QString ProgramBeside();

    static bool IsDefaultLocal(const QString& strServerAddress, const QString& strDefault = kDefaultAddress);
    static bool IsKnownSource(const QString& strSource);

    // strSource: a source the settings can name (QuoteSources::IsStartable). Asynchronous; see the signals.
    void Start(const QString& strServerAddress, const QString& strSource);
    // Ends our quotegate, if one runs; waits for it at most a few seconds.
    void Stop();

    State GetState() const { return m_state; }
    QString Source() const { return m_strSource; }
    // Once Ready: the address that serves this run ("http://127.0.0.1:PORT"), and the source it names.
    QString ServingAddress() const { return m_strServing; }
    CQuoteSourceId ServingSource() const { return m_servingId; }
    bool IsSimulated() const {
        return m_servingId.IsSimulated() && (m_state == State::Running || m_state == State::External);
    }
    // Why the gateway at the default address was passed over, when it was; empty otherwise.
    QString Notice() const { return m_strNotice; }
    // The same, short enough for the status bar beside its panes: which gateway serves instead.
    QString ShortNotice() const { return m_strShortNotice; }
    // The ports of our own gateway and of the one passed over, both on the loopback.
    static QString PassedOverNote(quint16 nOwnPort, quint16 nTherePort);

signals:
    // A quote server of the settings' source answers: the one we started, or this user's that was there.
    void Ready();
    void Failed(const QString& strMessage);

private:
    void Probe();
    void Check();
    void OnStatus(const CQuoteSourceId& id);
    void Launch(bool bFreePort);
    void OnOutput();
    void OnFinished(int nExitCode, QProcess::ExitStatus status);
    void Fail(const QString& strMessage);
    QString DefaultHostPort() const;

    QString m_strDefaultAddress = kDefaultAddress;
    QString m_strProgram;
    QString m_strSource;
    QString m_strServing;
    CQuoteSourceId m_servingId;
    QString m_strNotice;
    QString m_strShortNotice;
    OwnerCheck m_ownerCheck;
    State m_state = State::Idle;
    bool m_bOnDefaultPort = false;
    bool m_bLookedAgain = false;
    QProcess* m_pProcess = nullptr;
    QTcpSocket* m_pProbe = nullptr;
    CGatewayStatus* m_pStatus = nullptr;
    QTimer m_timer;
    QByteArray m_output;
    QStringList m_lastLines;
};

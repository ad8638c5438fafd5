#pragma once

#include "quoteserverdefaults.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// Starts quotegate beside the running program when the quote server setting is the default local
// address and nothing answers there, and ends it again. Anything else (another address, a server
// already answering) is left alone.
class CQuoteGateProcess : public QObject {
    Q_OBJECT
public:
    static inline const QString kDefaultAddress = QString::fromUtf16(kDefaultQuoteServerURL);
    static constexpr int kProbeMsecs = 500;
    static constexpr int kStartMsecs = 5000;

    enum class State {
        Idle,      // nothing started; also after Stop
        NotNeeded, // the setting names another server
        Probing,   // asking whether something answers at the default address
        Starting,  // quotegate started, not yet listening
        Running,   // our quotegate is listening
        External,  // something else already answers at the default address
        Failed     // quotegate could not be started, or stopped by itself
    };
    Q_ENUM(State)

    explicit CQuoteGateProcess(QObject* parent = nullptr);
    ~CQuoteGateProcess() override;

    // For tests: another default address and another program.
    void SetDefaultAddress(const QString& strAddress) { m_strDefaultAddress = strAddress; }
    void SetProgram(const QString& strPath) { m_strProgram = strPath; }
    static QString ProgramBeside();

    static bool IsDefaultLocal(const QString& strServerAddress, const QString& strDefault = kDefaultAddress);
    static bool IsKnownSource(const QString& strSource);

    // strSource: "yahoo", "twelvedata" or "simulate". Asynchronous; see the signals.
    void Start(const QString& strServerAddress, const QString& strSource);
    // Ends our quotegate, if one runs; waits for it at most a few seconds.
    void Stop();

    State GetState() const { return m_state; }
    QString Source() const { return m_strSource; }
    bool IsSimulated() const { return m_strSource == QLatin1String("simulate") && m_state == State::Running; }

signals:
    // A quote server answers at the default address: the one we started, or one that was there.
    void Ready();
    void Failed(const QString& strMessage);

private:
    void Probe();
    void Launch();
    void OnOutput();
    void OnFinished(int nExitCode, QProcess::ExitStatus status);
    void Fail(const QString& strMessage);

    QString m_strDefaultAddress = kDefaultAddress;
    QString m_strProgram;
    QString m_strSource;
    State m_state = State::Idle;
    QProcess* m_pProcess = nullptr;
    QTcpSocket* m_pProbe = nullptr;
    QTimer m_timer;
    QByteArray m_output;
    QStringList m_lastLines;
};

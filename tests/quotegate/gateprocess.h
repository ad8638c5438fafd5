#pragma once

// Runs the built quotegate program for a test and learns the port it listens on.

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class CGateRun {
public:
    explicit CGateRun(const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(QUOTEGATE_PROGRAM), args);
    }
    ~CGateRun() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    // The port from "quotegate: listening on 127.0.0.1:PORT, ...", or 0.
    quint16 WaitListening() {
        static const QRegularExpression listening(
            QStringLiteral("quotegate: listening on [0-9.]+:([0-9]+),"));
        quint16 nPort = 0;
        [[maybe_unused]] const bool bSettled = QTest::qWaitFor(
            [&] {
                const auto m = listening.match(Errors());
                if (m.hasMatch())
                    nPort = quint16(m.captured(1).toUInt());
                return nPort != 0 || m_process.state() == QProcess::NotRunning;
            },
            10000);
        return nPort;
    }
    QString Errors() {
        m_errors += m_process.readAllStandardError();
        return QString::fromLocal8Bit(m_errors);
    }
    bool WaitErrorsContain(const QString& str, int nMsecs = 5000) {
        return QTest::qWaitFor([&] { return Errors().contains(str); }, nMsecs);
    }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_errors;
};

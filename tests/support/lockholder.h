#pragma once
// Another running program's lock on a document: a process of its own ("sleep") whose id, name and
// host the lock file names, as the program leaves it. It ends when this goes.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QSysInfo>

class CLockHolder {
public:
    CLockHolder() = default;
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;
    ~CLockHolder() { LetGo(); }

    // Starts the holder and writes its lock file; false when either fails.
    bool Hold(const QString& lockFile) {
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        if (!m_process.waitForStarted())
            return false;
        QFile f(lockFile);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(LockText(Pid())) > 0;
    }
    qint64 Pid() const { return m_process.processId(); }
    // As the program names the holder: "sleep (process 4242 on host)".
    QString Describe() const {
        return QStringLiteral("sleep (process %1 on %2)").arg(Pid()).arg(QSysInfo::machineHostName());
    }
    // Ends the holder; its lock file stays, as a crashed program's does.
    void LetGo() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    static QByteArray LockText(qint64 pid, const QByteArray& program = "sleep") {
        return QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
    }

private:
    QProcess m_process;
};

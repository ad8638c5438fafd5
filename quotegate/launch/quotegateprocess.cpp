#include "quotegateprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

CQuoteGateProcess::CQuoteGateProcess(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_state == State::Probing) {
            Launch();
        } else if (m_state == State::Starting) {
            Fail(QStringLiteral("The quote gateway did not start listening within %1 seconds.")
                     .arg(kStartMsecs / 1000));
        }
    });
}

CQuoteGateProcess::~CQuoteGateProcess() {
    Stop();
}

QString CQuoteGateProcess::ProgramBeside() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quotegate"));
}

bool CQuoteGateProcess::IsDefaultLocal(const QString& strServerAddress, const QString& strDefault) {
    QString str = strServerAddress.trimmed();
    while (str.endsWith(u'/'))
        str.chop(1);
    return str.compare(strDefault, Qt::CaseInsensitive) == 0;
}

bool CQuoteGateProcess::IsKnownSource(const QString& strSource) {
    return strSource == QLatin1String("yahoo") || strSource == QLatin1String("twelvedata") ||
           strSource == QLatin1String("simulate");
}

void CQuoteGateProcess::Start(const QString& strServerAddress, const QString& strSource) {
    if (m_state == State::Running && strSource == m_strSource &&
        IsDefaultLocal(strServerAddress, m_strDefaultAddress))
        return;
    Stop();
    m_strSource = strSource;
    if (!IsDefaultLocal(strServerAddress, m_strDefaultAddress)) {
        m_state = State::NotNeeded;
        return;
    }
    if (!IsKnownSource(strSource)) {
        Fail(QStringLiteral("Unknown quote source \"%1\".").arg(strSource));
        return;
    }
    Probe();
}

void CQuoteGateProcess::Probe() {
    const QUrl url(m_strDefaultAddress);
    m_state = State::Probing;
    m_pProbe = new QTcpSocket(this);
    connect(m_pProbe, &QTcpSocket::connected, this, [this] {
        m_timer.stop();
        m_pProbe->abort();
        m_pProbe->deleteLater();
        m_pProbe = nullptr;
        m_state = State::External;
        emit Ready();
    });
    connect(m_pProbe, &QTcpSocket::errorOccurred, this, [this] {
        if (m_state == State::Probing) {
            m_timer.stop();
            Launch();
        }
    });
    m_timer.start(kProbeMsecs);
    m_pProbe->connectToHost(url.host(), quint16(url.port(80)));
}

void CQuoteGateProcess::Launch() {
    if (m_pProbe) {
        m_pProbe->disconnect(this);
        m_pProbe->abort();
        m_pProbe->deleteLater();
        m_pProbe = nullptr;
    }
    const QString strProgram = m_strProgram.isEmpty() ? ProgramBeside() : m_strProgram;
    if (!QFileInfo(strProgram).isExecutable()) {
        Fail(QStringLiteral("The quote gateway %1 was not found.").arg(QDir::toNativeSeparators(strProgram)));
        return;
    }
    const QUrl url(m_strDefaultAddress);
    m_state = State::Starting;
    m_output.clear();
    m_lastLines.clear();
    m_pProcess = new QProcess(this);
    m_pProcess->setProgram(strProgram);
    m_pProcess->setArguments({QStringLiteral("--source"), m_strSource, QStringLiteral("--listen"),
                              QStringLiteral("%1:%2").arg(url.host()).arg(url.port(80))});
    m_pProcess->setProcessChannelMode(QProcess::SeparateChannels);
    m_pProcess->setStandardOutputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    // If this program dies without ending the gateway, the gateway ends too.
    const pid_t nParent = ::getpid();
    m_pProcess->setChildProcessModifier([nParent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != nParent)
            ::_exit(1);
    });
#endif
    connect(m_pProcess, &QProcess::readyReadStandardError, this, &CQuoteGateProcess::OnOutput);
    connect(m_pProcess, &QProcess::finished, this, &CQuoteGateProcess::OnFinished);
    connect(m_pProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Fail(QStringLiteral("The quote gateway could not be started: %1").arg(m_pProcess->errorString()));
    });
    m_timer.start(kStartMsecs);
    m_pProcess->start();
}

void CQuoteGateProcess::OnOutput() {
    m_output += m_pProcess->readAllStandardError();
    qsizetype nEnd;
    while ((nEnd = m_output.indexOf('\n')) >= 0) {
        const QString strLine = QString::fromLocal8Bit(m_output.left(nEnd)).trimmed();
        m_output.remove(0, nEnd + 1);
        // Only the start-up lines matter; the request log is not kept.
        if (m_state != State::Starting)
            continue;
        m_lastLines.append(strLine);
        if (strLine.startsWith(QLatin1String("quotegate: listening on"))) {
            m_timer.stop();
            m_state = State::Running;
            emit Ready();
        }
    }
    if (m_output.size() > 64 * 1024)
        m_output.clear();
}

void CQuoteGateProcess::OnFinished(int nExitCode, QProcess::ExitStatus status) {
    if (m_state != State::Starting && m_state != State::Running)
        return;
    OnOutput();
    QString strWhy;
    for (const QString& s : std::as_const(m_lastLines)) {
        if (s.startsWith(QLatin1String("quotegate: ")) && !s.contains(QLatin1String("--help")))
            strWhy = s.mid(11);
    }
    if (strWhy.isEmpty())
        strWhy = status == QProcess::CrashExit ? QStringLiteral("it crashed")
                                               : QStringLiteral("exit code %1").arg(nExitCode);
    Fail(QStringLiteral("The quote gateway stopped: %1").arg(strWhy));
}

void CQuoteGateProcess::Fail(const QString& strMessage) {
    m_timer.stop();
    if (m_pProcess) {
        m_pProcess->disconnect(this);
        if (m_pProcess->state() != QProcess::NotRunning) {
            m_pProcess->kill();
            m_pProcess->waitForFinished(1000);
        }
        m_pProcess->deleteLater();
        m_pProcess = nullptr;
    }
    m_state = State::Failed;
    emit Failed(strMessage);
}

void CQuoteGateProcess::Stop() {
    m_timer.stop();
    if (m_pProbe) {
        m_pProbe->disconnect(this);
        m_pProbe->abort();
        m_pProbe->deleteLater();
        m_pProbe = nullptr;
    }
    if (m_pProcess) {
        m_pProcess->disconnect(this);
        if (m_pProcess->state() != QProcess::NotRunning) {
            m_pProcess->terminate();
            if (!m_pProcess->waitForFinished(3000)) {
                m_pProcess->kill();
                m_pProcess->waitForFinished(1000);
            }
        }
        // Stop may be called from a handler of one of the process's own signals.
        m_pProcess->deleteLater();
        m_pProcess = nullptr;
    }
    m_state = State::Idle;
}

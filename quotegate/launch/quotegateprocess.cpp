#include "quotegateprocess.h"
#include "gatewaystatus.h"
#include "quotesources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

CQuoteGateProcess::CQuoteGateProcess(QObject* parent) : QObject(parent), m_pStatus(new CGatewayStatus(this)) {
    connect(m_pStatus, &CGatewayStatus::Answered, this, &CQuoteGateProcess::OnStatus);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_state == State::Probing) {
            Launch(false);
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
    return QuoteSources::IsStartable(strSource);
}

void CQuoteGateProcess::Start(const QString& strServerAddress, const QString& strSource) {
    if (m_state == State::Running && strSource == m_strSource &&
        IsDefaultLocal(strServerAddress, m_strDefaultAddress))
        return;
    Stop();
    m_strSource = strSource;
    m_strServing.clear();
    m_servingId = CQuoteSourceId();
    m_strNotice.clear();
    m_strShortNotice.clear();
    m_bLookedAgain = false;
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
        Check();
    });
    connect(m_pProbe, &QTcpSocket::errorOccurred, this, [this] {
        if (m_state == State::Probing) {
            m_timer.stop();
            Launch(false);
        }
    });
    m_timer.start(kProbeMsecs);
    m_pProbe->connectToHost(url.host(), quint16(url.port(80)));
}

QString CQuoteGateProcess::PassedOverNote(quint16 nOwnPort, quint16 nTherePort) {
    // Both are on this machine's loopback: the ports tell them apart.
    return QStringLiteral("Own quote gateway on port %1, not %2").arg(nOwnPort).arg(nTherePort);
}

QString CQuoteGateProcess::DefaultHostPort() const {
    const QUrl url(m_strDefaultAddress);
    return QStringLiteral("%1:%2").arg(url.host()).arg(url.port(80));
}

void CQuoteGateProcess::Check() {
    const quint16 nPort = quint16(QUrl(m_strDefaultAddress).port(80));
    const ListenerOwner::Owner owner = m_ownerCheck ? m_ownerCheck(nPort) : ListenerOwner::OfPort(nPort);
    if (owner != ListenerOwner::Owner::Mine) {
        // Whatever it answers: another user decides what it serves.
        m_strNotice =
            owner == ListenerOwner::Owner::Other
                ? QStringLiteral("The quote gateway at %1 belongs to another user").arg(DefaultHostPort())
                : QStringLiteral("Whose the quote gateway at %1 is cannot be told").arg(DefaultHostPort());
        Launch(true);
        return;
    }
    m_state = State::Checking;
    m_pStatus->Ask(QUrl(m_strDefaultAddress), kStatusMsecs);
}

void CQuoteGateProcess::OnStatus(const CQuoteSourceId& id) {
    if (m_state == State::Checking) {
        if (id.Serves(m_strSource)) {
            m_strServing = m_strDefaultAddress;
            m_servingId = id;
            m_state = State::External;
            emit Ready();
            return;
        }
        m_strNotice =
            id.IsEmpty() ? QStringLiteral("The server at %1 does not say which quote source it serves")
                               .arg(DefaultHostPort())
                         : QStringLiteral("The quote gateway at %1 serves %2, not %3 as the settings ask")
                               .arg(DefaultHostPort(), id.Describe(), CQuoteSourceId(m_strSource).Describe());
        Launch(true);
    } else if (m_state == State::Starting && !m_strServing.isEmpty()) {
        // Our own names what it serves too (the simulated market's seed, for the price cache).
        m_servingId = id.Serves(m_strSource) ? id : CQuoteSourceId(m_strSource);
        m_state = State::Running;
        emit Ready();
    }
}

void CQuoteGateProcess::Launch(bool bFreePort) {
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
    m_bOnDefaultPort = !bFreePort;
    m_output.clear();
    m_lastLines.clear();
    m_pProcess = new QProcess(this);
    m_pProcess->setProgram(strProgram);
    // Port 0: the gateway picks a free one and says which.
    m_pProcess->setArguments({QStringLiteral("--source"), m_strSource, QStringLiteral("--listen"),
                              QStringLiteral("%1:%2").arg(url.host()).arg(bFreePort ? 0 : url.port(80))});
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
        static const QRegularExpression listening(QStringLiteral("^quotegate: listening on (\\S+):(\\d+),"));
        if (const auto m = listening.match(strLine); m.hasMatch() && m_strServing.isEmpty()) {
            m_timer.stop();
            m_strServing = QStringLiteral("http://%1:%2").arg(m.captured(1), m.captured(2));
            if (!m_strNotice.isEmpty()) {
                const QString own = QStringLiteral("%1:%2").arg(m.captured(1), m.captured(2));
                m_strNotice += QStringLiteral(": Tavinel uses its own at %1 for this run.").arg(own);
                m_strShortNotice = PassedOverNote(quint16(m.captured(2).toUInt()),
                                                  quint16(QUrl(m_strDefaultAddress).port(80)));
            }
            m_pStatus->Ask(QUrl(m_strServing), kStatusMsecs);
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
    // Another copy of the program took the address between the look and the start: look at what
    // listens there now, once, as at a start that found it there.
    if (m_bOnDefaultPort && !m_bLookedAgain && m_strServing.isEmpty() &&
        strWhy.startsWith(QLatin1String("cannot listen on "))) {
        m_bLookedAgain = true;
        m_timer.stop();
        m_pProcess->disconnect(this);
        m_pProcess->deleteLater();
        m_pProcess = nullptr;
        Probe();
        return;
    }
    if (strWhy.isEmpty())
        strWhy = status == QProcess::CrashExit ? QStringLiteral("it crashed")
                                               : QStringLiteral("exit code %1").arg(nExitCode);
    Fail(QStringLiteral("The quote gateway stopped: %1").arg(strWhy));
}

void CQuoteGateProcess::Fail(const QString& strMessage) {
    m_timer.stop();
    m_pStatus->Abort();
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
    // The gateway that was there is still not to be used: say so with the failure.
    if (!m_strNotice.isEmpty() && m_strServing.isEmpty() && !strMessage.isEmpty())
        emit Failed(m_strNotice + QStringLiteral("; ") + strMessage.at(0).toLower() + strMessage.mid(1));
    else
        emit Failed(strMessage);
}

void CQuoteGateProcess::Stop() {
    m_timer.stop();
    m_pStatus->Abort();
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

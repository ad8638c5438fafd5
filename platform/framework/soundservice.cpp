#include "soundservice.h"

#include <QSoundEffect>
#include <QUrl>

CQtSoundService::CQtSoundService(QObject* parent) : QObject(parent) {}

CQtSoundService::~CQtSoundService() = default;

bool CQtSoundService::Play(const QString& source) {
    if (source.isEmpty())
        return false;
    const QUrl url =
        source.startsWith(u':') ? QUrl(QStringLiteral("qrc") + source) : QUrl::fromLocalFile(source);
    if (!m_pEffect || m_pEffect->source() != url) {
        if (m_pEffect && m_pEffect->isPlaying())
            return false; // the device is busy: do not wait
        m_pEffect = std::make_unique<QSoundEffect>();
        m_pEffect->setSource(url);
    }
    if (m_pEffect->isPlaying() || m_pEffect->status() == QSoundEffect::Error)
        return false;
    if (m_pEffect->status() != QSoundEffect::Ready) {
        // Loading runs in the background: play as soon as it is ready.
        QSoundEffect* effect = m_pEffect.get();
        connect(
            effect, &QSoundEffect::statusChanged, effect,
            [effect] {
                if (effect->status() == QSoundEffect::Ready)
                    effect->play();
            },
            Qt::SingleShotConnection);
        return true;
    }
    m_pEffect->play();
    return true;
}

void CQtSoundService::Stop() {
    if (m_pEffect)
        m_pEffect->stop();
}

bool CQtSoundService::IsPlaying() const {
    return m_pEffect && m_pEffect->isPlaying();
}

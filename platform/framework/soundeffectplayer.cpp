// The sound module, "tavinel_sound" beside the program: the players on Qt
// Multimedia, loaded with the first sound played, so that a start loads neither
// Qt Multimedia nor the sound server's libraries.

#include "soundservice.h"

#include <QSoundEffect>
#include <QUrl>

namespace platform {
namespace {

class CEffectPlayer : public ISoundPlayer {
public:
    explicit CEffectPlayer(const QString& source) {
        m_effect.setSource(source.startsWith(u':') ? QUrl(QStringLiteral("qrc") + source)
                                                   : QUrl::fromLocalFile(source));
        // Loading runs in the background: a play asked for meanwhile starts when it is ready.
        QObject::connect(&m_effect, &QSoundEffect::statusChanged, &m_effect, [this] {
            if (m_bPending && m_effect.status() == QSoundEffect::Ready) {
                m_bPending = false;
                m_effect.play();
            } else if (m_effect.status() == QSoundEffect::Error) {
                m_bPending = false;
            }
        });
    }
    bool Play() override {
        if (m_effect.status() == QSoundEffect::Error)
            return false;
        m_effect.stop();
        if (m_effect.status() == QSoundEffect::Ready)
            m_effect.play();
        else
            m_bPending = true;
        return true;
    }
    void Stop() override {
        m_bPending = false;
        m_effect.stop();
    }
    bool IsPlaying() const override { return m_bPending || m_effect.isPlaying(); }

private:
    QSoundEffect m_effect;
    bool m_bPending = false;
};

} // namespace
} // namespace platform

extern "C" Q_DECL_EXPORT ISoundPlayer* TavinelCreateSoundPlayer(const QString& source) {
    return new platform::CEffectPlayer(source);
}

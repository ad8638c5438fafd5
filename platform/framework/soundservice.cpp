#include "soundservice.h"

#include <QSoundEffect>
#include <QUrl>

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

std::unique_ptr<ISoundPlayer> MakeEffectPlayer(const QString& source) {
    return std::make_unique<CEffectPlayer>(source);
}

CQtSoundService::CQtSoundService(QObject* parent, PlayerFactory factory)
    : QObject(parent), m_factory(factory ? std::move(factory) : PlayerFactory(&MakeEffectPlayer)) {}

CQtSoundService::~CQtSoundService() {
    Stop();
}

ISoundPlayer* CQtSoundService::PlayerFor(const QString& source) {
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if (it->source == source) {
            m_players.splice(m_players.begin(), m_players, it);
            return m_players.front().player.get();
        }
    }
    std::unique_ptr<ISoundPlayer> player = m_factory(source);
    if (!player)
        return nullptr;
    if (m_players.size() >= kMaxPlayers)
        m_players.pop_back(); // the one played longest ago, stopped by now
    m_players.push_front({source, std::move(player)});
    return m_players.front().player.get();
}

bool CQtSoundService::Play(const QString& source) {
    if (source.isEmpty())
        return false;
    // A later sound cuts an earlier one, which also gives its stream back.
    Stop();
    ISoundPlayer* player = PlayerFor(source);
    return player && player->Play();
}

void CQtSoundService::Stop() {
    for (Entry& e : m_players)
        e.player->Stop();
}

bool CQtSoundService::IsPlaying() const {
    for (const Entry& e : m_players) {
        if (e.player->IsPlaying())
            return true;
    }
    return false;
}

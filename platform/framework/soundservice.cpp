#include "soundservice.h"

#include "programmodule.h"

#include <QLibrary>

namespace platform {
namespace {

using CreateSoundPlayerFunction = ISoundPlayer* (*)(const QString& source);

// The players live in the module beside the program, loaded with the first sound.
CreateSoundPlayerFunction LoadSoundModule() {
    static CreateSoundPlayerFunction create = [] {
        QLibrary module;
        QString error;
        auto function = reinterpret_cast<CreateSoundPlayerFunction>(
            ResolveProgramModule(module, QStringLiteral("tavinel_sound"), kCreateSoundPlayerSymbol, &error));
        if (!function)
            qWarning("No sounds: %s", qPrintable(error));
        return function;
    }();
    return create;
}

} // namespace
} // namespace platform

std::unique_ptr<ISoundPlayer> MakeEffectPlayer(const QString& source) {
    platform::CreateSoundPlayerFunction create = platform::LoadSoundModule();
    return create ? std::unique_ptr<ISoundPlayer>(create(source)) : nullptr;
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

#pragma once
// Playing short sounds (the About box, the price alarms): a small interface
// so that tests can record what was played; the running program plays WAV
// data with Qt Multimedia, in the module "tavinel_sound" beside the program,
// loaded when the first sound plays.

#include <QObject>
#include <QString>

#include <functional>
#include <list>
#include <memory>

class ISoundService {
public:
    virtual ~ISoundService() = default;
    // Starts a sound (a resource path ":/..." or a file path) without waiting;
    // a sound still playing is cut, as a later sound cuts an earlier one on the
    // platform. False when the sound cannot be played at all.
    virtual bool Play(const QString& source) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
};

// One sound, loaded once and played as often as asked; stopping it closes what
// it holds of the sound device.
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // From the start (a play still running starts again); false when the sound
    // cannot be played.
    virtual bool Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
};

// Keeps one player per sound (a few: the program has a handful of sounds and
// the user's two alarm files), so that a long session opens no more of the
// sound device than its first minutes did.
class CQtSoundService : public QObject, public ISoundService {
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<ISoundPlayer>(const QString& source)>;
    static constexpr size_t kMaxPlayers = 8;

    // Without a factory the players are Qt Multimedia sound effects.
    explicit CQtSoundService(QObject* parent = nullptr, PlayerFactory factory = {});
    ~CQtSoundService() override;

    bool Play(const QString& source) override;
    void Stop() override;
    bool IsPlaying() const override;

private:
    struct Entry {
        QString source;
        std::unique_ptr<ISoundPlayer> player;
    };
    ISoundPlayer* PlayerFor(const QString& source);

    PlayerFactory m_factory;
    std::list<Entry> m_players; // the last one played first
};

// A player of a sound file or resource with QSoundEffect; null when the sound
// module cannot be loaded.
std::unique_ptr<ISoundPlayer> MakeEffectPlayer(const QString& source);

// The sound module's one entry point: ISoundPlayer* (const QString& source).
inline constexpr const char* kCreateSoundPlayerSymbol = "TavinelCreateSoundPlayer";

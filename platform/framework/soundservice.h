#pragma once
// Playing short sounds (the About box, the price alarms): a small interface
// so that tests can record what was played; the running program plays WAV
// data with Qt Multimedia.

#include <QObject>
#include <QString>

#include <memory>

class QSoundEffect;

class ISoundService {
public:
    virtual ~ISoundService() = default;
    // Starts a sound (a resource path ":/..." or a file path) without waiting.
    // False when it cannot start now: the device is busy or the sound is not
    // loaded yet.
    virtual bool Play(const QString& source) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
};

class CQtSoundService : public QObject, public ISoundService {
    Q_OBJECT
public:
    explicit CQtSoundService(QObject* parent = nullptr);
    ~CQtSoundService() override;

    bool Play(const QString& source) override;
    void Stop() override;
    bool IsPlaying() const override;

private:
    std::unique_ptr<QSoundEffect> m_pEffect;
};

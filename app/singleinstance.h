#pragma once
// Only one copy of the program runs per user: the first copy listens on a
// local socket of the user's own; a second start asks it to come to the
// front and ends with exit code 1.

#include <QLocalServer>
#include <QObject>
#include <QString>

class QWidget;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the socket name; the default is per user.
    explicit CSingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);
    ~CSingleInstance() override;

    static QString DefaultName();

    // True when this is the first copy (it now listens); false when another
    // copy runs, which has been asked to come to the front.
    bool Start();

signals:
    // A second copy started: bring the main window to the front.
    void activationRequested();

private:
    bool AskFirstCopy();
    void OnNewConnection();

    QString m_strName;
    QLocalServer m_server;
};

// Brings a main window to the front: restored when minimised, raised and
// activated; a dialog open on it comes up above it.
void ActivateMainWindow(QWidget* window);

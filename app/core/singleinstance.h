#pragma once
// Only one copy of the program runs per user: the first copy listens on a
// local socket of the user's own; a second start asks it to come to the
// front, hands it the files named on its command line and ends with exit
// code 1.
//
// What crosses the socket: the line "activate", then one line "open <path>"
// per file, the full path in base64 of its UTF-8 form (any byte of a name
// passes, a line break too). The first copy takes such a path as a file to
// open and nothing else; a line it does not know is dropped.

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the socket name; the default is per user.
    explicit CSingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);
    ~CSingleInstance() override;

    static QString DefaultName();

    // True when this is the first copy (it now listens); false when another
    // copy runs, which has been asked to come to the front and to open files
    // (full paths).
    bool Start(const QStringList& files = QStringList());

    // The message a second copy sends, and the paths the first copy takes from
    // one (relative paths and lines it does not know are dropped).
    static QByteArray Request(const QStringList& files);
    static QStringList FilesOfRequest(const QByteArray& request, bool* activate = nullptr);

signals:
    // A second copy started: bring the main window to the front.
    void activationRequested();
    // It named a file: open it.
    void openRequested(const QString& path);

private:
    bool AskFirstCopy(const QStringList& files);
    void OnNewConnection();

    QString m_strName;
    QLocalServer m_server;
};

// Brings a main window to the front: restored when minimised, raised and
// activated; a dialog open on it comes up above it.
void ActivateMainWindow(QWidget* window);

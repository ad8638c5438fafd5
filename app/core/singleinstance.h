#pragma once
// Only one copy of the program runs per user: the first copy listens on a
// local socket of the user's own; a second start asks it to come to the
// front, hands it the files named on its command line and ends with exit
// code 1.
//
// The socket lives in $XDG_RUNTIME_DIR when that is a folder of the user's
// alone, else in $TMPDIR/tavinel-<uid>/, made with mode 0700 and used only
// when it is a real folder of the user's. Files are handed over only to a
// socket file of the user's whose listener runs as the user (SO_PEERCRED),
// and only such a peer is listened to. Otherwise the program starts as the
// first copy and Notice() says why.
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
    // The socket of the user's own (DefaultName).
    CSingleInstance();
    // name: the socket name, a path or a name in the temporary folder.
    explicit CSingleInstance(const QString& name, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // The socket's path in a folder of the user's alone; empty when there is
    // none, and problem says why.
    static QString DefaultName(QString* problem = nullptr);

    // Why this copy runs on its own though another may be running (for the
    // status bar); empty when the socket was used as it should be.
    const QString& Notice() const { return m_strNotice; }
    // The same in a few words, for the status bar beside its panes; empty with Notice().
    QString ShortNotice() const { return m_strNotice.isEmpty() ? QString() : ShortRunsAlone(); }
    static QString ShortRunsAlone();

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
    enum class Answer { Asked, NoAnswer, Stranger };
    Answer AskFirstCopy(const QStringList& files);
    void OnNewConnection();

    QString m_strName;
    QString m_strNotice;
    QLocalServer m_server;
};

// Brings a main window to the front: restored when minimised, raised and
// activated; a dialog open on it comes up above it.
void ActivateMainWindow(QWidget* window);

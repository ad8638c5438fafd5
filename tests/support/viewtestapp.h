#pragma once
// A small application for the tests of the document windows: temporary settings
// and files, a scripted prompt service, and a main window that records every
// notification the views send it and every command that reaches it.

#include "childframe.h"
#include "doctemplate.h"
#include "framenotify.h"
#include "mdiframe.h"
#include "profile.h"
#include "scriptedprompt.h"
#include "winapp.h"

#include <QCoreApplication>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class CRecordingMainFrame : public CMDIFrameWnd {
public:
    // One notification: its number, and its value or account record.
    struct Message {
        int message;
        qintptr param;
        bool operator==(const Message&) const = default;
    };

    explicit CRecordingMainFrame(CWinApp* app) : CMDIFrameWnd(app) {}

    void SendNotify(int message, const FrameNotifyParam& param) override {
        messages.append({message, param.pUserObj ? qintptr(param.pUserObj) : qintptr(param.value)});
    }
    bool OnCommand(UINT id) override {
        commands.append(id);
        return true;
    }

    // The notifications of one kind, oldest first.
    QList<qintptr> Sent(int message) const {
        QList<qintptr> out;
        for (const Message& m : messages) {
            if (m.message == message)
                out.append(m.param);
        }
        return out;
    }

    QList<Message> messages;
    QList<UINT> commands;
};

class CViewTestApp {
public:
    CViewTestApp()
        : profile(dir.filePath(QStringLiteral("settings.ini"))), app(profile, prompt),
          main(std::make_unique<CRecordingMainFrame>(&app)) {
        app.SetMainWnd(main.get());
        main->resize(900, 600);
        main->show();
    }
    ~CViewTestApp() {
        main.reset();
        Settle();
    }

    QString FilePath(const QString& name) const { return dir.filePath(name); }

    // Runs posted work, deferred deletions included (closed windows go).
    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    CProfile profile;
    CScriptedPrompt prompt;
    CWinApp app;
    std::unique_ptr<CRecordingMainFrame> main;
};

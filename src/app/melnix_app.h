// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program around the editor window: it owns what the editor works on,
// starts the window with the files it was given, takes the files later
// starts hand over, and ends on a terminate signal with the state kept.

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_services.h"

namespace melnix {

class EditorDialog;
class InstanceServer;

class MelnixApp : public QObject {
    Q_OBJECT
public:
    struct Start {
        std::string programFolder;       // may hold a portable "Melnix.ini"
        std::vector<std::string> files;  // the first opens, the rest join the song list
        std::string demoSong;            // the demonstration MIDI file's bytes
    };
    // Without prompts the desktop's own boxes and dialogs ask.
    explicit MelnixApp(Start start, std::unique_ptr<Prompts> prompts = nullptr);
    ~MelnixApp() override;

    EditorDialog& editor() { return *editor_; }
    EditorServices& services() { return services_; }

    // Files another start handed over: the first of those waiting opens, the
    // rest join the song list, in the order they came.
    void queueHandOver(const std::vector<std::string>& paths);
    // A terminate signal (a logout, kill): every dialog and menu closes, the
    // state is saved without asking, and the program ends.
    void terminate();
    // Takes the files of later starts from the socket of that name.
    bool listenForHandOvers(const QString& serverName);
    // SIGTERM and SIGINT end the program through terminate(); a second one
    // ends it at once.
    void endOnTerminateSignals();
    // Appears among the desktop's media players (MPRIS on the session bus).
    bool publishMediaControls();

private:
    void handOver();

    EditorServices services_;
    std::unique_ptr<EditorDialog> editor_;
    InstanceServer* instances_ = nullptr;
    std::vector<std::string> handedOver_;  // not yet taken
    bool handOverPending_ = false;
};

}  // namespace melnix

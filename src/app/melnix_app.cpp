// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/melnix_app.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <unistd.h>

#include "app/single_instance.h"
#include "editor/editor_dialog.h"
#include "platform/desktop_media_controls.h"

namespace melnix {
namespace {

constexpr int kHandOverRetryMs = 500;

// A terminate signal (a desktop logout, kill) closes the editor the ordinary
// way, so the song list is saved: the handler only writes to a pipe the
// program's loop watches.
int gSignalPipe[2] = {-1, -1};
std::atomic<int> gSignals{0};  // lock-free: safe in a signal handler

void onTerminate(int signal) {
    // A second signal ends the program at once: the first one may be stuck.
    if (gSignals.fetch_add(1) > 0) ::_exit(128 + signal);
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

}  // namespace

MelnixApp::MelnixApp(Start start, std::unique_ptr<Prompts> prompts) : services_(std::move(prompts)) {
    const std::string argument = start.files.empty() ? std::string() : start.files.front();
    editor_ = std::make_unique<EditorDialog>(services_, std::move(start.programFolder), argument,
                                             std::move(start.demoSong));
    if (start.files.size() > 1) editor_->addToSongListAtStart({start.files.begin() + 1, start.files.end()});
}

MelnixApp::~MelnixApp() = default;

void MelnixApp::queueHandOver(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    handedOver_.insert(handedOver_.end(), paths.begin(), paths.end());
    if (handOverPending_) return;
    handOverPending_ = true;
    QTimer::singleShot(0, this, &MelnixApp::handOver);
}

// A dialog over the editor finishes first: a save in progress must not find
// another song under it.
void MelnixApp::handOver() {
    EditorDialog& editor = *editor_;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != &editor) {
        QTimer::singleShot(kHandOverRetryMs, this, &MelnixApp::handOver);
        return;
    }
    handOverPending_ = false;
    std::vector<std::string> paths;
    for (std::string& p : handedOver_)
        if (std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(std::move(p));
    handedOver_.clear();
    if (!paths.empty()) {
        editor.openNamedFile(paths.front());
        editor.addToSongList({paths.begin() + 1, paths.end()});
    }
    editor.setWindowState(editor.windowState() & ~Qt::WindowMinimized);
    editor.raise();
    editor.activateWindow();
}

void MelnixApp::terminate() { editor_->terminate(); }

bool MelnixApp::publishMediaControls() { return editor_->mediaControls().publish(); }

bool MelnixApp::listenForHandOvers(const QString& serverName) {
    if (!instances_) {
        instances_ = new InstanceServer(this);
        connect(instances_, &InstanceServer::handedOver, this, &MelnixApp::queueHandOver);
    }
    return instances_->listen(serverName);
}

void MelnixApp::endOnTerminateSignals() {
    if (gSignalPipe[0] >= 0 || ::pipe(gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(gSignalPipe[0], &byte, 1);
        // Whatever dialog is open, the program ends and keeps its state.
        terminate();
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

}  // namespace melnix

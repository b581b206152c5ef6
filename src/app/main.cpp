// SPDX-License-Identifier: GPL-3.0-or-later
// Melnix: the karaoke maker's editor window, one per user. A second start
// hands its files to the running copy and ends.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "app/melnix_app.h"
#include "editor/editor_dialog.h"
#include "app/single_instance.h"
#include "common/paths.h"
#include "ui/chinese_fonts.h"
#include "ui/ui_language.h"

namespace {

using namespace melnix;

std::string demoSong() {
    QFile f(":/BHL.MID");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Melnix");
    // Chinese or English by the locale or MELNIX_LANG; the tests never come
    // here and keep the Chinese texts of the sources.
    installUiLanguage(app, uiLanguage());
    // Launchers and file managers find the window's launcher and icon by this name.
    QGuiApplication::setDesktopFileName("org.melnix.Melnix");
    // A desktop passes a whole selection: the first file opens, the rest join
    // the song list.
    std::vector<std::string> files;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        if (!args[i].isEmpty()) files.push_back(QFile::encodeName(QDir().absoluteFilePath(args[i])).toStdString());
    const std::string folder = dataFolder();
    const QString server = instanceServerName(folder);
    switch (handToRunningCopy(server, files)) {
    case HandOver::Taken: return 0;
    case HandOver::NotTaken:
        std::fprintf(stderr, "melnix: the running Melnix did not take the files; open them there or try again\n");
        return 1;
    case HandOver::NoRunningCopy: break;
    }

    registerChineseFontSubstitutes();
    MelnixApp melnix({QFile::encodeName(QApplication::applicationDirPath()).toStdString(), files, demoSong()});
    melnix.listenForHandOvers(server);
    melnix.endOnTerminateSignals();
    melnix.publishMediaControls();
    // The program's loop, not the dialog's: the show changes the window's
    // flags, which hides it for a moment, and a dialog's own loop would end.
    QObject::connect(&melnix.editor(), &QDialog::finished, &app, &QCoreApplication::quit);
    melnix.editor().show();
    app.exec();
    return 0;
}

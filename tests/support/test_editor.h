// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor window on services of its own, as the program starts it: the
// services are made first and outlive the window.

#include <memory>
#include <string>

#include "editor/editor_dialog.h"
#include "editor/editor_services.h"

namespace melnix::test {

struct OwnServices {
    explicit OwnServices(std::unique_ptr<Prompts> prompts) : services(std::move(prompts)) {}
    EditorServices services;
};

class TestEditorDialog : private OwnServices, public EditorDialog {
public:
    TestEditorDialog(std::string programFolder, std::string argument, std::string demoSong,
                     std::unique_ptr<Prompts> prompts)
        : OwnServices(std::move(prompts)),
          EditorDialog(services, std::move(programFolder), std::move(argument), std::move(demoSong)) {}
};

}  // namespace melnix::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every melnix-tool command shares: exit codes, usage, failure messages.

#include <string>

namespace melnix {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Prints the usage of every command; returns kExitUsage.
int usage();
// Prints "melnix-tool: message" on standard error; returns kExitFailed.
int fail(const std::string& message);
// A whole decimal number within [low, high].
bool parseNumber(const std::string& text, int low, int high, int& value);
// A key of -6..6 semitones, with or without a plus sign.
bool parseKey(const std::string& text, int& key);

}  // namespace melnix

#pragma once
// Starting a program detached (reparented to init, its own session) by its absolute path, without a
// shell, with the given bytes as its standard input: a pipe filled and closed before the program
// starts, so nothing of the input ever reaches its argument list or environment. GUI thread.
#include <QByteArray>
#include <QString>

// False when the program could not be started (errorString says why). input is at most kMaxInputBytes.
bool startDetachedWithInput(const QString &program, const QByteArray &input, QString *errorString);
constexpr int kMaxInputBytes = 4096; // within the pipe's buffer: written whole before the start

#pragma once

#include <QString>

// File modes mean nothing to root, who runs the tests in CI. A case about a
// file or folder the user may not read or write runs itself again, as the
// user nobody, in a child process of the test program:
//
//     if (Unprivileged::Needed()) {
//         if (const QString reason = Unprivileged::Unavailable(); !reason.isEmpty())
//             QSKIP(qPrintable(reason));
//         QString log;
//         QVERIFY2(Unprivileged::RunThisCase(&log), qPrintable(log));
//         return;
//     }
//     ... the case itself, as a user without root's privileges ...
//
// The child makes its own temporary folders; nothing is handed over.
namespace Unprivileged {

// True when this process is root and the case must run as a child.
bool Needed();
// Why the machine cannot run a child as nobody; empty when it can.
QString Unavailable();
// Runs the current test function and data row as nobody; true when it
// passed. log holds the child's output (or the reason it could not run).
bool RunThisCase(QString *log);

} // namespace Unprivileged

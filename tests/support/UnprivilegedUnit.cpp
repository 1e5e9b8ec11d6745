/*
 * Lets a test case that runs as root repeat itself as the user nobody. Needed reports whether the
 * process is root, and Unavailable checks with a trial run whether setpriv can switch to nobody
 * here. RunThisCase checks that again, copies the test program into a temporary folder others may
 * enter, and runs the copy under setpriv for the current function and data row only. It then
 * judges the child by its exit and by the PASS line in the merged output. The child gets its own
 * environment, so it does not reach folders set up for root.
 */
#include "support/UnprivilegedUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

// setpriv drops root for good: no supplementary groups, no capabilities.
QStringList AsNobody()
{
    // --reuid and --regid set the real and effective ids together, so the child cannot switch
    // back; the trial run and the real run share these arguments, so a passing trial shows that
    // this exact switch works.
    return {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")};
}

} // namespace

namespace Unprivileged {

bool Needed()
{
    // Only the effective id is checked, the one that file access checks use.
    return ::geteuid() == 0;
}

QString Unavailable()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return QStringLiteral("setpriv (util-linux) is missing");
    QProcess probe;
    // Runs the program true as nobody, so only the switch itself can fail.
    probe.start(setpriv, AsNobody() + QStringList{QStringLiteral("--"), QStringLiteral("true")});
    // A 30 s timeout, a crash or a nonzero exit all make the machine unfit; setpriv's error output
    // becomes part of the reason.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("this machine does not let root become nobody: ") +
               QString::fromLocal8Bit(probe.readAllStandardError());
    return QString();
}

bool RunThisCase(QString *log)
{
    const QString reason = Unavailable();
    if (!reason.isEmpty()) {
        *log = reason;
        return false;
    }
    // The build tree may lie where nobody cannot go (under /root): the test
    // program links the project statically, so a copy of it runs anywhere.
    QTemporaryDir place;
    const QString copy = place.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Either failure ends with a reason in the log instead of starting a child that cannot run.
    if (!place.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), copy)) {
        *log = QStringLiteral("cannot copy the test program for nobody");
        return false;
    }
    // Mode 0755: the owner may read, write and run; group and others may read and run, which
    // nobody needs both to enter the folder and to start the copy.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    QFile::setPermissions(place.path(), everyone);
    QFile::setPermissions(copy, everyone);

    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    const QString tag = QTest::currentDataTag() ? QString::fromLocal8Bit(QTest::currentDataTag()) : QString();
    // The form Qt Test accepts for one row, "function:tag", such as "selectedRows:marking order",
    // or the bare function name when the case has no data.
    const QString testCase = tag.isEmpty() ? function : function + QLatin1Char(':') + tag;
    // The PASS line must end with this, such as "::selectedRows(marking order)"; the class name
    // before it is not compared.
    const QString passed =
        QStringLiteral("::") + function + (tag.isEmpty() ? QString() : QLatin1Char('(') + tag + QLatin1Char(')'));

    // Variables that name locations set up for root are dropped, and HOME and TMPDIR point at
    // /tmp, which any user can write; the working folder is /tmp for the same reason.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QUORVANEL_HOME"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QStringLiteral("/tmp"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    // "-o -,txt" sends plain-text results to standard output, where the PASS line is searched; the
    // last argument limits the run to this one case.
    child.start(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                AsNobody() +
                    QStringList{QStringLiteral("--"), copy, QStringLiteral("-o"), QStringLiteral("-,txt"), testCase});
    // Five minutes, ten times the trial run's limit; on a timeout the output so far still goes
    // into the log.
    const bool finished = child.waitForFinished(300000);
    *log = QStringLiteral("as nobody: ") + testCase + QLatin1Char('\n') + QString::fromLocal8Bit(child.readAll());
    // A crash, a timeout or a nonzero exit fails whatever the output says.
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    // The case itself passed, not only the set-up around it (nor a skip).
    const QStringList lines = log->split(QLatin1Char('\n'));
    // The prefix includes the spaces Qt Test pads PASS with; trimmed drops a trailing space or
    // carriage return before the end is compared.
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("PASS   : ")) && line.trimmed().endsWith(passed))
            return true;
    return false;
}

} // namespace Unprivileged

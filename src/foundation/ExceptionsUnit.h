#pragma once

// How errors travel in this program (docs/CONVENTIONS.md says the same):
//
// 1. An operation of a class with message lists (entities, connections,
//    the archiver, the exchange readers and writers, the backup) that can
//    fail for reasons outside the caller's control returns bool, or an
//    empty or sentinel value, and adds a readable line to Errors()
//    (Warnings() for what went through with a remark). Nothing is thrown.
// 2. A helper without message lists returns bool (or -1) with the reason
//    as text: a QString *error parameter or a last-error accessor.
// 3. A routine of many steps inside one module throws TStepFailed and
//    catches it at the module's edge; it never leaves a public operation.
// 4. The grid frame keeps a failure as its last error for the host.
// 5. A writer keeps its own error and never leaves a half file: the file
//    takes its place only when whole (TFileReplacement).
// 6. Only a caller's mistake throws an exception: a parameter or field that
//    the statement does not have (EDatabaseError), a class asked for by a
//    name nobody registered (EClassNotFound), a text the caller promised was
//    a number (EConvertError). These are bugs to fix, not conditions to
//    handle. A public operation of a module that runs foreign code (the
//    engine, Qt SQL, a file library) catches std::exception at its edge and
//    turns it into an error line with ExceptionText(e). EAbort is the
//    silent end of a sequence of steps whose message was already shown;
//    the user interface swallows it without a box.

#include <QString>
#include <QStringList>
#include <exception>

// Exceptions carry a readable message and the name of their class, so that the
// error box can show both the way the user is used to.
class EClassException : public std::exception {
public:
    explicit EClassException(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const char *what() const noexcept override { return m_utf8.constData(); }
    const QString &Message() const { return m_message; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Never thrown: it only names the message shown at once by ShowError.
class EClassBaseException : public EClassException {
public:
    using EClassException::EClassException;
    QString ClassName() const override { return QStringLiteral("EClassBaseException"); }
};

// The silent abort: ends a sequence of steps after its message was shown.
// The user interface swallows it without a box.
class EAbort : public EClassException {
public:
    EAbort() : EClassException(QStringLiteral("Operation aborted")) {}
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

// Misuse of a dataset or statement by its caller (a parameter or field that
// does not exist); it reaches the caller instead of becoming an error line.
class EDatabaseError : public EClassException {
public:
    using EClassException::EClassException;
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }
};

// A class asked for by name that no module registered.
class EClassNotFound : public EClassException {
public:
    using EClassException::EClassException;
    QString ClassName() const override { return QStringLiteral("EClassNotFound"); }
};

// A text that should read as a number but does not.
class EConvertError : public EClassException {
public:
    using EClassException::EClassException;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};

// A step of a module's routine failed for a reason already worded for the
// user (the engine's lines, a writer's error). It is thrown only inside one
// module and caught at that module's edge, where it becomes the module's
// error line, a box or the abort of a batch session; no public operation
// lets it out, which is why it is no EClassException.
struct TStepFailed {
    explicit TStepFailed(QStringList reasonLines) : lines(std::move(reasonLines)) {}
    explicit TStepFailed(const QString &reason) : lines{reason} {}
    // The lines joined as an error box and Errors() join them.
    QString Reason() const { return lines.join(QStringLiteral("\r\n")); }

    QStringList lines;
};

// The readable text of any exception: our own message, or what() of a
// foreign one read in the locale's encoding.
inline QString ExceptionText(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const EClassException *>(&e))
        return own->Message();
    return QString::fromLocal8Bit(e.what());
}

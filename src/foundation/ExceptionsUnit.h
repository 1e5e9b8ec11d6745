#pragma once

// How errors travel in this program (docs/CONVENTIONS.md says the same):
//
// 1. An operation that can fail for reasons outside the caller's control (a
//    database, a file, the user's data) returns bool, or an empty or
//    sentinel value, and adds a readable line to Errors() (Warnings() for
//    what went through with a remark). The caller shows or passes the lines
//    on; nothing is thrown.
// 2. Only a caller's mistake throws: a parameter or field that the statement
//    does not have (EDatabaseError), a class asked for by a name nobody
//    registered (EClassNotFound), a text the caller promised was a number
//    (EConvertError). These are bugs to fix, not conditions to handle.
// 3. A public operation of a module that runs foreign code (the engine, Qt
//    SQL, a file library) catches std::exception at its edge and turns it
//    into an error line with ExceptionText(e); no exception leaves it.
// 4. EAbort is the silent end of a sequence of steps whose message was
//    already shown; the user interface swallows it without a box.

#include <QString>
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

// The readable text of any exception: our own message, or what() of a
// foreign one read in the locale's encoding.
inline QString ExceptionText(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const EClassException *>(&e))
        return own->Message();
    return QString::fromLocal8Bit(e.what());
}

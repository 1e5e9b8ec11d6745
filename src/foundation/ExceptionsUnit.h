#pragma once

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

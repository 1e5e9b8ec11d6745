#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

// Keeps a window's placement (and a few chosen values of its controls) in
// an ini file between runs. A form owns one; it does nothing until made
// Active, so only the windows that ask for it remember where they were.
// The file is written the way the settings file is (TIniDocument): whole or
// not at all, so that a full disk never leaves it empty.
class TFormStorage {
public:
    enum Option : unsigned { Position = 1, Size = 2, State = 4 };

    bool Active = false;
    unsigned Options = Position | Size | State;
    QString IniFileName;
    // Empty: the section is named after the form's class.
    QString IniSection;

    // A property of a control stored beside the placement (a check box's
    // "checked"), under the control's object name.
    void AddStoredValue(QObject *object, const QByteArray &property);

    // The ini file beside the program: the program file's name with ".ini",
    // in the program folder.
    static QString DefaultIniFileName();

    // Puts the form where it was; false when nothing was stored for it.
    bool Restore(QWidget *form, const QString &section) const;
    // False, with a line the caller can show in error, when the file could
    // not be read or written; the file is then as it was.
    bool Save(const QWidget *form, const QString &section, QString *error = nullptr) const;

private:
    struct TStoredValue {
        QPointer<QObject> object;
        QByteArray property;
    };
    QList<TStoredValue> m_values;
};

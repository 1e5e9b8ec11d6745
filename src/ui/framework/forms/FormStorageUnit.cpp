/*
 * Keeps a window's rectangle, its maximised state and chosen object properties in one section of
 * an ini file between runs. Options select which of position, size and state take part. Properties
 * registered with AddStoredValue go under keys of the form object name, dot, property name.
 * Restore applies only keys present in the file, takes sizes only when positive and takes the
 * position only when it lands on some screen. Save loads the existing file first, overwrites this
 * section's keys and writes only when the bytes changed. Both do nothing while Active is off or no
 * file name is set.
 */
#include "ui/framework/forms/FormStorageUnit.h"

#include "foundation/IniDocumentUnit.h"
#include "foundation/ProgramFolderUnit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("State");

// The numbers written under State; only the maximised one restores anything, and any other reads
// as normal.
enum : int { StateNormal = 0, StateMaximized = 2 };

QString ValueKey(const QObject *object, const QByteArray &property)
{
    // Example: object "CheckAll" with property "checked" gives "CheckAll.checked". Two objects
    // with the same name and property share one key.
    return object->objectName() + QLatin1Char('.') + QString::fromLatin1(property);
}

// A rectangle stored on another monitor set-up may lie where no screen is
// any more; such a window would open out of reach.
bool OnSomeScreen(const QRect &rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With no screens reported, any rectangle is accepted.
    if (screens.isEmpty())
        return true;
    for (const QScreen *screen : screens)
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

} // namespace

void TFormStorage::AddStoredValue(QObject *object, const QByteArray &property)
{
    m_values.append({object, property});
}

QString TFormStorage::DefaultIniFileName()
{
    // The program file's name without its last suffix, or the application name when that is empty;
    // the file lies in the program folder.
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    return ProgramFolder() + name + QStringLiteral(".ini");
}

bool TFormStorage::Restore(QWidget *form, const QString &section) const
{
    if (!Active || IniFileName.isEmpty())
        return false;
    TIniDocument ini;
    if (!ini.Load(IniFileName))
        return false;
    // A missing or non-numeric key gives the fallback, the window's current value.
    auto number = [&](const QString &key, int fallback) {
        bool ok = false;
        const int value = ini.Value(section, key).toInt(&ok);
        return ok ? value : fallback;
    };
    // Geometry is applied only when both Left and Top exist, whatever Options says; the return
    // value reports just this.
    const bool stored = ini.Contains(section, kLeft) && ini.Contains(section, kTop);
    if (stored) {
        QRect rect = form->geometry();
        if (Options & Size) {
            const int w = number(kWidth, rect.width());
            const int h = number(kHeight, rect.height());
            if (w > 0 && h > 0)
                rect.setSize(QSize(w, h));
        }
        if (Options & Position) {
            const QRect moved(QPoint(number(kLeft, rect.left()), number(kTop, rect.top())), rect.size());
            // A position on no screen keeps the current one, while the stored size still applies.
            if (OnSomeScreen(moved))
                rect = moved;
        }
        form->setGeometry(rect);
        // Maximised after setGeometry, so the stored rectangle becomes the one restored from
        // maximised.
        if ((Options & State) && number(kState, StateNormal) == StateMaximized)
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
    }
    // Properties are restored even when no geometry was stored.
    for (const TStoredValue &value : m_values) {
        if (!value.object)
            continue;
        const QString key = ValueKey(value.object, value.property);
        // Stored as text: the property converts it back ("true", "12").
        if (ini.Contains(section, key))
            value.object->setProperty(value.property.constData(), ini.Value(section, key));
    }
    return stored;
}

bool TFormStorage::Save(const QWidget *form, const QString &section, QString *error) const
{
    // Storage switched off counts as success.
    if (!Active || IniFileName.isEmpty())
        return true;
    const QString lead =
        QStringLiteral("Не удалось сохранить положение окна в файле:\r\n") + IniFileName + QStringLiteral("\r\n");
    TIniDocument ini;
    QString reason;
    // A file that exists but cannot be read is not replaced by one that
    // holds this window only.
    if (!ini.Load(IniFileName, &reason)) {
        if (error)
            *error = lead + reason;
        return false;
    }
    const QByteArray before = ini.ToBytes();
    // The normal rectangle, so that a maximised window comes back maximised
    // over the place it had before.
    const QRect rect = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
    // Left and Top are always written, whatever Options says, so that Restore's presence check
    // finds them.
    ini.SetValue(section, kLeft, QString::number(rect.left()));
    ini.SetValue(section, kTop, QString::number(rect.top()));
    if (Options & Size) {
        ini.SetValue(section, kWidth, QString::number(rect.width()));
        ini.SetValue(section, kHeight, QString::number(rect.height()));
    }
    if (Options & State)
        ini.SetValue(section, kState, QString::number(form->isMaximized() ? int(StateMaximized) : int(StateNormal)));
    for (const TStoredValue &value : m_values) {
        if (!value.object)
            continue;
        const QString text = value.object->property(value.property.constData()).toString();
        // Letters the file's code page lacks would come back as question marks.
        if (ini.CanStore(text))
            ini.SetValue(section, ValueKey(value.object, value.property), text);
    }
    // An unchanged file is not rewritten, e.g. when a window closes where it opened.
    if (ini.ToBytes() == before)
        return true;
    if (!ini.Save(IniFileName, &reason)) {
        if (error)
            *error = lead + reason;
        return false;
    }
    return true;
}

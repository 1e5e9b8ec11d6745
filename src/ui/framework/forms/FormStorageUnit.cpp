#include "ui/framework/forms/FormStorageUnit.h"

#include "foundation/ProgramFolderUnit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("State");

enum : int { StateNormal = 0, StateMaximized = 2 };

QString ValueKey(const QObject *object, const QByteArray &property)
{
    return object->objectName() + QLatin1Char('.') + QString::fromLatin1(property);
}

// A rectangle stored on another monitor set-up may lie where no screen is
// any more; such a window would open out of reach.
bool OnSomeScreen(const QRect &rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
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
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    return ProgramFolder() + name + QStringLiteral(".ini");
}

bool TFormStorage::Restore(QWidget *form, const QString &section) const
{
    if (!Active || IniFileName.isEmpty())
        return false;
    QSettings ini(IniFileName, QSettings::IniFormat);
    ini.beginGroup(section);
    const bool stored = ini.contains(kLeft) && ini.contains(kTop);
    if (stored) {
        QRect rect = form->geometry();
        if (Options & Size) {
            const int w = ini.value(kWidth, rect.width()).toInt();
            const int h = ini.value(kHeight, rect.height()).toInt();
            if (w > 0 && h > 0)
                rect.setSize(QSize(w, h));
        }
        if (Options & Position) {
            const QRect moved(QPoint(ini.value(kLeft).toInt(), ini.value(kTop).toInt()), rect.size());
            if (OnSomeScreen(moved))
                rect = moved;
        }
        form->setGeometry(rect);
        if ((Options & State) && ini.value(kState).toInt() == StateMaximized)
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
    }
    for (const TStoredValue &value : m_values) {
        if (!value.object)
            continue;
        const QString key = ValueKey(value.object, value.property);
        if (ini.contains(key))
            value.object->setProperty(value.property.constData(), ini.value(key));
    }
    ini.endGroup();
    return stored;
}

void TFormStorage::Save(const QWidget *form, const QString &section) const
{
    if (!Active || IniFileName.isEmpty())
        return;
    QSettings ini(IniFileName, QSettings::IniFormat);
    ini.beginGroup(section);
    // The normal rectangle, so that a maximised window comes back maximised
    // over the place it had before.
    const QRect rect = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
    ini.setValue(kLeft, rect.left());
    ini.setValue(kTop, rect.top());
    if (Options & Size) {
        ini.setValue(kWidth, rect.width());
        ini.setValue(kHeight, rect.height());
    }
    if (Options & State)
        ini.setValue(kState, form->isMaximized() ? int(StateMaximized) : int(StateNormal));
    for (const TStoredValue &value : m_values)
        if (value.object)
            ini.setValue(ValueKey(value.object, value.property), value.object->property(value.property.constData()));
    ini.endGroup();
    ini.sync();
}

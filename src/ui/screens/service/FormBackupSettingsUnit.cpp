/*
 * A one-field dialog for the backup-reminder period. The constructor builds a digit-only edit of
 * at most three characters from the stored "BackUpDays" value. Run writes it back only on OK.
 * Execute runs a scoped form before calling the refresh callback.
 */
#include "ui/screens/service/FormBackupSettingsUnit.h"

#include "foundation/ClassMainSettingsUnit.h"
#include "service/ClassBackupUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"

#include <QLineEdit>

TFormBackupSettings::TFormBackupSettings(TClassMainSettings &settings, QWidget *parent)
    : TFormFrameArray(parent), m_settings(settings)
{
    SetVersion(QStringLiteral("TFormBackupSettings"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
    resize(560, height());
    // The frame array creates the edit frame and links it into FrPeriod, which is null until this
    // call.
    FrArray->CreateAndLinkFrames({TFrameBaseFrameArray::FrameClass<TFrameBaseEdit>()},
                                 {TFrameBaseFrameArray::LinkTo(FrPeriod)});
    FrPeriod->setObjectName(QStringLiteral("FrPeriod"));
    TFrameBaseLabel::SetLabel(FrPeriod,
                              QStringLiteral("Напоминать о резервировании БД с периодом, дней (0-отключить)"));
    FrPeriod->SetInputKind(QStringLiteral("DIGIT"));
    FrPeriod->EditFrame->setMaxLength(3);
    FrPeriod->SetText(
        QString::number(TClassBackup::ReminderPeriod(m_settings.ReadParam(QStringLiteral("BackUpDays")))));
    FirstFocusControl = FrPeriod->EditFrame;
}

bool TFormBackupSettings::Run()
{
    if (exec() != mrOk)
        return false;
    m_settings.WriteParam(QStringLiteral("BackUpDays"), TClassBackup::PeriodToStore(FrPeriod->Text()));
    return true;
}

bool TFormBackupSettings::Execute(TClassMainSettings &settings, const std::function<void()> &refreshLists)
{
    bool stored = false;
    {
        TFormBackupSettings form(settings);
        stored = form.Run();
    }
    if (refreshLists)
        refreshLists();
    return stored;
}

// A look at the input frames as a user sees them: a dialog of parameters
// with a file path, an edit, a selector with its select and clear buttons,
// a drop-down list, a read-only selector and the operations button, the
// captions aligned to one width. Not a test; run it by hand under a window
// manager:
//
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm & ./show_frames 4 & sleep 3;
//         import -window root /tmp/frames.png; wait %2; kill %1'
//
// The dialog closes itself after the given number of seconds; with "menu"
// as the second argument the operations menu is dropped open.
#include "foundation/ClassBaseOneUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseSelectDelUnit.h"
#include "ui/framework/frames/FrameButtonMenuUnit.h"
#include "ui/framework/frames/FrameDialogUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// A selector as the screens make them; here it only shows a value.
class TFrameSelectSample : public TFrameBaseSelectDel {
public:
    explicit TFrameSelectSample(QWidget *parent = nullptr) : TFrameBaseSelectDel(parent)
    {
        SetVersion(QStringLiteral("TFrameSelectSample"), QStringLiteral("1.0.0.1"),
                   QStringLiteral("01.01.2021\\01.01.2021"));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    const bool dropMenu = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("menu");

    TWidgetsUi ui;
    SetUi(&ui);

    auto form = MakeObject<TFormFrameArray>();
    using TArray = TFrameBaseFrameArray;
    TFrameDialog *file = nullptr;
    TFrameBaseEdit *number = nullptr;
    TFrameSelectSample *type = nullptr;
    TFrameBaseCombo *kind = nullptr;
    TFrameSelectSample *lpu = nullptr;
    TFrameBaseEdit *note = nullptr;
    form->FrArray->CreateAndLinkFrames({TArray::FrameClass<TFrameDialog>(), TArray::FrameClass<TFrameBaseEdit>(),
                                        TArray::FrameClass<TFrameSelectSample>(), TArray::FrameClass<TFrameBaseCombo>(),
                                        TArray::FrameClass<TFrameSelectSample>(), TArray::FrameClass<TFrameBaseEdit>()},
                                       {TArray::LinkTo(file), TArray::LinkTo(number), TArray::LinkTo(type),
                                        TArray::LinkTo(kind), TArray::LinkTo(lpu), TArray::LinkTo(note)});

    for (TFrameBaseLabel *frame : std::initializer_list<TFrameBaseLabel *>{file, number, type, kind, lpu})
        TFrameBaseLabel::SetLabelStyle(frame, frame->Caption(), fsBold);
    for (TFrameBaseLabel *frame : std::initializer_list<TFrameBaseLabel *>{file, number, type, kind, lpu})
        TFrameBaseLabel::SetLabelColor(frame, frame->Caption(), Colors::clNavy);
    TFrameBaseLabel::SetLabels(form->FrArray->Frames, true, false, {},
                               {QStringLiteral("Файл:"), QStringLiteral("Номер:"), QStringLiteral("Тип:"),
                                QStringLiteral("Возр. катег.:"), QStringLiteral("ЛПУ:"), QStringLiteral("Описание:")});

    file->SetDialogKind(QStringLiteral("FileSave"));
    file->SetPath(QStringLiteral("/home/user/Отчеты/Список адресов участка.xlsx"));
    number->SetInputKind(QStringLiteral("digit"));
    number->EditFrame->setMaxLength(3);
    number->SetText(QStringLiteral("12"));
    type->SetText(QStringLiteral("Терапевтический"));
    type->UpdateView();
    kind->SetItems(
        {QStringLiteral("0. Только взрослые"), QStringLiteral("1. Только дети"), QStringLiteral("2. Взрослые и дети")});
    kind->SetValues({0, 1, 2});
    kind->SetItemIndex(2);
    lpu->SetText(QStringLiteral("[001]. МУЗ Городская поликлиника №1"));
    lpu->UpdateView();
    lpu->SetReadOnly(true);
    note->SetText(QStringLiteral("Участок у реки"));

    // The operations button as a list window carries it, in the button row.
    auto *menu = new TFrameButtonMenu(form->PanelButton);
    menu->SBOper->setText(QStringLiteral("Операции"));
    menu->FramePM->addAction(QStringLiteral("Изменить статус"));
    menu->FramePM->addAction(QStringLiteral("Удалить"));
    form->PanelButton->layout()->setContentsMargins(4, 2, 4, 2);
    static_cast<QBoxLayout *>(form->PanelButton->layout())->insertWidget(0, menu);
    form->PanelButton->setFixedHeight(40);

    form->LabelInfo->setText(QStringLiteral("Параметры участка"));
    form->ShowInfoPanel(true);
    form->FirstFocusControl = number;

    QTimer::singleShot(seconds * 1000, form.get(), [&form] { form->done(mrCancel); });
    if (dropMenu)
        QTimer::singleShot(500, menu, [menu] { menu->ShowMenu(); });
    form->exec();
    return 0;
}
